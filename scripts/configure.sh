#!/usr/bin/env bash
# Configures build directory $1 with the CMake options that follow. A new directory gets
# Ninja, and ccache where it is installed; an existing one keeps its generator and cache.
# RYMCV_WERROR=1 (or 0) turns compiler warnings in the project's own code into errors (or not).
set -euo pipefail
dir=$1
shift
args=()
if [ ! -f "$dir/CMakeCache.txt" ]; then
  args+=(-G Ninja)
  if command -v ccache >/dev/null 2>&1; then
    args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
fi
if [ -n "${RYMCV_WERROR:-}" ]; then
  args+=("-DRYMCV_WERROR=$RYMCV_WERROR")
fi
cmake -S . -B "$dir" "${args[@]}" "$@"
