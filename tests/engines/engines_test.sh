#!/usr/bin/env bash
# Loads zorbit-convert's sheets in real game engines (Phaser 3, Phaser 4 and
# PixiJS, from node_modules as scripts/install-deps.sh test puts them there)
# in one headless Chromium (engines_test.mjs). Where Node.js, Chromium or
# the engines are missing it skips (77) with a clear message, unless
# ZORBIT_REQUIRE_BROWSER is set, as run-tests.sh does after installing them.
#   tests/engines/engines_test.sh ZORBIT_CONVERT
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../web/web_lib.sh"
need_node_and_chromium
for engine in phaser phaser4 pixi.js; do
  [ -f "$here/node_modules/$engine/package.json" ] ||
    missing "$engine is not installed in tests/engines (scripts/install-deps.sh test)"
done
exec node "$here/engines_test.mjs" "$1"
