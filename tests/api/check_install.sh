#!/usr/bin/env bash
# Installs the build into a scratch prefix and moves the prefix elsewhere (the install must
# be relocatable), then builds a C++ consumer through find_package(rymcv) and a C99 consumer
# through pkg-config against it. Both run with an empty LD_LIBRARY_PATH and the linker gets
# no -rpath-link: the installed libraries must find each other through their own runtime path.
# Last, the README's own lines for a private prefix run as they stand, on the README's first
# program, with HOME in the scratch directory.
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

readme=$src/../../README.md
home=$work/home
mkdir -p "$home/app"
ln -s "$(cd "$build" && pwd)" "$home/app/build"
sed -n '/<!-- install-test: app.c begin -->/,/<!-- install-test: app.c end -->/p' "$readme" |
  sed '/^<!--/d; /^```/d' >"$home/app/app.c"
{
  grep -E '^    cmake --install build --prefix \$HOME/rym$' "$readme" | sed 's/^    //'
  sed -n '/<!-- install-test: begin/,/<!-- install-test: end -->/p' "$readme" | sed '/^<!--/d; s/^    //'
} >"$home/app/lines.sh"
[ "$(wc -l <"$home/app/lines.sh")" = 3 ] || { echo "README's install lines not found"; cat "$home/app/lines.sh"; exit 1; }
(cd "$home/app" && unset PKG_CONFIG_PATH && HOME=$home quiet bash -euo pipefail lines.sh)
LD_LIBRARY_PATH= "$home/app/a.out"
echo "install check passed"
