#!/usr/bin/env bash
# Checks the C++ sources against .clang-format and .clang-tidy.
# Usage: scripts/lint.sh [BUILD_DIR]   (a configured tree with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ -f "$build/compile_commands.json" ] || { echo "lint: configure $build first" >&2; exit 2; }

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'fuzz/*.cpp' 'tools/*.cpp' 'tools/*.h')
clang-format --dry-run -Werror "${files[@]}"

mapfile -t sources < <(git ls-files -- 'src/*.cpp')
run-clang-tidy -p "$build" -quiet -j "$(nproc)" "${sources[@]/#/$PWD/}" >"$build/clang-tidy.log" 2>&1 ||
  { grep -E '(error|warning):' "$build/clang-tidy.log" >&2 || cat "$build/clang-tidy.log" >&2; exit 1; }
echo "lint: clang-format and clang-tidy clean (${#files[@]} files formatted, ${#sources[@]} checked)"
