#!/usr/bin/env bash
# The long fuzz run: every reader's fuzzer for FUZZ_RUNS executions
# (1,000,000 unless given), all six at once, the slower ones spread over
# several processes (libFuzzer's fork mode) when the machine has the cores;
# reports executions and time per target and fails on any fault.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cxx="$(find_clang)"
if [ -z "$cxx" ]; then
  echo "no clang++ that can build libFuzzer targets: run scripts/install-deps.sh test" >&2
  exit 1
fi
build_fuzzers "$cxx"
runs="${FUZZ_RUNS:-1000000}"

# Processes per target, by how slow one run of it is: 13 in all on a machine
# of 13 cores or more, one each below that.
more_options() {
  local share
  case "$1" in
    pcx_import) share=5 ;;
    copy_from) share=3 ;;
    sprite_file) share=2 ;;
    *) share=1 ;;
  esac
  if [ "$(nproc)" -ge 13 ] && [ "$share" -gt 1 ]; then echo "-fork=$share"; fi
}

echo "Fuzzing each reader for $runs executions with $cxx on $(nproc) cores"
start=$(date +%s)
status=0
run_all -runs="$runs" || status=$?
echo "Wall time: $(($(date +%s) - start)) s"
exit $status
