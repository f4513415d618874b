#!/usr/bin/env bash
# Installs the build into a scratch prefix and moves the prefix elsewhere (the install must
# be relocatable), then builds a C++ consumer through find_package(rymcv) and a C99 consumer
# through pkg-config against it. Both run with an empty LD_LIBRARY_PATH and the linker gets
# no -rpath-link: the installed libraries must find each other through their own runtime path.
# LICENSE and NOTICE must be installed to share/doc/rymcv.
# Last, the README's own lines for a private prefix (install, pkg-config and a CMake project)
# run as they stand, on the README's first program, with HOME in the scratch directory.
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

# The installed headers are the public ones only: rymcore's test control stays in the tree.
inc=$prefix/include
[ -f "$inc/rymcv.h" ] && [ -f "$inc/rymcore.h" ] || { echo "installed headers missing"; exit 1; }
if grep -q rymcoreTest "$inc/rymcore.h" || [ -n "$(find "$prefix" -name 'rymcore_test*')" ]; then
  echo "the installed rymcore.h carries the test control"; exit 1
fi

# The licence and the copyright notice are installed with the library, as they stand.
for f in LICENSE NOTICE; do
  cmp -s "$src/../../$f" "$prefix/share/doc/rymcv/$f" || { echo "share/doc/rymcv/$f not installed"; exit 1; }
done

# The README's lines run as they stand: the install line in a checkout (here a folder whose
# build is this build), the pkg-config and CMake lines in the user's own folder, HOME in the
# scratch directory.
readme=$src/../../README.md
home=$work/home
mkdir -p "$home/rymcv" "$home/app"
ln -s "$(cd "$build" && pwd)" "$home/rymcv/build"
# block NAME: the lines between the README's install-test markers of that name.
block() { sed -n "/<!-- install-test: $1 begin/,/<!-- install-test: $1 end -->/p" "$readme" | sed '/^<!--/d; /^```/d'; }
block app.c >"$home/app/app.c"
block cmake >"$home/app/CMakeLists.txt"
grep -E '^    cmake --install build --prefix \$HOME/rym$' "$readme" | sed 's/^    //' >"$home/rymcv/install.sh"
sed -n '/<!-- install-test: begin/,/<!-- install-test: end -->/p' "$readme" | sed '/^<!--/d; s/^    //' >"$home/app/pkgconfig.sh"
block "cmake lines" | sed 's/^    //' >"$home/app/cmake.sh"
for f in rymcv/install.sh:1 app/pkgconfig.sh:3 app/cmake.sh:3 app/CMakeLists.txt:5; do
  [ "$(grep -c . "$home/${f%%:*}")" = "${f##*:}" ] || { echo "README's lines for ${f%%:*} not found"; cat "$home/${f%%:*}"; exit 1; }
done
(cd "$home/rymcv" && HOME=$home quiet bash -euo pipefail install.sh)
(cd "$home/app" && unset PKG_CONFIG_PATH && HOME=$home LD_LIBRARY_PATH= quiet bash -euo pipefail pkgconfig.sh)
(cd "$home/app" && unset PKG_CONFIG_PATH && HOME=$home LD_LIBRARY_PATH= quiet bash -euo pipefail cmake.sh)
echo "install check passed"
