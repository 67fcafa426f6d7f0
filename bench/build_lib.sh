# Shared start of the bench scripts: configures BUILD_DIR (default build/)
# for Release and builds the targets a script runs.
#   . bench/build_lib.sh NAME TARGET...   (NAME for the message on failure)
# Sets here and build.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
if ! cmake --build "$build" -j"$(nproc)" --target "${@:2}" >/dev/null; then
  echo "$1: cannot build ${*:2} (bench/ is configured only with Google Benchmark installed)" >&2
  exit 1
fi
