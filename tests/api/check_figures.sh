#!/usr/bin/env bash
# The README's figures hold for this build: the disk of a test build (with benchmarks) is the
# figure of its row within a factor of 1.5 either way. Other rows (times, the sanitizer and
# fuzz builds of CONTRIBUTING.md) are measured by hand on a fresh clone.
set -euo pipefail
build=$1
readme=$2
row=$(sed -n '/<!-- figures: begin/,/<!-- figures: end -->/p' "$readme" | grep -F '`scripts/test.sh`' || true)
stated=$(printf '%s\n' "$row" | sed -n 's/.*| \([0-9.]*\) GB in `build` |.*/\1/p')
[ -n "$stated" ] || { echo "README: no disk figure for scripts/test.sh"; exit 1; }
if [ ! -d "$build/bench" ]; then
  echo "no benchmarks in this build: its size is not the README's row"
  exit 0
fi
bytes=$(du -sb "$build" | cut -f1)
awk -v b="$bytes" -v s="$stated" 'BEGIN {
  gb = b / 1e9; printf "build: %.2f GB, README: %s GB\n", gb, s
  exit !(gb <= s * 1.5 && gb >= s / 1.5)
}' || { echo "the README's disk figure for scripts/test.sh no longer holds"; exit 1; }
