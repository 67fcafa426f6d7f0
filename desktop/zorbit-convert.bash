# Bash completion for zorbit-convert: its commands, each command's options as
# its own help lists them (so that they are never out of date), and for an
# option or argument that takes a file, the files of the kinds it reads or
# writes.

# The options of one command, one a line: "OPTION PLACEHOLDER" (the
# placeholder empty for an option without a value). The help lists them in
# its left column, before two blanks, several on a line parted by commas
# ("-o, --output F", "--from A, --to B"); a short option before a long one
# takes the long one's value.
_zorbit_convert_options() {
  "$1" help "$2" 2>/dev/null | awk '
    /^  -/ {
      spec = substr($0, 3)
      sub(/  .*/, "", spec)
      n = split(spec, items, ", ")
      value = ""
      for (i = n; i >= 1; i--) {
        split(items[i], w, " ")
        if (w[2] != "" || w[1] !~ /^-[a-zA-Z]$/) value = w[2]
        print w[1], value
      }
    }'
}

# The file name extensions (as _filedir takes them, either case) that an
# option or a positional argument of command $1 takes, "*" for any file; $2
# is the option, or "" for a positional argument.
_zorbit_convert_files() {
  local command=$1 option=$2
  local palettes='pal|gpl|txt|hex|png'
  case "$option" in
    --palette | --palette-out) echo "$palettes" ;;
    --data) echo json ;;
    -o | --output)
      case "$command" in
        export) echo png ;;
        gif) echo gif ;;
        import) echo spr ;;
        *) echo '*' ;;
      esac
      ;;
    "")
      case "$command" in
        export | gif) echo spr ;;
        import) echo 'png|gif' ;;
        palette) echo "$palettes" ;;
        *) echo '*' ;;
      esac
      ;;
  esac
}

# Offers the files of the kinds _zorbit_convert_files gave, and directories.
_zorbit_convert_filedir() {
  if [ "$1" = '*' ]; then
    _filedir
  else
    _filedir "$1"
  fi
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
    while read -r name placeholder; do
      [ "$name" = "$prev" ] || continue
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
          [ -n "$kinds" ] && _zorbit_convert_filedir "$kinds"
          ;;
      esac
      return
    done <<<"$options"
  fi
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(cut -d ' ' -f 1 <<<"$options")" -- "$cur")
    return
  fi
  _zorbit_convert_filedir "$(_zorbit_convert_files "$command" "")"
}
complete -F _zorbit_convert zorbit-convert
