#!/usr/bin/env bash
# The journal with real entries, each as `orvane-cli chart --save` makes it, beside its floors:
#  - in the process, at 100,000 entries (orvane_bench): the import against a bare table of the
#    same rows with the same pragmas in the same run, the first page of a text search, the
#    whole list;
#  - through the CLI, at ENTRIES: an import of a file of them (entries/s, resident memory),
#    `journal list` (resident memory), and a whole `journal list --text 求财 --limit 50` run
#    (hyperfine), beside `orvane-cli --version` for the start-up alone.
# Usage: bench/journal.sh [BUILD_DIR] [ENTRIES]   (default build/release 100000; at 1000000
# the records are piped to the import, and the journal takes some 9 GB of /tmp for a while)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
n=${2:-100000}
cmake --build "$build" --target orvane_bench orvane-cli >/dev/null
cli=$build/src/cli/orvane-cli
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

if [ "$n" -eq 100000 ]; then
  "$build/bench/orvane_bench" --benchmark_filter='Journal|Floor(RawInsert|Scan)' \
    --benchmark_format=json >"$dir/bench.json"
  python3 - "$dir/bench.json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = runs[name]
    return b["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
imp, floor = ms("BM_JournalImport/iterations:2/real_time"), ms("BM_FloorRawInsert/iterations:2/real_time")
print(f"in-process import 100,000: {imp:.0f} ms = {100000 / imp * 1000:.0f} entries/s "
      f"(target >= 20000); bare-table floor {floor:.0f} ms; ratio {imp / floor:.2f} (target <= 2.5)")
for name in ["BM_JournalSearchFirstPage/two_characters", "BM_JournalSearchFirstPage/indexed_word"]:
    print(f"in-process {name}: {ms(name):.2f} ms (target <= 50)")
print(f"in-process BM_JournalListAll: {ms('BM_JournalListAll'):.1f} ms")
for name in ["BM_FloorScan/first_page_two_characters", "BM_FloorScan/list_all"]:
    print(f"{name} (floor): {ms(name):.1f} ms")
PY
fi

# Real records: 2,000 casts kept by `journal add` (the chart --save path), exported, then
# repeated with IDs and times of their own up to ENTRIES.
python3 - >"$dir/requests.jsonl" <<'PY'
import json
for i in range(2000):
    print(json.dumps({"lines": "random", "seed": i, "date": "%04d-%02d-%02d" % (1990 + i % 35, 1 + i % 12, 1 + i % 28),
                      "hour": str(i % 24), "minute": str(i % 60),
                      "matter": "今日求财如何" if i % 50 == 0 else "问事 %d" % i}, ensure_ascii=False))
PY
"$cli" journal --journal "$dir/models.sqlite3" add <"$dir/requests.jsonl" >/dev/null
"$cli" journal --journal "$dir/models.sqlite3" export >"$dir/models.jsonl"
records() {
  python3 - "$dir/models.jsonl" "$n" <<'PY'
import sys, uuid
models = open(sys.argv[1], encoding="utf-8").read().splitlines()
out = sys.stdout
for i in range(int(sys.argv[2])):
    m = models[i % len(models)]
    created = "20%02d-%02d-%02dT%02d:%02d:00Z" % (i // 400000 % 30, 1 + i // 32000 % 12, 1 + i // 1000 % 28, i // 60 % 24, i % 60)
    rest = m[m.index(',"version"'):]
    out.write('{"schema_version":1,"id":"%s","created":"%s","updated":"%s"%s\n' % (uuid.uuid4(), created, created, rest))
PY
}
journal=$dir/journal.sqlite3
if [ "$n" -le 200000 ]; then
  records >"$dir/records.jsonl"
  from=$dir/records.jsonl
else
  mkfifo "$dir/records.pipe"
  records >"$dir/records.pipe" &
  from=$dir/records.pipe
fi
/usr/bin/time -f "%e %M" -o "$dir/import.time" "$cli" journal --journal "$journal" import "$from" >/dev/null
read -r secs kb <"$dir/import.time"
echo "CLI import of $n: ${secs} s = $(python3 -c "print(round($n / $secs))") entries/s" \
  "(target >= 20000$([ "$n" -gt 200000 ] && echo ', read from a pipe its writer fills')); resident $((kb / 1024)) MiB (target <= 64)"
/usr/bin/time -f "%e %M" -o "$dir/list.time" "$cli" journal --journal "$journal" list >/dev/null
read -r secs kb <"$dir/list.time"
echo "CLI journal list of $n: ${secs} s; resident $((kb / 1024)) MiB (target <= 64)"
hyperfine -N -w 3 -r 20 --export-json "$dir/search.json" \
  "$cli journal --journal $journal list --text 求财 --limit 50" \
  "$cli journal --journal $journal list --text 求财如何 --limit 50" "$cli --version" >/dev/null
python3 - "$dir/search.json" "$n" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"CLI at {sys.argv[2]}: {r['command'].split(' ', 1)[1]}: {r['mean'] * 1000:.1f} ms mean, "
          f"{r['max'] * 1000:.1f} ms max")
PY
if [ "$n" -ne 100000 ]; then
  ORVANE_BENCH_JOURNAL=$journal "$build/bench/orvane_bench" \
    --benchmark_filter='JournalSearchFirstPage|JournalListAll' 2>/dev/null | grep '^BM'
fi
