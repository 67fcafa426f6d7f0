#!/usr/bin/env bash
# Builds the Debian package, build-deb/zorbit_VERSION_amd64.deb, with CPack:
# the programs built for /usr with Debian's hardening flags, their
# dependencies read off the libraries they link, and lintian's check (no
# error, no warning) at the end. Install it with
#   sudo apt install ./build-deb/zorbit_*.deb
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/build-deb"
"$here/scripts/install-deps.sh" package

# Every hardening Debian's own packages get, binding at start-up included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$out" -j"$(nproc)" --target zorbit zorbit-convert zorbit-replay zorbit-desktop-files
rm -f "$out"/zorbit_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/zorbit_*_amd64.deb 2>/dev/null || ls "$out"/zorbit_*.deb)
echo "Built $deb"

# Any tag of lintian's of severity error or warning fails the build.
lintian --fail-on error,warning "$deb"
