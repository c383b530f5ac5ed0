#!/usr/bin/env bash
# Installs the Debian packages Busway needs, skipping what is present.
#   tools/deps.sh play    what building the game and playing it need (tools/play.sh)
#   tools/deps.sh test    that, and the test tools: GoogleTest, Google Benchmark, the test
#                         servers' HTTP library, clang-format, Xvfb (tools/test.sh; the default)
#   tools/deps.sh SET --list   prints the packages of SET, one a line, and installs nothing
# Idempotent; needs root (or sudo) only when something is missing.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libtomlplusplus-dev
  libsdl2-dev libepoxy-dev libglm-dev libimgui-dev libstb-dev libbullet-dev
  libosmium2-dev libprotozero-dev zlib1g-dev libbz2-dev libexpat1-dev
)
play=(fonts-dejavu-core libgl1-mesa-dri)
test=(git clang-format libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth)

set_name="${1:-test}"
case "$set_name" in
  play) packages=("${build[@]}" "${play[@]}") ;;
  test) packages=("${build[@]}" "${play[@]}" "${test[@]}") ;;
  *) echo "deps: unknown set '$set_name' (play or test)" >&2; exit 2 ;;
esac

if [ "${2:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: every package for $set_name is present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "deps: missing packages and not root: run as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
