#!/usr/bin/env bash
# The long fuzz run: every reader's fuzzer for FUZZ_RUNS executions
# (1,000,000 unless given) or, with FUZZ_SECONDS, for that long; all seven at
# once, the slower ones spread over several processes (libFuzzer's fork mode)
# when the machine has the cores and FUZZ_FORK is not 0; reports executions,
# time and peak memory per target and fails on any fault.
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
  if [ "${FUZZ_FORK:-1}" != 0 ] && [ "$(nproc)" -ge 13 ] && [ "$share" -gt 1 ]; then
    echo "-fork=$share"
  fi
}

if [ -n "${FUZZ_SECONDS:-}" ]; then
  limit="-max_total_time=$FUZZ_SECONDS"
  echo "Fuzzing each reader for $FUZZ_SECONDS s with $cxx on $(nproc) cores"
else
  limit="-runs=$runs"
  echo "Fuzzing each reader for $runs executions with $cxx on $(nproc) cores"
fi
start=$(date +%s)
status=0
run_all "$limit" || status=$?
echo "Wall time: $(($(date +%s) - start)) s"
exit $status
