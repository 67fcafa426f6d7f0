# Shared by run_short.sh and run_long.sh (sourced, not run): finds clang,
# builds the fuzzers into build-fuzz/, and runs one of them on its seeds.
fuzz_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$fuzz_dir")"
build="$root/build-fuzz"
all_targets=(sprite_file copy_from pcx_import palette_file config_file replay_script convert_inputs)
# FUZZ_TARGETS="sprite_file copy_from" runs only those.
read -r -a targets <<<"${FUZZ_TARGETS:-${all_targets[*]}}"

# Prints the clang++ to use, or nothing when there is none that can link a
# libFuzzer target (clang-14 and libclang-rt-14-dev on Debian).
find_clang() {
  local cxx probe
  for cxx in clang++-14 clang++; do
    command -v "$cxx" >/dev/null || continue
    probe="$(mktemp -d)"
    printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
      'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' \
      >"$probe/probe.cpp"
    if "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
      rm -rf "$probe"
      echo "$cxx"
      return
    fi
    rm -rf "$probe"
  done
}

build_fuzzers() {
  local cxx="$1" cc="${1/clang++/clang}"
  cmake -S "$root" -B "$build" -DZORBIT_FUZZ=ON -DZORBIT_WITH_SDL=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "${all_targets[@]/%/_fuzzer}" >/dev/null
}

# The folders a target's seeds come from: the sprite-file readers share
# theirs, and the PCX importer also takes the pictures of tests/fixtures/.
seed_folders() {
  case "$1" in
    copy_from) echo "$fuzz_dir/corpus/sprite_file" ;;
    pcx_import) echo "$fuzz_dir/corpus/pcx_import $root/tests/fixtures" ;;
    *) echo "$fuzz_dir/corpus/$1" ;;
  esac
}

# Options of one target: inputs as long as the format's real files, and
# memory counted. A sprite file can hold 65,542 bytes (only a file of some
# 50,000 has more frames than a sheet has cells); a PCX picture of 320 x 200
# or a PNG of a whole sheet is 64 KB and more; a configuration is one short
# line, given 8 KB and more; a palette file is 1,543 bytes. No run may use
# more than 512 MB, nor take more than 64 MB in one allocation. A script that
# sources this file may add its own by defining more_options NAME.
target_options() {
  case "$1" in
    sprite_file | copy_from) echo "-max_len=65542" ;;
    pcx_import | convert_inputs) echo "-max_len=131072" ;;
    config_file | replay_script) echo "-max_len=16384" ;;
    palette_file) echo "-max_len=4096" ;;
  esac
  echo "-rss_limit_mb=512 -malloc_limit_mb=64"
  if declare -F more_options >/dev/null; then more_options "$1"; fi
}

# The sanitizer holds freed blocks back (its quarantine, to catch a use after
# free) up to 256 MB unless told, and its allocator keeps the pages of each
# size of block it has held: that alone took a target past 512 MB while its
# live heap was 24 MB. A run of a seed allocates at most 9 MB in all (a PCX
# run, which imports three times; the others 0.1 to 1.5 MB), so a quarantine
# of 16 MB still holds every block a run frees until its end; with it, and
# unused pages handed back every second, the limit counts the program rather
# than the sanitizer. Options given in ASAN_OPTIONS come after these and win.
export ASAN_OPTIONS="quarantine_size_mb=16:allocator_release_to_os_interval_ms=1000${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# run_target NAME LIBFUZZER-OPTIONS...: runs the fuzzer with a working corpus
# of its own in build-fuzz/corpus/NAME (the seeds are only read), writes its
# output to build-fuzz/logs/NAME.log and a failing input to
# build-fuzz/findings/NAME/. The status is the fuzzer's.
run_target() {
  local name="$1"
  shift
  rm -rf "$build/findings/$name"
  mkdir -p "$build/corpus/$name" "$build/findings/$name" "$build/logs"
  # shellcheck disable=SC2046
  "$build/fuzz/${name}_fuzzer" "$@" $(target_options "$name") -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name/" "$build/corpus/$name" $(seed_folders "$name") \
    >"$build/logs/$name.log" 2>&1
}

# One line of figures from a finished run's log: executions and seconds, as
# a single process or a fork-mode run reports them, and the peak resident
# size a single process reports (fork mode's jobs do not report theirs).
summary() {
  local log="$build/logs/$1.log" runs seconds rss
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  [ -n "$runs" ] || runs="$(grep -o 'fuzzed for [0-9]* iterations' "$log" | grep -o '[0-9]*' || true)"
  seconds="$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o '[0-9]* second' |
    grep -o '[0-9]*' || true)"
  [ -n "$seconds" ] || seconds="$(grep -o 'exiting: [0-9]* time: [0-9]*s' "$log" |
    grep -o '[0-9]*s$' | tr -d s || true)"
  rss="$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  printf '%-14s %10s executions in %6s s, peak %4s MB\n' "$1" "${runs:-?}" "${seconds:-?}" \
    "${rss:-?}"
}

# Runs every target in parallel with the options given and reports each;
# fails when any of them found a fault.
run_all() {
  local pids=() failed=() i
  for name in "${targets[@]}"; do
    run_target "$name" "$@" &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    if ! wait "${pids[$i]}"; then failed+=("${targets[$i]}"); fi
    summary "${targets[$i]}"
  done
  if [ ${#failed[@]} -gt 0 ]; then
    for name in "${failed[@]}"; do
      echo "FAULT in $name: see $build/logs/$name.log; the input is in $build/findings/$name/" >&2
      grep -m3 -E 'ERROR|fuzz harness|SUMMARY' "$build/logs/$name.log" >&2 || true
    done
    echo "Fix it, and keep the input in fuzz/regressions/<target>/ (tests/fuzz replays it)." >&2
    return 1
  fi
}
