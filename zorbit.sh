#!/usr/bin/env bash
# Installs what is missing, builds Zorbit, and runs the editor on the files of
# the directory you call it from:   /path/to/zorbit/zorbit.sh [SHEET]
#
# Only the programs' own packages are installed (run-tests.sh installs the
# test tools). A build that is configured is not configured again (the build
# itself reconfigures when a CMakeLists.txt changed), and when no source file
# changed since the last build this script asked for, the build is not even
# asked (which alone takes a second).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build"
"$here/scripts/install-deps.sh" build

configured() {
  grep -qs '^ZORBIT_WITH_SDL:BOOL=ON$' "$build/CMakeCache.txt" &&
    { [ -f "$build/Makefile" ] || [ -f "$build/build.ninja" ]; }
}
# Without the tests, whose framework only run-tests.sh installs; a build that
# run-tests.sh configured keeps them.
configured || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORBIT_WITH_SDL=ON \
  -DBUILD_TESTING=OFF >/dev/null

# The stamp holds the moment the last build this script asked for began (a
# file changed during that build counts as changed); find lists a folder
# whose entries changed too, so an added or removed source counts.
stamp="$build/zorbit-sh.stamp"
if ! [ -x "$build/zorbit" ] || ! [ -x "$build/zorbit-convert" ] || ! [ -f "$stamp" ] ||
  [ -n "$(find "$here/src" "$here/app" "$here/CMakeLists.txt" -newer "$stamp" -print -quit)" ]; then
  touch "$stamp.new"
  cmake --build "$build" -j"$(nproc)" --target zorbit zorbit-convert
  mv "$stamp.new" "$stamp"
fi
exec "$build/zorbit" "$@"
