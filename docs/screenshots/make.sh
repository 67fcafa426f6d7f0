#!/usr/bin/env bash
# The README's screenshots: tour.txt played by zorbit-replay in an empty
# directory, each shot as the editor's window shows the picture at its first
# size, 960 x 720 (the 4:3 picture three times across, 3.6 times down, with
# the pointer's arrow).
#
#   docs/screenshots/make.sh [--check] [ZORBIT_REPLAY]
#
# writes sheet.png, editor.png and preview.png here; with --check it writes
# nothing and fails when any of them is not what the program shows now.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
replay="${1:-$here/../../build/zorbit-replay}"
[ -x "$replay" ] || {
  echo "no zorbit-replay at $replay: build it first (cmake --build build --target zorbit-replay)" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$replay" --window 960x720 "$here/tour.txt")
status=0
for shot in sheet editor preview; do
  [ -f "$work/$shot.png" ] || {
    echo "tour.txt took no $shot.png" >&2
    exit 1
  }
  if $check; then
    cmp -s "$work/$shot.png" "$here/$shot.png" || {
      echo "docs/screenshots/$shot.png is not what the program shows now: run docs/screenshots/make.sh" >&2
      status=1
    }
  else
    cp "$work/$shot.png" "$here/$shot.png"
  fi
done
exit $status
