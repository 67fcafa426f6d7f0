#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and runs its test in headless
# Chromium (browser_test.mjs). Where emscripten, Node.js or Chromium is
# missing it skips (77) with a clear message, unless ZORBIT_REQUIRE_BROWSER
# is set: run-tests.sh (and so CI) has just installed them, and there a
# missing one is a failure.
#   tests/web/browser_test.sh BUILD_WEB_DIR ZORBIT_REPLAY
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
out=$1
replay=$2
missing() {
  if [ -n "${ZORBIT_REQUIRE_BROWSER:-}" ]; then
    echo "FAILED: $1, and ZORBIT_REQUIRE_BROWSER says the test must run"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}
command -v emcmake >/dev/null || missing "emscripten is not installed"
command -v node >/dev/null || missing "Node.js is not installed"
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "${CHROMIUM:-}" ] ||
  missing "chromium is not installed"
mkdir -p "$out"
"$root/scripts/build-web.sh" "$out" >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"
  echo "FAILED: the page did not build (scripts/build-web.sh)"
  exit 1
}
exec node "$here/browser_test.mjs" "$out" "$replay"
