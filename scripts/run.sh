#!/usr/bin/env bash
# Builds the release tree and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/src/ui/orvane "$@"
