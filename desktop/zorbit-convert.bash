# Bash completion for zorbit-convert: its commands, each command's options as
# its own help lists them (so that they are never out of date), and for an
# option or argument that takes a file, the files of the kinds it reads or
# writes.

# The options of one command, one a line: "OPTION PLACEHOLDER" (the
# placeholder empty for an option without a value).
_zorbit_convert_options() {
  "$1" help "$2" 2>/dev/null |
    sed -n -E 's/^  (-[a-zA-Z], )?(--[a-z-]+)( ([^ ]+))?( .*)?$/\2 \4/p'
}

# The file name patterns (extglob) that an option or a positional argument of
# command $1 takes; $2 is the option, or "" for a positional argument.
_zorbit_convert_files() {
  local command=$1 option=$2
  local palettes='@(pal|PAL|gpl|GPL|txt|TXT|hex|HEX|png|PNG)'
  case "$option" in
    --palette | --palette-out) echo "$palettes" ;;
    --data) echo '@(json|JSON)' ;;
    -o | --output)
      case "$command" in
        export) echo '@(png|PNG)' ;;
        gif) echo '@(gif|GIF)' ;;
        import) echo '@(spr|SPR)' ;;
        *) echo '*' ;;
      esac
      ;;
    "")
      case "$command" in
        export | gif) echo '@(spr|SPR)' ;;
        import) echo '@(png|PNG|gif|GIF)' ;;
        palette) echo "$palettes" ;;
        *) echo '*' ;;
      esac
      ;;
  esac
}

_zorbit_convert() {
  local cur prev words cword
  _init_completion || return

  local program=${words[0]}
  local commands
  commands=$("$program" --help 2>/dev/null | awk '/^  [a-z]+  +[^ ]/ { print $1 }')
  if [ "$cword" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands help --help --version -V" -- "$cur")
    return
  fi
  local command=${words[1]}
  if [ "$command" = help ]; then
    [ "$cword" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    return
  fi

  local options line name placeholder
  options=$(_zorbit_convert_options "$program" "$command")
  # The value of the option before the word being completed.
  if [[ $prev == -* ]]; then
    local wanted=$prev
    [ "$prev" = -o ] && wanted=--output
    while read -r name placeholder; do
      [ "$name" = "$wanted" ] || continue
      [ -n "$placeholder" ] || break
      case "$placeholder" in
        FORM) mapfile -t COMPREPLY < <(compgen -W "json-hash json-array" -- "$cur") ;;
        FORMAT)
          line=$("$program" help "$command" 2>/dev/null | grep -o -- "$name [a-z|]*" | head -n 1)
          mapfile -t COMPREPLY < <(compgen -W "$(echo "${line#* }" | tr '|' ' ')" -- "$cur")
          ;;
        *)
          local kinds
          kinds=$(_zorbit_convert_files "$command" "$name")
          [ -n "$kinds" ] && _filedir "$kinds"
          ;;
      esac
      return
    done <<<"$options"
  fi
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(cut -d ' ' -f 1 <<<"$options") -o" -- "$cur")
    return
  fi
  _filedir "$(_zorbit_convert_files "$command" "")"
}
complete -F _zorbit_convert zorbit-convert
