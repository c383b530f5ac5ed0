#!/usr/bin/env bash
# Builds every test under the address and undefined-behaviour sanitizers and runs them all.
# Window tests run under a virtual X display when there is no display of our own; they take
# turns on it while the other tests run on every core.
#   tools/test.sh [CTEST ARGS]   e.g. -R Journey; BUSWAY_JOBS=N builds and tests with N jobs
#                                (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
tools/deps.sh test
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$busway_jobs"
echo "test: the game built for testing is build/asan/busway"
export SDL_AUDIODRIVER=dummy
# The software rasterizer starts a thread per core; with many, LeakSanitizer's tracer at the
# exit of a window test now and then crashes while stopping them all. Four draw as fast here.
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset asan -j "$busway_jobs" "$@"
fi
exec ctest --preset asan -j "$busway_jobs" "$@"
