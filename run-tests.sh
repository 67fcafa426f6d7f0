#!/usr/bin/env bash
# Installs what is missing (the test tools too), checks the formatting and
# that every include points down a level, builds Zorbit with its tests, and
# runs every test: the suite as built for use, the Debian package
# (scripts/build-deb.sh), the same suite built with
# AddressSanitizer and UBSan (build-sanitize/), and a short run of every
# fuzzer (fuzz/run_short.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh" test
# Everything the browser page's test needs was installed just now: its
# absence is a failure here, not a skip.
export ZORBIT_REQUIRE_BROWSER=1
"$here/scripts/check-format.sh"
"$here/scripts/check-levels.sh"
# zorbit.sh may have configured build/ without the tests: they are asked for.
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build "$here/build" -j"$(nproc)"
ctest --test-dir "$here/build" --output-on-failure -j"$(nproc)"

# The Debian package: built, lintian-clean, and its programs run.
"$here/scripts/build-deb.sh"
bash "$here/tests/desktop/deb_test.sh" "$here"/build-deb/zorbit_*_amd64.deb

# Unoptimised, so that it builds in half the time; the sanitizers see the same.
echo "The tests again, with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$here" -B "$here/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DZORBIT_SANITIZE=ON >/dev/null
cmake --build "$here/build-sanitize" -j"$(nproc)"
ctest --test-dir "$here/build-sanitize" --output-on-failure -j"$(nproc)"

"$here/fuzz/run_short.sh"
