#!/usr/bin/env bash
# The .deb on a clean machine: a minimal Debian 12 made with debootstrap, where the package is
# installed with its dependencies, run headless through the start-up to the main menu and
# removed again. Needs root and Debian's mirror; installs debootstrap on this machine if it is
# missing (it says so first). Usage: tools/check-deb.sh [PACKAGE.deb]
#   CHECK_DEB_ROOT=DIR   where the clean system is made and kept (default build/clean-root)
set -euo pipefail
cd "$(dirname "$0")/.."
deb="${1:-$(ls build/package/busway_*.deb 2>/dev/null | head -1)}"
[ -f "$deb" ] || { echo "check-deb: no package; run tools/package.sh first" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "check-deb: needs root (it makes a chroot and mounts /proc, /sys and /dev in it)" >&2
  exit 1
fi
if ! command -v debootstrap >/dev/null; then
  echo "check-deb: installing debootstrap on this machine (apt-get), to make the clean Debian 12"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi
root="${CHECK_DEB_ROOT:-build/clean-root}"
if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "check-deb: making a minimal Debian 12 in $root (debootstrap, from deb.debian.org)"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
cp "$deb" "$root/tmp/busway.deb"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
# apt and dpkg log through a pseudo-terminal: /dev/pts is a mount of its own under /dev.
mounts=(proc sys dev dev/pts)
unmount() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "$root/${mounts[i]}" 2>/dev/null || true; done
}
trap unmount EXIT
for fs in "${mounts[@]}"; do mountpoint -q "$root/$fs" || mount --bind "/$fs" "$root/$fs"; done
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/busway.deb >/dev/null
in_root busway --version
# A player's documents and Debian's two, nothing of the developers'.
docs=$(in_root ls /usr/share/doc/busway | tr '\n' ' ')
if [ "$docs" != "README.md changelog.gz copyright " ]; then
  echo "check-deb: /usr/share/doc/busway holds $docs(expected README.md changelog.gz copyright)" >&2
  exit 1
fi
printf 'wait-scene 1 20\n' >"$root/tmp/to-menu.txt"
in_root busway --headless --script /tmp/to-menu.txt --data-dir /tmp/busway-data \
  || { echo "check-deb: the installed game did not reach the main menu" >&2; exit 1; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq busway >/dev/null
if in_root test -e /usr/bin/busway; then echo "check-deb: busway left behind" >&2; exit 1; fi
echo "check-deb: $deb installs, reaches the main menu and uninstalls on a clean system"
