#!/usr/bin/env bash
# Builds the calendar generator and writes src/calendar/lunar_table.inc.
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

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
if [ "$check" = 0 ]; then
  "$build/orvane_calgen" "$here/delta_t.csv" "$table"
  exit 0
fi
"$build/orvane_calgen" "$here/delta_t.csv" "$build/lunar_table.inc"
if ! diff -u "$table" "$build/lunar_table.inc" >"$build/lunar_table.diff"; then
  head -n 40 "$build/lunar_table.diff"
  echo "src/calendar/lunar_table.inc would change: run tools/calgen/regenerate.sh" >&2
  exit 1
fi
echo "src/calendar/lunar_table.inc is current"
