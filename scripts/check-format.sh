#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it
# (the style is the checked-in .clang-format). Every .cpp and .h under the
# tree counts, tracked by git or not; only the build trees (build*/, out/),
# git's own files and node_modules are left out.
#
#   scripts/check-format.sh [ROOT]   check the tree at ROOT (default: this one)
#   scripts/check-format.sh --self-test
#                                    plant a misformatted file in a scratch
#                                    tree and show that the check finds it,
#                                    and none in a build tree
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
format=$(command -v clang-format-14 || command -v clang-format) || {
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)"
  exit 1
}

# The C++ files under a tree, NUL-separated, in a stable order.
sources() {
  (cd "$1" && find . \( -path ./.git -o -path './build*' -o -path ./out -o -name node_modules \) \
    -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
}

check() {
  local root=$1 count
  count=$(sources "$root" | tr -cd '\0' | wc -c)
  if [ "$count" -eq 0 ]; then
    echo "Formatting: no C++ file under $root"
    return 1
  fi
  (cd "$root" && sources . | xargs -0 "$format" --dry-run -Werror) || return 1
  echo "Formatting: each of $count C++ files as clang-format leaves it"
}

self_test() {
  local tmp
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  cp "$here/.clang-format" "$tmp/"
  mkdir -p "$tmp/src/deep" "$tmp/build-x"
  printf 'int main() { return 0; }\n' >"$tmp/src/good.cpp"
  # Misformatted, and in no git repository: only a look at the files finds it.
  printf 'int  f( int x ){return x;}\n' >"$tmp/src/deep/bad.h"
  printf 'int  g( ){return 1;}\n' >"$tmp/build-x/generated.cpp"
  local out
  if out=$(check "$tmp" 2>&1); then
    echo "Format self-test: a misformatted file passed: $out"
    return 1
  fi
  if ! grep -q 'src/deep/bad.h' <<<"$out" || grep -q 'generated.cpp' <<<"$out"; then
    echo "Format self-test: expected src/deep/bad.h alone, got: $out"
    return 1
  fi
  rm "$tmp/src/deep/bad.h"
  if ! out=$(check "$tmp" 2>&1); then
    echo "Format self-test: a well-formatted tree failed: $out"
    return 1
  fi
  echo "Format self-test: the misformatted file was found, the build tree's left alone"
}

case "${1:-}" in
  --self-test) self_test ;;
  "") check "$here" ;;
  *) check "$(cd "$1" && pwd)" ;;
esac
