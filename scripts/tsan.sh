#!/usr/bin/env bash
# The threading contract under ThreadSanitizer: builds the core and its contract test alone
# with -fsanitize=thread and runs the eight-thread test; any data race fails.
# Usage: scripts/tsan.sh [BUILD_DIR]   (default build/tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/tsan}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_UI=OFF \
  -DORVANE_BUILD_BENCH=OFF -DORVANE_HARDENING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target library_contract_test
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "$build/tests/chart/library_contract_test" --gtest_filter='LibraryContract.EightThreads*'
