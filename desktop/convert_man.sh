#!/usr/bin/env bash
# Writes the manual page of zorbit-convert from the converter's own help, so
# that the page says what the program does, option for option:
#   convert_man.sh ZORBIT-CONVERT OUT.1
set -euo pipefail
convert=$1
out=$2

# Help text as roff: set as it is printed (no fill, no hyphenation), with
# backslashes and the characters that start a request made literal.
as_roff() {
  sed -e 's/\\/\\e/g' -e 's/^\([.'"'"']\)/\\\&\1/' -e 's/-/\\-/g'
}

commands=$("$convert" --help | awk '/^  [a-z]+  +[^ ]/ { print $1 }')
{
  echo '.TH ZORBIT\-CONVERT 1 2027-01-02 "Zorbit 2.0" "User Commands"'
  echo '.SH NAME'
  echo 'zorbit\-convert \- turn Zorbit sprite sheets and palettes into PNG, GIF and back'
  echo '.SH SYNOPSIS'
  echo '.B zorbit\-convert'
  echo '.I COMMAND'
  echo '.RI [ ARGUMENTS ...]'
  echo '.br'
  echo '.B zorbit\-convert help'
  echo '.I COMMAND'
  echo '.SH DESCRIPTION'
  echo '.nf'
  "$convert" --help | tail -n +3 | as_roff
  echo '.fi'
  echo '.SH COMMANDS'
  for c in $commands; do
    echo ".SS $c"
    echo '.nf'
    "$convert" help "$c" | as_roff
    echo '.fi'
  done
  echo '.SH SEE ALSO'
  echo '.BR zorbit (1),'
  echo '.BR zorbit\-replay (1)'
} >"$out"
