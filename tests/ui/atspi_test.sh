#!/bin/sh
# Runs an AT-SPI check (atspi_check.py unless another is named) against the window under its
# own X server and D-Bus session; exit 77 (skipped) when a tool it needs is missing.
# Usage: atspi_test.sh ORVANE [SCRIPT [ARGS...]]; ORVANE_SCREEN sets the screen's size
# (1024x768 unless given).
orvane=$1
shift
here=$(dirname "$0")
script=${1:-atspi_check.py}
[ $# -gt 0 ] && shift
python=/usr/bin/python3
tools="Xvfb dbus-run-session"
[ "$script" = atspi_check.py ] || tools="$tools xdotool"  # the others type keys
for tool in $tools; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "skipped: no python3-pyatspi"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: no at-spi2-core"; exit 77; }
# Xvfb picks a free display itself and writes its number once it takes connections, so
# parallel runs never share a display and none starts before its server is up. -noreset: an X
# server resets whenever its last client leaves, and refuses whoever connects meanwhile; the
# checks' own short-lived xdotool runs would otherwise leave the window to connect mid-reset.
ready=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 "${ORVANE_SCREEN:-1024x768}x24" -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$ready"' EXIT
tries=0
until [ -s "$ready" ]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "FAIL: Xvfb exited before it took connections"; exit 1; }
  tries=$((tries + 1))
  [ "$tries" -le 600 ] || { echo "FAIL: Xvfb took no connections within 60 s"; exit 1; }
  sleep 0.1
done
display=:$(head -n 1 "$ready")
DISPLAY=$display dbus-run-session -- "$python" "$here/$script" "$orvane" "$@"
