#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds a consumer with find_package and
# one with pkg-config against it, and runs both.
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
lib=$(find "$work/prefix" -name librymcv.so -printf '%h\n' | head -n 1)
cmake -S "$src/consumer" -B "$work/cm" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cm" >/dev/null
LD_LIBRARY_PATH="$lib" "$work/cm/consumer"
if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH="$lib/pkgconfig"
  cc -o "$work/pc" "$src/consumer/main.c" $(pkg-config --cflags --libs rymcv) -Wl,-rpath-link,"$lib"
  LD_LIBRARY_PATH="$lib" "$work/pc"
fi
echo "install check passed"
