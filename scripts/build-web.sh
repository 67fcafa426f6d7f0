#!/usr/bin/env bash
# Builds the browser page into build-web/ (index.html, page.js, zorbit.js,
# zorbit.wasm) with Debian's emscripten; serve that folder, for instance with
#   python3 -m http.server -d build-web
# and open http://localhost:8000/ .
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
