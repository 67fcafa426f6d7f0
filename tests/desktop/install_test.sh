#!/usr/bin/env bash
# What `cmake --install` lays out, checked as a desktop checks it: the three
# programs run; the desktop entry, the AppStream metainfo, the file types and
# the manual pages pass their own validators with nothing to say; every icon
# has the size its folder names; and the installed file types tell the
# editor's sprite and palette files by their content, whatever their name,
# and leave another program's .spr and .pal alone.
#   install_test.sh BUILD_DIRECTORY
set -u
build=$1
fail() {
  echo "FAILED: $*"
  exit 1
}
for tool in desktop-file-validate appstreamcli update-mime-database gio mandoc groff; do
  command -v "$tool" >/dev/null || {
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh test)"
    exit 77
  }
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null || fail "cmake --install failed"
share=$root/usr/share

for program in zorbit zorbit-convert zorbit-replay; do
  [ -x "$root/usr/bin/$program" ] || fail "bin/$program is not installed"
  "$root/usr/bin/$program" --version | grep -q "^$program [0-9]" ||
    fail "$program --version says \"$("$root/usr/bin/$program" --version 2>&1)\""
done

desktop=$share/applications/org.zorbit.Zorbit.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=zorbit --open %f' "$desktop" || fail "the desktop entry does not open with --open %f"

out=$(appstreamcli validate --no-net --explain "$share/metainfo/org.zorbit.Zorbit.metainfo.xml" 2>&1)
status=$?
[ "$status" = 0 ] || fail "appstreamcli: $out"
if grep -Eq '^(E|W):' <<<"$out"; then fail "appstreamcli: $out"; fi

for size in 16 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/org.zorbit.Zorbit.png
  [ -s "$icon" ] || fail "no ${size} pixel icon"
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon")
  [ "$got" = "${size}x${size}" ] || fail "the ${size} pixel icon is $got"
done
[ -s "$share/icons/hicolor/scalable/apps/org.zorbit.Zorbit.svg" ] || fail "no SVG icon"

for page in zorbit zorbit-convert zorbit-replay; do
  file=$share/man/man1/$page.1.gz
  [ -s "$file" ] || fail "no manual page $page(1)"
  out=$(mandoc -Tlint -W warning "$file" 2>&1) || fail "mandoc -Tlint $page.1: $out"
  [ -z "$out" ] || fail "mandoc -Tlint $page.1: $out"
  out=$(zcat "$file" | groff -ww -z -man 2>&1)
  [ -z "$out" ] || fail "groff -ww $page.1: $out"
done
zcat "$share/man/man1/zorbit-convert.1.gz" | grep -q -- '\\-\\-palette' ||
  fail "zorbit-convert(1) lacks the converter's options"
[ -s "$share/bash-completion/completions/zorbit-convert" ] || fail "no bash completion"

# The file types, as a desktop reads them once the package is installed.
out=$(XDG_DATA_DIRS="$share:/usr/share" update-mime-database "$share/mime" 2>&1) ||
  fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database: $out"
files=$root/files
mkdir "$files"
python3 - "$files" <<'PY'
import struct, sys
d = sys.argv[1]
def image(data):
    return b"\xfd" + struct.pack("<HHH", 0x9000, 0, len(data)) + data
frame = struct.pack("<HH", 20 * 8, 20) + bytes(400)
open(d + "/hero.spr", "wb").write(image(frame * 3))
open(d + "/wide64x64.spr", "wb").write(image(struct.pack("<HH", 64 * 8, 64) + bytes(4096)))
open(d + "/sheet-without-a-suffix", "wb").write(image(frame))
open(d + "/DEFAULT.PAL", "wb").write(image(bytes(1536)))
# Other programs' files of the same names: a RIFF palette, a text palette,
# a sprite of some other format.
open(d + "/riff.pal", "wb").write(b"RIFF" + struct.pack("<I", 1040) + b"PAL data" + bytes(1032))
open(d + "/jasc.pal", "w").write("JASC-PAL\n0100\n256\n" + "0 0 0\n" * 256)
open(d + "/other.spr", "wb").write(b"IDSP" + struct.pack("<I", 2) + bytes(200))
# Memory images that are no sheet: a width word that is no whole number of
# bytes, a frame too wide (width word 1024) or too tall (height 128).
def block(width_word, height):
    return image(struct.pack("<HH", width_word, height) + bytes(600))
open(d + "/odd-width.spr", "wb").write(block(163, 20))
open(d + "/too-wide.spr", "wb").write(block(1024, 20))
open(d + "/too-tall.spr", "wb").write(block(160, 128))
PY
type_of() {
  XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$root/none" \
    gio info -a standard::content-type "$files/$1" | sed -n 's/^ *standard::content-type: //p'
}
while read -r name want; do
  got=$(type_of "$name")
  case "$want" in
    !*) [ "$got" != "${want#!}" ] || fail "$name is taken for $got" ;;
    *) [ "$got" = "$want" ] || fail "$name is $got, not $want" ;;
  esac
done <<'TABLE'
hero.spr image/x-zorbit-sprite
wide64x64.spr image/x-zorbit-sprite
sheet-without-a-suffix image/x-zorbit-sprite
DEFAULT.PAL application/x-zorbit-palette
riff.pal !application/x-zorbit-palette
jasc.pal !application/x-zorbit-palette
other.spr !image/x-zorbit-sprite
odd-width.spr !image/x-zorbit-sprite
too-wide.spr !image/x-zorbit-sprite
too-tall.spr !image/x-zorbit-sprite
TABLE
echo "PASSED: programs, desktop entry, metainfo, icons, manual pages, completion and file types"
