#!/usr/bin/env bash
# Packs the release game as a .deb installed under /usr: build/package/busway_<version>_<arch>.deb.
# It is the release preset's build (the game alone, as tools/play.sh builds it), so a machine
# that plays the game packs it without building again. Installs only what building needs.
# Check the package on a clean system with tools/check-deb.sh.
#   BUSWAY_JOBS=N tools/package.sh   build with N jobs (default: every core)
# The package's maintainer is the cache variable BUSWAY_MAINTAINER (cmake/Install.cmake):
#   cmake --preset release -DBUSWAY_MAINTAINER="Name <address>" before packing.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
tools/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release -j "$busway_jobs" --target busway
rm -f build/package/busway_*.deb
cpack --config build/release/CPackConfig.cmake -B build/package >/dev/null
ls build/package/busway_*.deb
