#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and runs each one for a bounded time from its
# seed corpus in fuzz/corpus/. Fails on any crash, leak, timeout, sanitizer report or broken
# invariant; the input that caused it is left in build/fuzz/artifacts/.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]   (default 60 s; all targets)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(number_text chart_cli calendar casting_ways journal_import places)
declare -A max_len=([number_text]=1024 [chart_cli]=4096 [calendar]=4096 [casting_ways]=256 [journal_import]=16384 [places]=256)

bash scripts/deps.sh test
build=build/fuzz
# Every library gets the coverage and sanitizer instrumentation; only the targets link the
# fuzzer's main. -O1 keeps the runs fast while asserts stay on.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DORVANE_FUZZ=ON -DORVANE_BUILD_UI=OFF -DBUILD_TESTING=OFF -DORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for t in "${targets[@]}"; do
  work="$build/runs/$t"
  rm -rf "$work" && mkdir -p "$work/corpus" "$build/artifacts"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  echo "== fuzz_$t: ${seconds}s" >&2
  # New inputs go to the scratch corpus; the repository's seeds are only read. Inputs may grow to
  # max_len at once (-len_control=0): libFuzzer's default lets them grow only slowly, and in a
  # minute the command lines stayed under about 190 bytes.
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="${max_len[$t]:-4096}" -len_control=0 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="$build/artifacts/$t-" "$work/corpus" "fuzz/corpus/$t" \
      >"$work/log" 2>&1; then
    tail -n 60 "$work/log" >&2
    echo "fuzz_$t: FAILED (artifacts in $build/artifacts/)" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/log" | tr '\n' ' ' >&2
    echo "fuzz_$t: no findings" >&2
  fi
done
exit $status
