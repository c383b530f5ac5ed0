#!/usr/bin/env bash
# The game's resident memory as it opens every level in turn and goes home after each
# (bench/scripts/level-tour.txt), read from /proc at each of the tour's frame-log marks: a
# level that leaves something behind when it closes shows as a step from one level to the
# next. Prints one line a mark, as the frame log's buffer lets the marks out (a headless tour
# is over in seconds, so there some are read late or not at all), and the peak (VmHWM).
#   tools/level-tour-memory.sh [BUSWAY [ASSETS]]             headless
#   tools/level-tour-memory.sh --window [BUSWAY [ASSETS]]    in a window, under Xvfb:
#     xvfb-run -a -s "-screen 0 1280x720x24" tools/level-tour-memory.sh --window
# The window runs the tour as the demo (--demo --fast), whose viewer closes the ads as a
# headless run's does, from a copy of the assets folder with the tour for its journey.
set -euo pipefail
cd "$(dirname "$0")/.."
window=0
if [ "${1:-}" = "--window" ]; then
  window=1
  shift
fi
busway=${1:-build/release/busway}
assets=$(realpath "${2:-assets}")
tour=$(realpath bench/scripts/level-tour.txt)
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$window" = 1 ]; then
  mkdir -p "$work/assets/scripts"
  for entry in "$assets"/*; do
    [ "$(basename "$entry")" = scripts ] || ln -s "$entry" "$work/assets/"
  done
  cp "$tour" "$work/assets/scripts/journey.txt"
  args=(--demo --fast --assets "$work/assets")
else
  args=(--headless --assets "$assets" --script "$tour")
fi
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$busway" "${args[@]}" --data-dir "$work/data" \
  --frame-log "$work/frames.log" >"$work/out.log" 2>&1 &
pid=$!
last="" peak=0
report() { awk -v m="$1" -v k="$2" 'BEGIN { printf "%-28s %6.1f MB\n", m, k / 1024 }'; }
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/{print $2}' "/proc/$pid/status" 2>/dev/null || true)
  hwm=$(awk '/^VmHWM/{print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$hwm" ] && peak=$hwm
  mark=$(grep -a '^# mark ' "$work/frames.log" 2>/dev/null | tail -1 | cut -c8- || true)
  if [ -n "$mark" ] && [ "$mark" != "$last" ] && [ -n "$rss" ]; then
    report "$mark" "$rss"
    last=$mark
  fi
  # The demo's window stays open for the player once its journey is over.
  if [ "$window" = 1 ] && [ "$mark" = "tour 10 back home" ]; then break; fi
  if [ "$window" = 1 ] && grep -q "demo: stopped at" "$work/out.log"; then break; fi
  sleep 0.1
done
report peak "$peak"
status=0
if [ "$window" = 1 ]; then
  [ "$last" = "tour 10 back home" ] || status=1
else
  wait "$pid" || status=$?
fi
pid_done=$pid
pid=""
if [ "$status" -ne 0 ]; then
  echo "level-tour-memory: the tour did not finish:" >&2
  tail -5 "$work/out.log" >&2
fi
if kill -0 "$pid_done" 2>/dev/null; then kill "$pid_done"; fi
exit "$status"
