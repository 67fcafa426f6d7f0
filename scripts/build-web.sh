#!/usr/bin/env bash
# Builds the browser page with Debian's emscripten in build-web/ and puts
# what the page needs, and nothing else, in build-web/page/; serve that
# folder, for instance with
#   python3 -m http.server --bind 127.0.0.1 -d build-web/page
# and open http://127.0.0.1:8000/ .
#   scripts/build-web.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build-web}"
command -v emcmake >/dev/null || {
  echo "emscripten is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
# emscripten's own JavaScript tools find their modules (acorn) in Debian's
# folder only when the node that runs them is told where it is.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
mkdir -p "$out"
emcmake cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=Release -DZORBIT_WITH_SDL=OFF \
  -DBUILD_TESTING=OFF >"$out/configure.log" 2>&1 || {
  cat "$out/configure.log" >&2
  exit 1
}
cmake --build "$out" -j"$(nproc)"

# The page's folder: the program from the build, the page from its sources,
# and the desktop program's own icon (desktop/icons, zorbit-make-icons) at
# two sizes.
page="$out/page"
rm -rf "$page"
mkdir -p "$page"
for f in zorbit.js zorbit.wasm; do cp "$out/$f" "$page/"; done
page_sources=(index.html page.js manifest.webmanifest)  # in src/platform/web/
for f in "${page_sources[@]}"; do cp "$here/src/platform/web/$f" "$page/"; done
icons="$here/desktop/icons/hicolor"
cp "$icons/32x32/apps/org.zorbit.Zorbit.png" "$page/favicon.png"
cp "$icons/256x256/apps/org.zorbit.Zorbit.png" "$page/icon-256.png"
cp "$icons/scalable/apps/org.zorbit.Zorbit.svg" "$page/icon.svg"
# Last: the service worker names every file above and the build they make.
"$here/scripts/web-service-worker.sh" "$page"
