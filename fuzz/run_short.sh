#!/usr/bin/env bash
# The short fuzz run of the test command: every reader's fuzzer for 30
# seconds (FUZZ_SECONDS to change it), all seven at once; fails on any fault.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cxx="$(find_clang)"
if [ -z "$cxx" ]; then
  echo "SKIPPED the fuzz run: no clang++ that can build libFuzzer targets" \
    "(scripts/install-deps.sh test installs clang and libclang-rt-14-dev)"
  exit 0
fi
echo "Building the fuzzers with $cxx in $build"
build_fuzzers "$cxx"
seconds="${FUZZ_SECONDS:-30}"
echo "Fuzzing each reader for $seconds s"
run_all -max_total_time="$seconds"
