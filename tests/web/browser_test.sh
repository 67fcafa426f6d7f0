#!/usr/bin/env bash
# Runs a test of the built page (page_build.sh builds it) in headless
# Chromium: browser_test.mjs, the page against the headless replay,
# app_test.mjs, the page as an installed web app, or idle_test.mjs, the
# idle page's wake-ups. Skips or fails as
# web_lib.sh says where a tool is missing.
#   tests/web/browser_test.sh TEST.mjs BUILD_WEB_DIR ZORBIT_REPLAY
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/web_lib.sh"
test=$1
out=$2
replay=$3
need_browser_tools
[ -f "$out/page/zorbit.wasm" ] || {
  echo "FAILED: the page is not built in $out/page (tests/web/page_build.sh)"
  exit 1
}
exec node "$here/$test" "$out" "$replay"
