#!/usr/bin/env bash
# Builds the calendar generator and writes src/calendar/lunar_table.inc and
# src/place/equation_of_time.inc.
# Usage: tools/calgen/regenerate.sh [--check] [BUILD_DIR]
#   --check   write into BUILD_DIR instead and fail if the checked-in table differs
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
build=${1:-$root/build/calgen}
table=$root/src/calendar/lunar_table.inc
eot=$root/src/place/equation_of_time.inc

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
if [ "$check" = 0 ]; then
  "$build/orvane_calgen" "$here/delta_t.csv" "$table" "$eot"
  exit 0
fi
"$build/orvane_calgen" "$here/delta_t.csv" "$build/lunar_table.inc" "$build/equation_of_time.inc"
stale=0
for pair in "$table:lunar_table" "$eot:equation_of_time"; do
  checked_in=${pair%%:*}
  name=${pair##*:}
  if ! diff -u "$checked_in" "$build/$name.inc" >"$build/$name.diff"; then
    head -n 40 "$build/$name.diff"
    echo "${checked_in#"$root"/} would change: run tools/calgen/regenerate.sh" >&2
    stale=1
  fi
done
[ "$stale" = 0 ] || exit 1
echo "src/calendar/lunar_table.inc and src/place/equation_of_time.inc are current"
