#!/usr/bin/env bash
# `orvane-cli chart --batch` throughput: charts per second with JSON in and out, and peak RSS
# at two input lengths (it must stay flat). Not part of CI's pass or fail.
# Usage: bench/batch.sh [--quick] [BUILD_DIR]   (default build/release, built if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && { quick=1; shift; }
build=${1:-${ORVANE_BUILD_DIR:-build/release}}
bash scripts/deps.sh test
[ -f "$build/build.ninja" ] || cmake --preset release >/dev/null
cmake --build "$build" --target orvane-cli
cli=$build/src/cli/orvane-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# N requests: every line combination in turn, dates across the calendar, every hour and minute,
# all texts given; each eighth is cast with coins and each eighth at random, with a seed.
n=100000
[ $quick -eq 1 ] && n=10000
awk -v n="$n" 'BEGIN {
  for (i = 0; i < n; i++) {
    lines = ""
    for (k = 0; k < 6; k++) lines = lines (int((i % 4096) / 4 ^ k) % 4 + 1)
    seed = ""
    if (i % 8 == 3) { lines = "coins"; seed = "\"seed\":" i "," }
    if (i % 8 == 7) { lines = "random"; seed = "\"seed\":" i "," }
    printf "{\"lines\":\"%s\",%s\"date\":\"%04d-%02d-%02d\",\"hour\":%d,\"minute\":\"%d\",",
           lines, seed, 1902 + i % 146, 1 + i % 12, 1 + i % 28, i % 24, i % 60
    printf "\"birth-year\":\"19%02d\",\"gender\":\"%s\",\"matter\":\"问%d\"}\n",
           i % 100, (i % 2 ? "男" : "女"), i
  }
}' >"$work/requests.jsonl"
echo "== orvane-cli chart --batch over $n requests ($(du -h "$work/requests.jsonl" | cut -f1) of JSON Lines in)"
"$cli" chart --batch <"$work/requests.jsonl" >"$work/out.jsonl"
echo "output: $(wc -l <"$work/out.jsonl") lines, $(du -h "$work/out.jsonl" | cut -f1)"
runs=5
[ $quick -eq 1 ] && runs=2
hyperfine --warmup 1 --runs "$runs" --export-csv "$work/batch.csv" \
  "$cli chart --batch < $work/requests.jsonl > /dev/null"
awk -F, -v n="$n" 'NR == 2 { printf "throughput: %.0f charts/s (mean %.3f s a run)\n", n / $2, $2 }' \
  "$work/batch.csv"

# Peak RSS of a run over a tenth of the input and over all of it.
head -n $((n / 10)) "$work/requests.jsonl" >"$work/short.jsonl"
for f in short requests; do
  /usr/bin/env python3 - "$cli" "$work/$f.jsonl" <<'PY'
import resource, subprocess, sys
with open(sys.argv[2], "rb") as stdin:
    subprocess.run([sys.argv[1], "chart", "--batch"], stdin=stdin, stdout=subprocess.DEVNULL, check=True)
lines = sum(1 for _ in open(sys.argv[2], "rb"))
print(f"peak RSS over {lines} requests: {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024:.1f} MiB")
PY
done
