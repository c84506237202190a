#!/usr/bin/env bash
# Builds the release tree and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release
