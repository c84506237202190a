#!/bin/sh
# Runs an AT-SPI check (atspi_check.py unless another is named) against the window under its
# own X server and D-Bus session; exit 77 (skipped) when a tool it needs is missing.
# Usage: atspi_test.sh ORVANE [SCRIPT [ARGS...]]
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
display=:$((200 + $$ % 500))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
DISPLAY=$display dbus-run-session -- "$python" "$here/$script" "$orvane" "$@"
