#!/usr/bin/env bash
# Installs clang where it is missing (see setup-deps.sh), builds the libFuzzer targets of
# tests/fuzz with it (address and undefined-behaviour sanitizers) in the given directory
# (default: build-fuzz) and runs each one for RYMCV_FUZZ_SECONDS seconds (default 60) on one
# core. Fails on the first finding (a failed check, a sanitizer report, a leak, a unit that
# runs 300 s); the input that found it is left in <dir>/fuzz-artifacts/. Each target's corpus
# is kept in <dir>/fuzz-corpus/, so a later run goes on from it. RYMCV_JOBS sets the build's
# parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh --clang
dir=${1:-build-fuzz}
seconds=${RYMCV_FUZZ_SECONDS:-60}
jobs=${RYMCV_JOBS:-$(nproc)}
export CC=${RYMCV_FUZZ_CC:-clang} CXX=${RYMCV_FUZZ_CXX:-clang++}
scripts/configure.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRYMCV_BUILD_FUZZ=ON \
  -DRYMCV_BUILD_TESTS=OFF -DRYMCV_BUILD_BENCH=OFF -DRYMCV_BUILD_EXAMPLES=OFF
cmake --build "$dir" -j "$jobs" --target rymcv_fuzz

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dir/fuzz-artifacts"
shopt -s nullglob
targets=("$dir"/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets were built in $dir/tests/fuzz" >&2
  exit 1
fi
for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  mkdir -p "$dir/fuzz-corpus/$name"
  echo "== $name: ${seconds} s"
  "$exe" -max_total_time="$seconds" -timeout=300 -print_funcs=0 -print_final_stats=1 \
    -artifact_prefix="$dir/fuzz-artifacts/$name-" "$dir/fuzz-corpus/$name" 2>"$dir/fuzz-artifacts/$name.log" || {
    tail -n 60 "$dir/fuzz-artifacts/$name.log" >&2
    echo "fuzz.sh: $name found a fault; its input is in $dir/fuzz-artifacts/" >&2
    exit 1
  }
  grep -E "^stat::number_of_executed_units|^Done" "$dir/fuzz-artifacts/$name.log" || true
done
echo "fuzz.sh: every target ran ${seconds} s without a finding"
