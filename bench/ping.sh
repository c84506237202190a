#!/usr/bin/env bash
# How long the window leaves a window manager's ping unanswered while it refuses a 1 MB paste,
# then takes, charts and copies as a picture the longest 占事 (tests/ui/atspi_ping.py), beside
# the floor: the bare window of startup/bare_window, idle, pinged the same way under the same
# kind of X server in the same run. Target: no phase's worst answer more than 200 ms over the
# floor's. Run it on a quiet machine; it is not part of CI's pass or fail.
# Usage: bench/ping.sh [BUILD_DIR [ROUNDS]]   (default build/release, 5 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rounds=${2:-5}
for tool in Xvfb xvfb-run xdotool xclip dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "no $tool: bash scripts/deps.sh test" >&2; exit 1; }
done
cmake --build "$build" --target orvane wm_ping bare_window >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wm_ping=$(realpath "$build/tests/ui/wm_ping")
bare=$(realpath "$build/bench/startup/bare_window")

for round in $(seq "$rounds"); do
  sh tests/ui/atspi_test.sh "$build/src/ui/orvane" atspi_ping.py "$wm_ping" \
    >"$work/orvane.$round" 2>&1 || { cat "$work/orvane.$round"; exit 1; }
  # The floor: 8 s of pings, about as long as the window's own run, to an idle bare window.
  xvfb-run -a -s "-noreset -screen 0 1024x768x24" sh -c '
    "$1" & pid=$!
    id=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    sleep 8 | "$2" "$id"
    kill "$pid"' floor "$bare" "$wm_ping" >"$work/floor.$round" 2>/dev/null
done

python3 - "$work" "$rounds" <<'PY'
import statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
phases, floors = {}, []
for r in range(1, rounds + 1):
    for line in open(f"{work}/orvane.{r}"):
        # "paste-longest: 14 pings, 14 answered, worst 11.1 ms"
        if ": " in line and line.rstrip().endswith(" ms") and " pings, " in line:
            name, rest = line.split(": ", 1)
            phases.setdefault(name, []).append(float(rest.split()[-2]))
    for line in open(f"{work}/floor.{r}"):
        floors.append(float(line.split()[-1]))
floor = max(floors)
print(f"floor (idle bare window): worst answer {floor:.1f} ms, median of rounds "
      f"{statistics.median(floors):.1f} ms")
print(f"{'phase':<14} {'median':>8} {'worst':>8} {'over floor':>11}  (ms, {rounds} rounds)")
over = 0.0
for name, worst in phases.items():
    if name == "start":  # the casting dialog puts the lines: ordinary work, shown for scale
        print(f"{name:<14} {statistics.median(worst):8.1f} {max(worst):8.1f}")
        continue
    over = max(over, max(worst) - floor)
    print(f"{name:<14} {statistics.median(worst):8.1f} {max(worst):8.1f} {max(worst) - floor:11.1f}")
print(f"longest hold over the floor: {over:.1f} ms (target <= 200 ms)")
PY
