#!/usr/bin/env bash
# Installs what the build needs (see setup-deps.sh), builds the library, its tests and
# benchmarks in the given directory and runs every test. Options after the directory go to
# CMake. The default directory is build, the one scripts/example.sh uses.
# RYMCV_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer instead
# (default directory build-sanitize), float-to-integer conversions out of range included (GCC and
# clang both check them with -fsanitize=float-cast-overflow) and only the vector targets this
# machine runs (RYMCV_HOST_TARGETS). RYMCV_JOBS sets the parallel jobs (default: the cores this
# process may use, so `taskset -c 0-7` means 8).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh --tests
sanitize=${RYMCV_SANITIZE:-0}
if [ $# -gt 0 ]; then
  dir=$1
  shift
elif [ "$sanitize" = 1 ]; then
  dir=build-sanitize
else
  dir=build
fi
jobs=${RYMCV_JOBS:-$(nproc)}
extra=()
if [ "$sanitize" = 1 ]; then
  flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
  # -O1 and line tables only: a third of the compile time and object size of -O2 -g, and the
  # reports still name file and line. Only the vector targets this machine runs are compiled.
  extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags"
         "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
         "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" -DRYMCV_BUILD_BENCH=OFF
         -DRYMCV_HOST_TARGETS=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  extra=(-DRYMCV_BUILD_BENCH=ON)
fi
scripts/configure.sh "$dir" -DRYMCV_BUILD_TESTS=ON "${extra[@]}" "$@"
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900
