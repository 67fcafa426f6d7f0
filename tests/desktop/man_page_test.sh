#!/usr/bin/env bash
# The converter's manual page is made from its help text (convert_man.sh);
# whatever the help says must come out of the page as it was printed, even
# where roff would read it otherwise: a backslash, a line that begins with a
# dot or an apostrophe (a request), hyphens. A stand-in converter prints
# such a help; the page must pass mandoc's lint and show every line of it.
#   man_page_test.sh CONVERT_MAN_SH
set -u
for tool in mandoc col; do
  command -v "$tool" >/dev/null || {
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh test)"
    exit 77
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/help.txt" <<'EOF'
usage: stand-in COMMAND

Lines that roff would read as its own:
.TH A TITLE that is no request
'br an apostrophe first
a backslash C:\new\table and \fBno bold\fR, \\ two, \e, \" no comment
  --an-option X  with - and -- and ---
\
.
EOF
cat >"$work/converter" <<EOF
#!/bin/sh
if [ "\$1" = --help ]; then
  cat '$work/help.txt'
  printf '\n  tricky   a command whose help is the same\n'
else
  tail -n +3 '$work/help.txt'
fi
EOF
chmod +x "$work/converter"

fail() {
  echo "FAILED: $*"
  exit 1
}
bash "$1" "$work/converter" "$work/page.1" || fail "convert_man.sh failed"
out=$(mandoc -Tlint -W warning "$work/page.1" 2>&1) || fail "mandoc -Tlint: $out"
[ -z "$out" ] || fail "mandoc -Tlint: $out"
# The page as text, each line without its indent; every help line must be
# one of them, in the description and in the command's section.
mandoc -Tascii -O width=200 "$work/page.1" | col -bx | sed 's/^ *//' >"$work/page.txt"
while IFS= read -r line; do
  line=${line#"${line%%[! ]*}"}
  [ -z "$line" ] && continue
  count=$(grep -cxF -- "$line" "$work/page.txt")
  [ "$count" -ge 2 ] || fail "the page shows \"$line\" $count time(s), not in both places:
$(cat "$work/page.txt")"
done < <(tail -n +3 "$work/help.txt")
echo "PASSED: every line of the help, roff's own characters included, as it was printed"
