#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and runs its test in headless
# Chromium (browser_test.mjs). Skips (77) with a clear message only where
# emscripten, Node.js or Chromium is missing.
#   tests/web/browser_test.sh BUILD_WEB_DIR ZORBIT_REPLAY
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
out=$1
replay=$2
command -v emcmake >/dev/null || { echo "SKIPPED: emscripten is not installed"; exit 77; }
command -v node >/dev/null || { echo "SKIPPED: Node.js is not installed"; exit 77; }
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "${CHROMIUM:-}" ] ||
  { echo "SKIPPED: chromium is not installed"; exit 77; }
mkdir -p "$out"
"$root/scripts/build-web.sh" "$out" >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"
  echo "FAILED: the page did not build (scripts/build-web.sh)"
  exit 1
}
exec node "$here/browser_test.mjs" "$out" "$replay"
