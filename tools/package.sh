#!/usr/bin/env bash
# Builds the release game installed under /usr and packs it as a .deb:
# build/package/busway_<version>_<arch>.deb. Check it on a clean system with tools/check-deb.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUSWAY_TESTS=OFF -DBUSWAY_BENCH=OFF >/dev/null
cmake --build build/package --target busway
(cd build/package && cpack -G DEB >/dev/null)
ls build/package/*.deb
