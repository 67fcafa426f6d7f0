#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) for the page's tests, which then
# read it while it stays as built. Where emscripten, Node.js or Chromium is
# missing it skips (77) with a clear message, unless ZORBIT_REQUIRE_BROWSER
# is set: run-tests.sh (and so CI) has just installed them, and there a
# missing one is a failure.
#   tests/web/page_build.sh BUILD_WEB_DIR
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/web_lib.sh"
out=$1
need_browser_tools
mkdir -p "$out"
"$here/../../scripts/build-web.sh" "$out" >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"
  echo "FAILED: the page did not build (scripts/build-web.sh)"
  exit 1
}
echo "PASSED: the page is built in $out/page"
