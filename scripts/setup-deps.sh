#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed.
#   scripts/setup-deps.sh            library and examples
#   scripts/setup-deps.sh --tests    also the test and benchmark frameworks
#   scripts/setup-deps.sh --clang    also clang and its sanitizer and libFuzzer runtimes
# As root it installs what is missing (apt-get update, then apt-get install -y); otherwise it
# stops with the one command to run. RYMCV_SKIP_SETUP=1 skips the check, for dependencies
# installed another way.
set -euo pipefail

pkgs=(cmake ninja-build g++ pkg-config libhwy-dev)
for arg in "$@"; do
  case "$arg" in
    --tests) pkgs+=(libgtest-dev libbenchmark-dev) ;;
    --clang) pkgs+=(clang libclang-rt-14-dev) ;;
    *) echo "setup-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

if [ "${RYMCV_SKIP_SETUP:-0}" = 1 ]; then
  exit 0
fi
if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup-deps: no dpkg on this machine; make sure ${pkgs[*]} (or their equivalents) are installed" >&2
  exit 0
fi

missing=()
for p in "${pkgs[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  echo "setup-deps: missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "setup-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
