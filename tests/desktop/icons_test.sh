#!/usr/bin/env bash
# The icons kept in desktop/icons/ are what the icon program draws now: a
# change to the drawing without the icons made again fails here.
#   icons_test.sh ZORBIT-MAKE-ICONS KEPT_ICONS_DIRECTORY
set -u
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
"$1" "$made" || {
  echo "FAILED: $1 did not run"
  exit 1
}
if ! diff -r "$made" "$2" >/dev/null; then
  echo "FAILED: the kept icons differ from what $1 draws; run: $1 $2"
  diff -r "$made" "$2"
  exit 1
fi
echo "PASSED: the kept icons are the drawing's"
