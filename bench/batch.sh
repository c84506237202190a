#!/usr/bin/env bash
# `orvane-cli chart --batch` throughput: charts per second with JSON in and out, beside its
# floor (orvane_batch_floor: the same requests parsed with simdjson and the same answer bytes
# written in 1 MiB blocks, no chart work) timed in the same hyperfine call, and orvane-cli's own peak RSS
# at two input lengths and over one 100 MB line (it must stay flat). Not part of CI's pass or
# fail.
# Usage: bench/batch.sh [--quick] [BUILD_DIR]   (default build/release, built if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && { quick=1; shift; }
build=${1:-${ORVANE_BUILD_DIR:-build/release}}
bash scripts/deps.sh test
[ -f "$build/build.ninja" ] || cmake --preset release >/dev/null
cmake --build "$build" --target orvane-cli orvane_batch_floor
cli=$build/src/cli/orvane-cli
floor=$build/bench/orvane_batch_floor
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
# The same requests with "analysis": false: what the readings add to each answer.
sed 's/}$/,"analysis":false}/' "$work/requests.jsonl" >"$work/no-analysis.jsonl"
hyperfine --warmup 1 --runs "$runs" --export-csv "$work/batch.csv" \
  -n orvane-cli "$cli chart --batch < $work/requests.jsonl > /dev/null" \
  -n floor "$floor $work/out.jsonl < $work/requests.jsonl > /dev/null 2>&1" \
  -n no-analysis "$cli chart --batch < $work/no-analysis.jsonl > /dev/null"
awk -F, -v n="$n" '
  NR == 2 { cli = $2; printf "throughput: %.0f charts/s (mean %.3f s a run)\n", n / $2, $2 }
  NR == 3 { printf "floor: %.0f requests/s (mean %.3f s a run)\n", n / $2, $2
            printf "ratio to the floor: %.2fx (target <= 1.6x)\n", cli / $2 }
  NR == 4 { printf "without analysis: %.0f charts/s (mean %.3f s a run)\n", n / $2, $2
            printf "analysis on against off: %.2fx (target <= 1.15x)\n", cli / $2 }' "$work/batch.csv"

# orvane-cli's own peak RSS (GNU time measures the program it runs, not a wrapper).
rss() {  # rss LABEL INPUT
  /usr/bin/time -f "%M" -o "$work/rss" "$cli" chart --batch <"$2" >/dev/null || true
  echo "peak RSS $1: $(awk 'END { printf "%.1f", $1 / 1024 }' "$work/rss") MiB"
}
head -n $((n / 10)) "$work/requests.jsonl" >"$work/short.jsonl"
rss "over $((n / 10)) requests" "$work/short.jsonl"
rss "over $n requests" "$work/requests.jsonl"
{ head -c 100000000 /dev/zero | tr '\0' '['; echo; } >"$work/brackets.jsonl"
rss "over one 100 MB line of '['" "$work/brackets.jsonl"
