#!/usr/bin/env bash
# Builds the game (release, the game alone) and plays it. Arguments go to busway, e.g.
# --headless --seconds 5. Installs only what building and playing need; tools/test.sh
# installs the test tools.
#   tools/play.sh [--jobs N] [BUSWAY ARGS]   build with N jobs (or BUSWAY_JOBS=N; default:
#                                            every core), e.g. --jobs 2 on a small machine
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
case "${1:-}" in
  --jobs) busway_set_jobs "${2:-}" --jobs; shift 2 ;;
  --jobs=*) busway_set_jobs "${1#--jobs=}" --jobs; shift ;;
esac
tools/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release -j "$busway_jobs" --target busway
echo "play: the game is build/release/busway"
exec build/release/busway "$@"
