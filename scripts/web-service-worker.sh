#!/usr/bin/env bash
# Writes the page's service worker (FOLDER/sw.js) for the files in FOLDER:
# the build's name is a hash of every file's name and bytes, and the list of
# files to keep is every file there, so that each build gets a worker of its
# own and a set of files that belong together.
#   scripts/web-service-worker.sh FOLDER
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
page=$1
cd "$page"
rm -f sw.js
names=$(LC_ALL=C ls -A | LC_ALL=C sort)
build=$(for f in $names; do printf '%s\n' "$f"; cat "$f"; done | sha256sum | cut -c1-16)
list='["./"'
for f in $names; do list+=", \"$f\""; done
list+=']'
sed -e "s|@BUILD@|$build|" -e "s|@FILES@|$list|" "$here/src/platform/web/service_worker.js" >sw.js
