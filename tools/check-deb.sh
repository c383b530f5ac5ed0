#!/usr/bin/env bash
# The .deb on a clean machine: a minimal Debian 12 made with debootstrap, where the package is
# installed with its dependencies, run headless through the start-up to the main menu and
# removed again. Needs root and Debian's mirror. Usage: tools/check-deb.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb="${1:-$(ls build/package/busway_*.deb 2>/dev/null | head -1)}"
[ -f "$deb" ] || { echo "check-deb: no package; run tools/package.sh first" >&2; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
root="${CHECK_DEB_ROOT:-build/clean-root}"
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
cp "$deb" "$root/tmp/busway.deb"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
for fs in proc sys dev; do mountpoint -q "$root/$fs" || mount --bind "/$fs" "$root/$fs"; done
trap 'for fs in proc sys dev; do umount "$root/$fs" 2>/dev/null || true; done' EXIT
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/busway.deb >/dev/null
in_root busway --version
printf 'wait-scene 1 20\n' >"$root/tmp/to-menu.txt"
in_root busway --headless --script /tmp/to-menu.txt --data-dir /tmp/busway-data \
  || { echo "check-deb: the installed game did not reach the main menu" >&2; exit 1; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq busway >/dev/null
if in_root test -e /usr/bin/busway; then echo "check-deb: busway left behind" >&2; exit 1; fi
echo "check-deb: $deb installs, reaches the main menu and uninstalls on a clean system"
