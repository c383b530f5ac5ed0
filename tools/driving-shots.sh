#!/bin/bash
# The driving view of every level, as screenshots: each level's intro or hand-over (at 2 s and
# 8 s), its start button, its start, its first stop, and the complete panel (levels 4 and 9:
# the fail panel); level 2's fuel panel too. Each level is a fresh run of its own, under Xvfb.
#
#   tools/driving-shots.sh OUT [--size WIDTHxHEIGHT] [LEVEL...]   (default 1280x720, levels 1-10)
#
# OUT gets level<N>-intro-2s.png, -intro-8s.png, -engine.png, -start.png, -stop.png,
# -complete.png (or -fail.png) and level2-fuel.png. BUSWAY (default build/release/busway) and
# BUSWAY_ASSETS (default the repo's assets) choose the program and the data, so a build of an
# earlier commit can take the "before" set. JOBS (default 2) levels run at once, each on its
# own two cores when CORES lists them ("0,1 2,3").
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: tools/driving-shots.sh OUT [--size WIDTHxHEIGHT] [LEVEL...]}
shift
width=1280 height=720
if [[ ${1:-} == --size ]]; then
    if [[ ! ${2:-} =~ ^([0-9]+)x([0-9]+)$ ]]; then
        echo "driving-shots: --size takes WIDTHxHEIGHT, found '${2:-}'" >&2
        exit 2
    fi
    width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
    shift 2
fi
levels=("$@")
[[ ${#levels[@]} -eq 0 ]] && levels=(1 2 3 4 5 6 7 8 9 10)
busway=${BUSWAY:-build/release/busway}
assets=${BUSWAY_ASSETS:-assets}
jobs=${JOBS:-2}
read -r -a cores <<<"${CORES:-0,1 2,3}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

script_for() {
    local n=$1 s="$out/level$1"
    echo "wait 2"
    echo "screenshot $s-intro-2s.png"
    echo "wait 6"
    echo "screenshot $s-intro-8s.png"
    if [[ $n -le 5 ]]; then
        echo "wait-shown Cutscenes/Skip 30"
        echo "press Cutscenes/Skip"
    fi
    echo "wait-shown Cockpit/EngineStart 40"
    echo "wait 1"
    echo "screenshot $s-engine.png"
    echo "press Cockpit/EngineStart"
    echo "wait 2.5"
    echo "screenshot $s-start.png"
    echo "drive-path Levels/Level$n/Route/Leg1 300"
    echo "wait-shown HUD/GateOpen/OpenDoor 8"
    echo "press HUD/GateOpen/OpenDoor"
    echo "wait 5"
    echo "screenshot $s-stop.png"
    if [[ $n -eq 2 ]]; then
        echo "wait 8.5"
        echo "drive-path Levels/Level2/Route/Leg2 300"
        echo "wait-shown HUD/RefuelPanel 6"
        echo "wait 1"
        echo "screenshot $s-fuel.png"
    fi
    if [[ $n -eq 4 || $n -eq 9 ]]; then
        echo "call GameManager GameManager.LevelFail"
        echo "wait 1.5"
        echo "screenshot $s-fail.png"
    else
        echo "call GameManager GameManager.LevelComplete"
        echo "wait 1.5"
        echo "screenshot $s-complete.png"
    fi
    echo "wait 0.5"
}

run_level() {
    local n=$1 slot=$2 d="$tmp/level$1"
    mkdir -p "$d/data"
    printf '[ads]\nconsent = "not-required"\n[window]\nwidth = %s\nheight = %s\n' \
        "$width" "$height" >"$d/settings.toml"
    script_for "$n" >"$d/shots.txt"
    if SDL_AUDIODRIVER=dummy taskset -c "${cores[$slot]:-0,1}" \
        xvfb-run -a -s "-screen 0 ${width}x${height}x24" "$busway" --fast --dt 0.033 \
        --assets "$assets" --scene level --level "$n" --data-dir "$d/data" \
        --config "$d/settings.toml" --script "$d/shots.txt" >"$d/out.txt" 2>&1; then
        echo "level $n: done"
    else
        echo "level $n: failed"
        tail -3 "$d/out.txt"
    fi
}

i=0
for n in "${levels[@]}"; do
    run_level "$n" $((i % jobs)) &
    i=$((i + 1))
    if ((i % jobs == 0)); then wait; fi
done
wait
