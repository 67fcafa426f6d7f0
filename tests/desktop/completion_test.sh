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
touch a.spr b.png c.pal d.json e.gif f.gpl g.txt notes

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
check "zorbit-convert help export " ""
check "zorbit-convert export " "a.spr"
check "zorbit-convert gif " "a.spr"
check "zorbit-convert gif a.spr --t" "--to --transparent"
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
check "zorbit-convert import --keep-indices " "b.png e.gif"
check "zorbit-convert palette " "b.png c.pal f.gpl g.txt"
check "zorbit-convert palette c.pal x.gpl --to " "gpl hex jasc paintnet zorbit"
check "zorbit-convert info " "a.spr b.png c.pal d.json e.gif f.gpl g.txt notes"

# Every option a command's help lists in its left column (several on a line
# too, and the short ones) is offered for that command.
for command in $(zorbit-convert --help | awk '/^  [a-z]+  +[^ ]/ { print $1 }'); do
  for option in $(zorbit-convert help "$command" | sed -n 's/^  \(-[^ ].*\)/\1/p' | sed 's/  .*//' |
    grep -oE -- '(^|, )--?[a-zA-Z][a-z-]*' | sed 's/^, //'); do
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

# In an interactive bash, as a user types it: the line after Tab, for file
# names with a blank typed plain, escaped or in quotes (tab_in_bash.py).
if command -v python3 >/dev/null; then
  mkdir blanks
  touch "blanks/my hero.spr" "blanks/my hero.png"
  cat >bashrc <<EOF
PS1='PROMPT> '
PATH='$PATH'
. '$framework'
. '$script'
bind 'set enable-bracketed-paste off'
bind -x '"\C-t": printf "\nLINE=[%s]\n" "\$READLINE_LINE"'
EOF
  typed=() wanted=()
  while IFS='|' read -r line want; do
    typed+=("$line")
    wanted+=("$want")
  done <<'TABLE'
zorbit-convert export my|zorbit-convert export my\ hero.spr 
zorbit-convert export my\ h|zorbit-convert export my\ hero.spr 
zorbit-convert export "my h|zorbit-convert export "my hero.spr" 
zorbit-convert export 'my|zorbit-convert export 'my hero.spr' 
zorbit-convert export a.spr -o my|zorbit-convert export a.spr -o my\ hero.png 
TABLE
  if ! got=$(cd blanks && printf '%s\n' "${typed[@]}" | TERM=dumb python3 "$(dirname "$0")/tab_in_bash.py" ../bashrc); then
    echo "FAILED: the interactive bash: $got"
    failures=$((failures + 1))
  else
    mapfile -t lines <<<"$got"
    for i in "${!typed[@]}"; do
      if [ "${lines[i]-}" != "${wanted[i]}" ]; then
        echo "FAILED: in bash, \"${typed[i]}\" and Tab give \"${lines[i]-}\", not \"${wanted[i]}\""
        failures=$((failures + 1))
      fi
    done
  fi
else
  echo "python3 is missing: the interactive bash is not tried"
fi

[ "$failures" = 0 ] || exit 1
echo "PASSED: commands, options, option values, the files of each kind, names with blanks in bash"
