#!/bin/bash
# The long run of the kept listing's churn harness: a kept directory listing
# compared with one read afresh while another process churns the directory,
# at sizes the test command does not reach. Run by hand after a build:
#   scripts/listing-churn.sh [BUILD_DIR] [ROUNDS]
# Prints how many rounds ran clean at each size; exits 1 if any did not.
set -u
build=${1:-build}
rounds=${2:-30}
status=0
for files in 20000 100000; do
  ZORBIT_CHURN_FILES=$files ZORBIT_CHURN_ROUNDS=$rounds \
    "$build/tests/zorbit_tests" --gtest_filter='ListingChurn.*' --gtest_brief=1 | grep -E 'clean|Failure|round' || true
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
exit $status
