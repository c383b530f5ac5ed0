#!/usr/bin/env bash
# The build scripts' job count: BUSWAY_JOBS (and play.sh's --jobs N) reaches the build and
# ctest, and a value that is not a number of jobs stops the script before it builds. cmake,
# ctest, xvfb-run and the package tools are stand-ins here that note how they were called.
set -euo pipefail
root="$1"
fail() { echo "jobs_test: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in cmake ctest xvfb-run cpack apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
run() {  # run ENV... -- SCRIPT ARGS...: its exit status; its stderr in $work/err
  local env=()
  while [ "$1" != "--" ]; do env+=("$1"); shift; done
  shift
  rm -f "$work/calls"
  set +e
  env -u DISPLAY PATH="$work/bin:$PATH" "${env[@]}" "$root/$@" >/dev/null 2>"$work/err"
  status=$?
  set -e
}

# Refused, before anything is built: status 2 and what was wrong.
while IFS='|' read -r env script args want; do
  # shellcheck disable=SC2086
  run $env -- $script $args
  [ "$status" = 2 ] || fail "$env $script $args: exit $status, not 2"
  grep -qF -- "$want" "$work/err" || fail "$env $script $args: said '$(cat "$work/err")', not '$want'"
  [ ! -e "$work/calls" ] || fail "$env $script $args: went on to run $(cat "$work/calls")"
done <<'CASES'
BUSWAY_JOBS=0|tools/test.sh||BUSWAY_JOBS is a number of build jobs (1 or more), not '0'
BUSWAY_JOBS=four|tools/package.sh||not 'four'
BUSWAY_JOBS=-3|tools/play.sh||not '-3'
BUSWAY_JOBS=2|tools/play.sh|--jobs x --headless|--jobs is a number of build jobs (1 or more), not 'x'
BUSWAY_JOBS=2|tools/play.sh|--jobs=|not ''
CASES

# Taken: the build and ctest run with the count asked for, the default every core.
run BUSWAY_JOBS=3 -- tools/test.sh -R Journey
grep -qx "cmake --build --preset asan -j 3" "$work/calls" || fail "test.sh built with: $(cat "$work/calls")"
grep -q "ctest --preset asan -j 3 -R Journey$" "$work/calls" || fail "test.sh ran: $(cat "$work/calls")"
run X=1 -- tools/test.sh
grep -q "ctest --preset asan -j $(nproc)$" "$work/calls" || fail "test.sh by default ran: $(cat "$work/calls")"
run BUSWAY_JOBS=3 -- tools/play.sh --jobs 5 --version
grep -qx "cmake --build --preset release -j 5 --target busway" "$work/calls" \
  || fail "play.sh --jobs 5 built with: $(cat "$work/calls")"
if grep -q "^apt-get\|^sudo" "$work/calls"; then fail "a script installed packages here"; fi
echo "jobs_test: ok"
