#!/usr/bin/env bash
# Installs clang where it is missing (see setup-deps.sh), builds the libFuzzer targets of
# tests/fuzz with it (address and undefined-behaviour sanitizers) in the given directory
# (default: build-fuzz) and runs each one for RYMCV_FUZZ_SECONDS seconds (default 60, the one
# place that sets it), as many side by side as there are cores (RYMCV_FUZZ_JOBS sets another
# count). Fails on any finding (a failed check, a sanitizer report, a leak, a unit that runs
# 300 s); the input that found it is left in <dir>/fuzz-artifacts/. Each target's corpus is
# kept in <dir>/fuzz-corpus/, so a later run goes on from it. Each run also counts the calls of
# every export (in <dir>/fuzz-calls/), and the script fails when an export was executed by no
# run (the fuzz_exports_covered test). RYMCV_JOBS sets the build's parallel jobs (default: the
# cores this process may use; the runners default to the same count).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh --clang
dir=${1:-build-fuzz}
seconds=${RYMCV_FUZZ_SECONDS:-60}
jobs=${RYMCV_JOBS:-$(nproc)}
runners=${RYMCV_FUZZ_JOBS:-$(nproc)}
export CC=${RYMCV_FUZZ_CC:-clang} CXX=${RYMCV_FUZZ_CXX:-clang++}
# -O1 with line tables, as libFuzzer advises, and only the vector targets this machine runs.
scripts/configure.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRYMCV_BUILD_FUZZ=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DRYMCV_HOST_TARGETS=ON -DRYMCV_BUILD_TESTS=OFF -DRYMCV_BUILD_BENCH=OFF -DRYMCV_BUILD_EXAMPLES=OFF
cmake --build "$dir" -j "$jobs" --target rymcv_fuzz

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dir/fuzz-artifacts" "$dir/fuzz-calls"
rm -f "$dir"/fuzz-calls/*.txt
shopt -s nullglob
targets=("$dir"/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets were built in $dir/tests/fuzz" >&2
  exit 1
fi

# One target's run; its exit status says whether it found anything.
run_one() {
  local exe=$1 name
  name=$(basename "$exe")
  mkdir -p "$dir/fuzz-corpus/$name"
  RYMCV_FUZZ_CALLS="$dir/fuzz-calls/$name.txt" "$exe" -max_total_time="$seconds" -timeout=300 -print_funcs=0 -print_final_stats=1 \
    -artifact_prefix="$dir/fuzz-artifacts/$name-" "$dir/fuzz-corpus/$name" \
    >"$dir/fuzz-artifacts/$name.log" 2>&1
}

echo "fuzz.sh: ${#targets[@]} targets, ${seconds} s each, ${runners} at a time"
declare -A pid_name=()
failed=()
reap() {
  local pid
  for pid in "${!pid_name[@]}"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || failed+=("${pid_name[$pid]}")
      unset "pid_name[$pid]"
    fi
  done
}
for exe in "${targets[@]}"; do
  while [ ${#pid_name[@]} -ge "$runners" ]; do
    sleep 1
    reap
  done
  run_one "$exe" &
  pid_name[$!]=$(basename "$exe")
done
while [ ${#pid_name[@]} -gt 0 ]; do
  sleep 1
  reap
done

for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  echo "== $name: $(grep -E "^stat::number_of_executed_units" "$dir/fuzz-artifacts/$name.log" || echo "no stats")"
done
if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo "---- $name" >&2
    tail -n 60 "$dir/fuzz-artifacts/$name.log" >&2
  done
  echo "fuzz.sh: ${failed[*]} found a fault; the inputs are in $dir/fuzz-artifacts/" >&2
  exit 1
fi
echo "fuzz.sh: every target ran ${seconds} s without a finding"
ctest --test-dir "$dir" -R '^fuzz_exports_covered$' --output-on-failure
