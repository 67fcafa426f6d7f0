#!/usr/bin/env bash
# The converter links the file formats and the platform's PNG writer, and no
# screen, dialog, sheet or file command: no symbol of those namespaces (nor of
# the levels above them) is in the program. The same look at the replay tool,
# which links all of them, must find some, so the look itself is seen to work.
#
#   converter_links_test.sh ZORBIT_CONVERT ZORBIT_REPLAY
set -euo pipefail
convert=$1
replay=$2
# A namespace at the start of a name: after a blank, '(', '<', ',' or '*',
# never inside another namespace (platform::files:: would be the platform's).
above='(^|[^[:alnum:]_:])(screen|dialogs|sheet|files|transforms|editor|shell)::'

symbols() {
  nm -C "$1" | grep -E "$above" || true
}

if [ -z "$(symbols "$replay")" ]; then
  echo "no screen, dialog or sheet symbol found in $replay, which links them: the look is blind"
  exit 1
fi
found=$(symbols "$convert")
if [ -n "$found" ]; then
  echo "$convert links $(wc -l <<<"$found") symbol(s) of the levels it must not use, among them:"
  head -n 20 <<<"$found"
  exit 1
fi
echo "Converter: no symbol of screen, dialogs, sheet, files or above in $(basename "$convert")"
