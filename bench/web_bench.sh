#!/usr/bin/env bash
# The browser page's figures: sizes, load to the first picture, idle CPU on
# the sheet, the cost of a frame (bench/web_bench.mjs). Builds the page first.
#   bench/web_bench.sh [LOADS] [IDLE_SECONDS] [IDLE_ROUNDS]
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
command -v emcmake >/dev/null || { echo "skipped: emscripten is not installed"; exit 0; }
command -v chromium >/dev/null || { echo "skipped: chromium is not installed"; exit 0; }
"$here/scripts/build-web.sh" "$here/build-web" >/dev/null || exit 1
CHROMIUM="$(command -v chromium)" node "$here/bench/web_bench.mjs" "$here/build-web" "${1:-10}" "${2:-10}" "${3:-3}"
