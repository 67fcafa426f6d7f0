#!/usr/bin/env bash
# Installs what is missing, builds Zorbit, and runs the editor on the files of
# the directory you call it from:   /path/to/zorbit/zorbit.sh [SHEET]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target zorbit zorbit-convert
exec "$here/build/zorbit" "$@"
