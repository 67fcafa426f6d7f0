#!/usr/bin/env bash
# Installs, with apt-get, whichever of the packages Zorbit needs are missing
# on this Debian machine; installs nothing else.
#
#   scripts/install-deps.sh         what building and running the editor and
#                                   the converter need (zorbit.sh)
#   scripts/install-deps.sh package that, and what making the Debian package
#                                   needs (scripts/build-deb.sh)
#   scripts/install-deps.sh test    all of that, and what the tests, benchmarks
#                                   and fuzzers need as well (run-tests.sh)
set -euo pipefail

# The compiler, the build tools and the three libraries the programs link.
build_packages=(
  g++ cmake make pkg-config
  libsdl2-dev libpng-dev libgif-dev
)
test_packages=(
  # The test and benchmark frameworks.
  libgtest-dev libbenchmark-dev
  # The real window under an X server of its own, driven from outside:
  # xdotool, xprop, xwininfo and xdpyinfo (x11-utils), the XTEST library of
  # the benchmarks' input client, and a window manager for what only one
  # does (the close button, full screen at the window's request).
  xvfb xdotool x11-utils libxtst-dev openbox
  # Pictures read and written by other tools, as the converter's tests do,
  # and GNU time for the benchmarks' peak memory.
  python3 python3-pil imagemagick time
  # The fuzzers (clang with libFuzzer) and the formatting check.
  clang-14 libclang-rt-14-dev clang-format-14
  # The browser page: its build, the browser its test drives and the
  # Node.js that runs the test.
  emscripten chromium nodejs
  # A map editor's command-line renderer, which draws maps made of the
  # converter's sheets.
  tiled
)

# The Debian package (scripts/build-deb.sh): Debian's build flags and
# library dependencies, and lintian's check.
package_packages=(dpkg-dev lintian)
# The installed tree's checks: the desktop entry, AppStream, the file types,
# the manual pages and the shell completion.
desktop_packages=(desktop-file-utils appstream shared-mime-info libglib2.0-bin mandoc
  groff-base bash-completion)

case "${1:-build}" in
  build) packages=("${build_packages[@]}") ;;
  package) packages=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}" "${package_packages[@]}"
    "${desktop_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [build|package|test]" >&2
    exit 2
    ;;
esac

# The game engines the engine test loads the converter's sheets in, from the
# npm registry at the versions tests/engines/package-lock.json pins; once
# they are there the test needs no network.
install_engines() {
  [ "${1:-build}" = test ] || return 0
  local dir
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/engines"
  # npm ci leaves its own copy of the lock file in node_modules.
  [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ] && return 0
  command -v npm >/dev/null || {
    echo "install-deps: npm (which comes with nodejs) is missing" >&2
    return 1
  }
  (cd "$dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
}

# One query for all of them: the check costs a few milliseconds when
# everything is there, which is every start of zorbit.sh but the first.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ { print $1 }' | sed 's/:.*//') || true
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
install_engines "${1:-build}"
