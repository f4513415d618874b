#!/usr/bin/env bash
# Builds the library and runs the example programs on the bundled images; results go to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-example -G Ninja -DRYMCV_BUILD_TESTS=OFF -DRYMCV_BUILD_BENCH=OFF
cmake --build build-example -j "$(nproc)"
mkdir -p out
./build-example/examples/version_and_crop examples/data out
if [ -x build-example/examples/gaussian_filter ]; then
  ./build-example/examples/gaussian_filter examples/data out
fi
