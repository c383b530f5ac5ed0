#!/usr/bin/env bash
# Builds the game (release) and plays it. Arguments go to busway, e.g. --headless --seconds 5.
# Installs only what building and playing need; tools/test.sh installs the test tools.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh play
# Without GoogleTest (a player's machine) the build leaves the tests out.
tests=OFF
if dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q "install ok installed"; then
  tests=ON
fi
cmake --preset release -DBUSWAY_TESTS=$tests >/dev/null
cmake --build --preset release --target busway
echo "play: the game is build/release/busway"
exec build/release/busway "$@"
