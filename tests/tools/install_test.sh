#!/usr/bin/env bash
# What installing puts in the documents folder (a player's README, Debian's copyright and
# changelog, nothing of the developers'), and that the release preset builds the game alone.
#   install_test.sh SOURCE_DIR BINARY_DIR VERSION
set -euo pipefail
root="$1" bin="$2" version="$3"
fail() { echo "install_test: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$bin" --prefix "$work/prefix" >/dev/null
doc="$work/prefix/share/doc/busway"
got=$(cd "$doc" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$got" = "README.md changelog.gz copyright " ] || fail "the documents folder holds: $got"

grep -qx "## Playing" "$doc/README.md" || fail "the README has no Playing section"
grep -q "| Space | handbrake |" "$doc/README.md" || fail "the README's keys lack the handbrake"
for dev in "## The code" "tools/test.sh" "docs/"; do
  if grep -qF -- "$dev" "$doc/README.md"; then fail "the player's README says '$dev'"; fi
done

head -1 "$doc/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  || fail "copyright is not in the machine-readable format"
grep -qx "License: MIT" "$doc/copyright" || fail "copyright names no MIT licence"
grep -qF " $(sed -n '/^THE SOFTWARE/{p;q}' "$root/LICENSE")" "$doc/copyright" \
  || fail "copyright lacks the licence's text"

gzip -dc "$doc/changelog.gz" >"$work/changelog"
head -1 "$work/changelog" | grep -q "^busway ($version) " || fail "the changelog is not of $version"
parsed=$(dpkg-parsechangelog -l "$work/changelog") || fail "dpkg-parsechangelog refuses the changelog"
grep -qx "Version: $version" <<<"$parsed" || fail "dpkg reads the version as: $parsed"
maintainer=$(sed -n 's/^Maintainer: //p' <<<"$parsed")
grep -q "^[^<>]* <[^<>@ ]*@[^<>@ ]*\.[a-z]*>$" <<<"$maintainer" || fail "changelog signed by '$maintainer'"

# The release preset: the game and nothing of the tests or the benchmarks.
(cd "$root" && cmake --preset release -B "$work/release" >/dev/null) || fail "the release preset does not configure"
targets=$(ninja -C "$work/release" -t targets all)
grep -q "^busway: CXX_EXECUTABLE_LINKER" <<<"$targets" || fail "the release preset has no busway program"
if grep -E "(^|/)(test|bench)_[a-z_]+: " <<<"$targets"; then
  fail "the release preset builds the targets above"
fi
# A maintainer that is no address is refused.
if (cd "$root" && cmake --preset release -B "$work/release" -DBUSWAY_MAINTAINER=busway@localhost \
    >/dev/null 2>"$work/err"); then
  fail "BUSWAY_MAINTAINER=busway@localhost was accepted"
fi
grep -q 'BUSWAY_MAINTAINER is "Name <address>"' "$work/err" || fail "the refusal said: $(cat "$work/err")"
echo "install_test: ok"
