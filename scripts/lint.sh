#!/usr/bin/env bash
# Checks the C++ sources against .clang-format and .clang-tidy: the programs, tests and
# benchmarks through BUILD_DIR's compile commands, the fuzz targets and the calendar generator
# through compile commands of their own (configured here, not built).
# Usage: scripts/lint.sh [BUILD_DIR]   (a configured tree with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ -f "$build/compile_commands.json" ] || { echo "lint: configure $build first" >&2; exit 2; }

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' 'tools/*.h' 'examples/*.cpp')
clang-format --dry-run -Werror "${files[@]}"

# The fuzz targets build with clang only; the generator is a project of its own.
fuzz_build=$build/lint-fuzz
CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DORVANE_FUZZ=ON -DORVANE_BUILD_UI=OFF -DBUILD_TESTING=OFF -DORVANE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
calgen_build=$build/lint-calgen
cmake -S tools/calgen -B "$calgen_build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

tidy() {  # tidy COMPILE_DIR LOG PATHSPEC...
  local dir=$1 log=$2
  shift 2
  local sources
  mapfile -t sources < <(git ls-files -- "$@")
  [ ${#sources[@]} -gt 0 ] || return 0
  run-clang-tidy -p "$dir" -quiet -j "$(nproc)" "${sources[@]/#/$PWD/}" >"$log" 2>&1 ||
    { grep -E '(error|warning):' "$log" >&2 || cat "$log" >&2; exit 1; }
  checked=$((checked + ${#sources[@]}))
}
checked=0
tidy "$build" "$build/clang-tidy.log" 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp'
tidy "$fuzz_build" "$build/clang-tidy-fuzz.log" 'fuzz/*.cpp'
tidy "$calgen_build" "$build/clang-tidy-calgen.log" 'tools/*.cpp'
echo "lint: clang-format and clang-tidy clean (${#files[@]} files formatted, $checked checked)"
