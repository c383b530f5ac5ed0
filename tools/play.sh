#!/usr/bin/env bash
# Builds the game (release) and plays it. Arguments go to busway, e.g. --headless --seconds 5.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target busway
echo "play: the game is build/release/busway"
exec build/release/busway "$@"
