#!/usr/bin/env bash
# The Debian package as built by scripts/build-deb.sh: it depends on the
# libraries the programs link, holds the files a Debian package must, and its
# programs run from where it puts them.
#   deb_test.sh PACKAGE.deb
set -u
deb=$1
fail() {
  echo "FAILED: $*"
  exit 1
}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root" || fail "dpkg -x $deb"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng16 libgif; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
for file in usr/share/doc/zorbit/copyright usr/share/doc/zorbit/changelog.gz \
  usr/share/applications/org.zorbit.Zorbit.desktop usr/share/man/man1/zorbit.1.gz; do
  [ -s "$root/$file" ] || fail "the package has no $file"
done
for program in zorbit zorbit-convert zorbit-replay; do
  out=$("$root/usr/bin/$program" --version 2>&1) || fail "$program --version: $out"
  grep -q "^$program [0-9]" <<<"$out" || fail "$program --version says \"$out\""
done
echo "PASSED: $(basename "$deb"): dependencies, files and the installed programs' --version"
