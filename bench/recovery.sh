#!/usr/bin/env bash
# What the recovery copy costs (recovery_driver: idle, steady drawing, a slow
# disk, the copy of each sheet size, each beside the run without the copy),
# then the long run: ROUNDS random sessions killed at random moments by
# SIGKILL, or ended cleanly, and judged after a restart (recovery_kills).
#   bench/recovery.sh [ROUNDS] [SEED]
# Prints one line per figure: "recovery NAME VALUE UNIT", then the long
# run's summary; exits 1 when a round failed.
set -u
. "$(dirname "$0")/build_lib.sh" recovery recovery_driver recovery_kills
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/recovery_driver" "$dir/costs" | sed 's/^/recovery /'
"$build/bench/recovery_kills" "$dir/kills" "${1:-200}" "${2:-1}"
