# What the page's test scripts (and the engines' test) share: the tools they need, and what their
# absence means (a skip, or a failure where ZORBIT_REQUIRE_BROWSER says the
# tests must run).
missing() {
  if [ -n "${ZORBIT_REQUIRE_BROWSER:-}" ]; then
    echo "FAILED: $1, and ZORBIT_REQUIRE_BROWSER says the test must run"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}

# Node.js and Chromium, which every test in a browser needs.
need_node_and_chromium() {
  command -v node >/dev/null || missing "Node.js is not installed"
  command -v chromium >/dev/null || command -v chromium-browser >/dev/null ||
    [ -n "${CHROMIUM:-}" ] || missing "chromium is not installed"
}

# And emscripten, which builds the page.
need_browser_tools() {
  command -v emcmake >/dev/null || missing "emscripten is not installed"
  need_node_and_chromium
}
