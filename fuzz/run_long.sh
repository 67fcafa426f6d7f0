#!/usr/bin/env bash
# The long fuzz run: every reader's fuzzer for FUZZ_RUNS executions
# (1,000,000 unless given), all six at once; reports executions and time per
# target and fails on any fault.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cxx="$(find_clang)"
if [ -z "$cxx" ]; then
  echo "no clang++ that can build libFuzzer targets: run scripts/install-deps.sh" >&2
  exit 1
fi
build_fuzzers "$cxx"
runs="${FUZZ_RUNS:-1000000}"
echo "Fuzzing each reader for $runs executions with $cxx on $(nproc) cores"
start=$(date +%s)
status=0
run_all -runs="$runs" || status=$?
echo "Wall time: $(( $(date +%s) - start )) s"
for name in "${targets[@]}"; do
  printf '%-14s %s\n' "$name" "$(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' \
    "$build/logs/$name.log" || echo 'did not finish its runs')"
done
exit $status
