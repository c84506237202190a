#!/usr/bin/env bash
# The journal's benchmarks at 100,000 entries beside their floors (raw SQLite in the same run):
# the import's entries per second, and the search and filtered-list times against 50 ms.
# Usage: bench/journal.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake --build "$build" --target orvane_bench >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/orvane_bench" --benchmark_filter='Journal|Floor(RawInsert|Scan)' \
  --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = runs[name]
    return b["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
imp, floor = ms("BM_JournalImport/iterations:3"), ms("BM_FloorRawInsert/iterations:3")
print(f"import 100,000: {imp:.0f} ms = {100000 / imp * 1000:.0f} entries/s "
      f"(target >= 20000); raw insert floor {floor:.0f} ms; ratio {imp / floor:.1f}")
for name in ["BM_JournalSearch/two_characters", "BM_JournalSearch/indexed_word",
             "BM_JournalFilteredList"]:
    print(f"{name}: {ms(name):.1f} ms (target <= 50)")
for name in ["BM_FloorScan/like_two_characters", "BM_FloorScan/filter"]:
    print(f"{name} (floor): {ms(name):.1f} ms")
PY
