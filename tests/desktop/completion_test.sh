#!/usr/bin/env bash
# Tab completion of zorbit-convert as bash gives it: commands, each command's
# options, the values of the options that take a few words, and the files of
# the kinds each option or argument takes (never, say, a sprite file where a
# palette goes).
#   completion_test.sh COMPLETION_SCRIPT DIRECTORY_OF_ZORBIT_CONVERT
set -u
script=$(realpath "$1")
PATH="$(cd "$2" && pwd):$PATH"
export PATH
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
  echo "SKIPPED: bash-completion is not installed ($framework)"
  exit 77
fi
# shellcheck disable=SC1090
. "$framework"
# shellcheck disable=SC1090
. "$script"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch a.spr b.png c.pal d.json e.gif f.gpl g.txt

failures=0
# The words offered for the command line $1 (the last word is the one being
# completed: a line ending in a blank completes an empty word), sorted, one
# line; compared with $2.
check() {
  local line=$1 want=$2 got
  read -r -a COMP_WORDS <<<"$line"
  [ "${line: -1}" = " " ] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _zorbit_convert zorbit-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$want" ]; then
    echo "FAILED: \"$line\" offers \"$got\", not \"$want\""
    failures=$((failures + 1))
  fi
}

check "zorbit-convert " "--help --version -V export gif help import info palette"
check "zorbit-convert ex" "export"
check "zorbit-convert help " "export gif import info palette"
check "zorbit-convert export " "a.spr"
check "zorbit-convert export a.spr --pal" "--palette"
check "zorbit-convert export a.spr --palette " "b.png c.pal f.gpl g.txt"
check "zorbit-convert export a.spr -o " "b.png"
check "zorbit-convert export a.spr --output " "b.png"
check "zorbit-convert export a.spr --data " "d.json"
check "zorbit-convert export a.spr --format " "json-array json-hash"
check "zorbit-convert export a.spr --scale " ""
check "zorbit-convert gif a.spr -o " "e.gif"
check "zorbit-convert import " "b.png e.gif"
check "zorbit-convert import b.png -o " "a.spr"
check "zorbit-convert import b.png --palette-out " "b.png c.pal f.gpl g.txt"
check "zorbit-convert import b.png --keep" "--keep-indices"
check "zorbit-convert palette " "b.png c.pal f.gpl g.txt"
check "zorbit-convert palette c.pal x.gpl --to " "gpl hex jasc paintnet zorbit"
check "zorbit-convert info " "a.spr b.png c.pal d.json e.gif f.gpl g.txt"

# Every option a command's help lists is offered for that command.
for command in $(zorbit-convert --help | awk '/^  [a-z]+  +[^ ]/ { print $1 }'); do
  for option in $(zorbit-convert help "$command" | sed -n -E 's/^  (-[a-zA-Z], )?(--[a-z-]+).*/\2/p'); do
    COMP_WORDS=(zorbit-convert "$command" "$option")
    COMP_CWORD=2
    COMP_LINE="zorbit-convert $command $option"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _zorbit_convert zorbit-convert "$option" "$command"
    printf '%s\n' "${COMPREPLY[@]}" | grep -qxF -- "$option" || {
      echo "FAILED: $command's $option is not offered"
      failures=$((failures + 1))
    }
  done
done

[ "$failures" = 0 ] || exit 1
echo "PASSED: commands, options, option values and the files of each kind"
