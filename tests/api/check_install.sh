#!/usr/bin/env bash
# Installs the build into a scratch prefix and moves the prefix elsewhere (the install must
# be relocatable), then builds a C++ consumer through find_package(rymcv) and a C99 consumer
# through pkg-config against it. Both run with an empty LD_LIBRARY_PATH and the linker gets
# no -rpath-link: the installed libraries must find each other through their own runtime path.
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Quiet steps, their output shown when they fail.
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log"; return 1; }; }
quiet cmake --install "$build" --prefix "$work/staged"
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
lib=$(dirname "$(find "$prefix" -name librymcv.so | head -n 1)")

quiet cmake -S "$src/consumer" -B "$work/cm" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$work/cm"
LD_LIBRARY_PATH= "$work/cm/consumer"

export PKG_CONFIG_PATH="$lib/pkgconfig"
cc -std=c99 -pedantic -Wall -Wextra -Werror -o "$work/pc" "$src/consumer/main.c" \
  $(pkg-config --cflags --libs rymcv) -Wl,-rpath,"$lib"
LD_LIBRARY_PATH= "$work/pc"
echo "install check passed"
