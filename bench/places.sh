#!/usr/bin/env bash
# `orvane-cli chart --place` against `chart --zone` for the same cast, as whole processes timed
# in the same hyperfine call (target <= 1.5x), for a city of one name, one taken of several
# with its note, and one in Chinese; and a place query (BM_FindPlace) against a linear scan of
# the same cities' names folded beforehand (BM_FindPlaceFloor, target <= 1.5x). Not part of
# CI's pass or fail.
# Usage: bench/places.sh [--quick] [BUILD_DIR]   (default build/release, built if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && { quick=1; shift; }
build=${1:-${ORVANE_BUILD_DIR:-build/release}}
bash scripts/deps.sh test
[ -f "$build/build.ninja" ] || cmake --preset release >/dev/null
cmake --build "$build" --target orvane-cli orvane_bench
cli=$build/src/cli/orvane-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=200
[ $quick -eq 1 ] && runs=20
cast="chart --lines 123412 --date 2024-05-01 --hour 10 --minute 0 --solar-time"
hyperfine -N --warmup 10 --runs "$runs" --export-csv "$work/places.csv" \
  -n zone "$cli $cast --zone Asia/Shanghai --longitude 104.0667" \
  -n place "$cli $cast --place Chengdu" \
  -n place-chinese "$cli $cast --place 成都" \
  -n place-of-several "$cli $cast --place London --zone Asia/Shanghai"
awk -F, '
  NR == 2 { zone = $2 }
  NR > 2 { printf "%s: %.2f ms against --zone %.2f ms = %.2fx (target <= 1.5x)\n",
           $1, $2 * 1000, zone * 1000, $2 / zone }' "$work/places.csv"

min_time=0.5
[ $quick -eq 1 ] && min_time=0.05
"$build/bench/orvane_bench" --benchmark_filter='FindPlace' --benchmark_min_time="$min_time" \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null
python3 - "$work/bench.json" <<'PY'
import json, sys
runs = {r["name"]: r["real_time"] for r in json.load(open(sys.argv[1]))["benchmarks"]}
q, f = runs["BM_FindPlace"], runs["BM_FindPlaceFloor"]
print(f"place query / linear scan of folded names: {q:.0f} ns / {f:.0f} ns = {q / f:.3f}x "
      "(target <= 1.5x)")
PY
