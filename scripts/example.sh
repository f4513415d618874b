#!/usr/bin/env bash
# Installs what the build needs (see setup-deps.sh), builds the library and the example
# programs in the given directory (default: build) and runs them on the bundled images;
# results go to out/. A new directory is configured without tests and benchmarks;
# scripts/test.sh adds them to the same directory later and reuses the library's objects.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
dir=${1:-build}
new=()
if [ ! -f "$dir/CMakeCache.txt" ]; then
  new=(-DRYMCV_BUILD_TESTS=OFF -DRYMCV_BUILD_BENCH=OFF)
fi
scripts/configure.sh "$dir" "${new[@]}"
cmake --build "$dir" -j "${RYMCV_JOBS:-$(nproc)}" --target version_and_crop gaussian_filter edges_and_segments banded_filter \
  track_points undistort_camera
mkdir -p out
"$dir/examples/version_and_crop" examples/data out
"$dir/examples/gaussian_filter" examples/data out
"$dir/examples/edges_and_segments" examples/data out
"$dir/examples/banded_filter" examples/data
"$dir/examples/track_points" examples/data out
"$dir/examples/undistort_camera" examples/data out
