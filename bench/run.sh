#!/usr/bin/env bash
# Builds the release tree and prints every measurement: the Google Benchmark suite, the
# throughput of `orvane-cli calendar` over a million moments, and the window's start-up (time
# to first paint and peak RSS) beside a bare Qt window with as many controls. Each of the three
# is also printed as a ratio to its floor, beside its target, and the three ratios again at the
# end. Not part of CI's pass or fail. See bench/README.md for the methods.
# Usage: bench/run.sh [--quick]   (--quick: fewer repetitions, to check that it all runs)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1
bash scripts/deps.sh test
# ORVANE_BUILD_DIR picks another release tree than the preset's build/release.
build=${ORVANE_BUILD_DIR:-build/release}
if [ -z "${ORVANE_BUILD_DIR:-}" ]; then
  cmake --preset release >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target orvane_bench orvane-cli orvane bare_window first_paint
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ratios=$work/ratios
: >"$ratios"

echo "== Google Benchmark (median of $([ $quick -eq 1 ] && echo 1 || echo 5) repetitions)"
min_time=0.5
repetitions=5
if [ $quick -eq 1 ]; then
  min_time=0.05
  repetitions=1
fi
"$build/bench/orvane_bench" --benchmark_min_time="$min_time" \
  --benchmark_repetitions="$repetitions" --benchmark_display_aggregates_only=true \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json
python3 - "$work/bench.json" >>"$ratios" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def median(name):
    times = [r["real_time"] for r in runs if r["run_name"] == name and
             r.get("aggregate_name", "median") == "median"]
    return times[-1]
chart, floor = median("BM_MakeChart"), median("BM_MakeChartFloor")
print(f"MakeChart / 16-byte chunk copy of its pieces: {chart:.0f} ns / {floor:.0f} ns = "
      f"{chart / floor:.2f}x (target <= 2.0x)")
two, one = median("BM_PartTwoAndJson/1"), median("BM_ReadingsAndJson")
two_floor = median("BM_PartTwoAndJsonFloor")
print(f"readings part two / part one, each with its JSON: {two:.0f} ns / {one:.0f} ns = "
      f"{two / one:.2f}x (target <= 1.5x); part two / copying its bytes: "
      f"{two / two_floor:.1f}x")
PY
tail -n 2 "$ratios"

echo
echo "== orvane-cli calendar over 1,000,000 moments"
# Moments spread over the whole table, 1901-02-19 .. 2048-12-31, at every time of day. The
# seconds count Beijing civil time as if it were UTC, so that `date -u` prints it unchanged.
awk 'BEGIN {
  first = -2173219200; span = 2493071999 - first - 86400
  for (i = 0; i < 1000000; i++) printf "@%.0f\n", first + int(i * (span / 1000000)) + (i * 7919) % 86400
}' | date -u -f - '+%Y-%m-%d %H:%M:%S' >"$work/moments"
head -n 1 "$work/moments" | sed 's/^/first moment: /'
tail -n 1 "$work/moments" | sed 's/^/last moment:  /'
runs=10
[ $quick -eq 1 ] && runs=2
# The floor reads the same input and writes as many bytes as the command does.
"$build/src/cli/orvane-cli" calendar <"$work/moments" >"$work/calendar.out"
bytes=$(stat -c %s "$work/calendar.out")
echo "output: $bytes bytes"
hyperfine --warmup 1 --runs "$runs" --export-csv "$work/calendar.csv" \
  "$build/src/cli/orvane-cli calendar < $work/moments > /dev/null" \
  "cat $work/moments > /dev/null; head -c $bytes /dev/zero > /dev/null"
awk -F, 'NR == 2 { cli = $4 } NR == 3 { floor = $4 } END {
    printf "throughput: %.2f million moments/s (median %.3f s a run)\n", 1 / cli, cli
    printf "calendar / writing its bytes: %.3f s / %.3f s = %.2fx (target <= 3.5x)\n",
           cli, floor, cli / floor }' "$work/calendar.csv" >"$work/calendar.txt"
cat "$work/calendar.txt"
tail -n 1 "$work/calendar.txt" >>"$ratios"

echo
echo "== Start-up: process start to first paint, and peak RSS (Xvfb)"
rounds=30
[ $quick -eq 1 ] && rounds=5
mkdir -p "$work/xdg" && chmod 700 "$work/xdg"
XDG_RUNTIME_DIR="$work/xdg" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/bench/startup/first_paint" -n "$rounds" -- "$build/bench/startup/bare_window" \
  -- "$build/src/ui/orvane" >"$work/startup.tsv"
awk -F'\t' >"$work/startup.txt" '
  { name[NR] = $1; med[NR] = $2; lo[NR] = $3; hi[NR] = $4; rss[NR] = $5
    printf "%-12s first paint median %6.1f ms (%.1f .. %.1f), peak RSS median %6.1f MiB\n",
           $1, $2, $3, $4, $5 / 1024 }
  END {
    printf "orvane / bare: peak RSS %+.1f MiB (target <= +10 MiB)\n", (rss[2] - rss[1]) / 1024
    printf "start-up, orvane / bare_window: %.1f ms / %.1f ms = %.2fx (target <= 1.10x)\n",
           med[2], med[1], med[2] / med[1]
  }' "$work/startup.tsv"
cat "$work/startup.txt"
tail -n 1 "$work/startup.txt" >>"$ratios"

echo
echo "== Ratios to the floor"
cat "$ratios"
