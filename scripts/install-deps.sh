#!/usr/bin/env bash
# Installs, with apt-get, whichever of the packages Zorbit needs to build,
# run and test are missing on this Debian machine; installs nothing else.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libpng-dev
  libgif-dev
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils libxtst-dev
  python3 python3-pil imagemagick time
  clang-14 libclang-rt-14-dev clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
