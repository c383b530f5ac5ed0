#!/usr/bin/env bash
# Set-up for bench/frame-ratios: the test tools (tools/deps.sh test: Xvfb, Google Benchmark),
# the peer the frames are held against (Debian's supertuxkart, which the tests never need, so it
# is installed here and not by tools/deps.sh), python3, and a release build with the
# benchmarks: busway, bench/frame_floor and bench/libswap_shim.so.
#   bench/frame-ratios/setup.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"

tools/deps.sh test
need=()
for p in supertuxkart python3 util-linux; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

if [ "$build" = build/release ]; then
  cmake --preset release -DBUSWAY_BENCH=ON >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUSWAY_TESTS=OFF \
    -DBUSWAY_BENCH=ON >/dev/null
fi
cmake --build "$build" -j"$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target busway frame_floor swap_shim
echo "frame-ratios: ready; run bench/frame-ratios/frame_ratios.py --build $build"
