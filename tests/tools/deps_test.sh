#!/usr/bin/env bash
# The play command installs what building and playing need and nothing of the test tools;
# the test command installs both; packaging needs what playing needs.
set -euo pipefail
root="$1"
fail() { echo "deps_test: $*" >&2; exit 1; }

play=$("$root/tools/deps.sh" play --list)
test=$("$root/tools/deps.sh" test --list)
has() { grep -qx "$2" <<<"$1"; }

for p in cmake build-essential libsdl2-dev libbullet-dev libimgui-dev fonts-dejavu-core libgl1-mesa-dri; do
  has "$play" "$p" || fail "the play set lacks $p"
done
for p in libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev clang-format xvfb xauth; do
  has "$play" "$p" && fail "the play set installs the test tool $p"
  has "$test" "$p" || fail "the test set lacks $p"
done
while read -r p; do
  has "$test" "$p" || fail "the test set lacks $p, which playing needs"
done <<<"$play"

grep -qx 'tools/deps.sh play' "$root/tools/play.sh" || fail "tools/play.sh does not install the play set"
grep -qx 'tools/deps.sh test' "$root/tools/test.sh" || fail "tools/test.sh does not install the test set"
# Packing the game builds what playing builds: no test tools.
grep -qx 'tools/deps.sh play' "$root/tools/package.sh" || fail "tools/package.sh does not install the play set"
if "$root/tools/deps.sh" everything --list >/dev/null 2>&1; then fail "an unknown set is accepted"; fi
echo "deps_test: ok"
