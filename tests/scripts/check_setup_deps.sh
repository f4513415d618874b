#!/usr/bin/env bash
# Runs scripts/setup-deps.sh against stand-ins for dpkg-query, id and apt-get, as on a machine
# where packages are missing: as root it installs exactly the missing ones, otherwise it names
# the one command to run and installs nothing.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
pkg=${!#}
for m in $FAKE_MISSING; do
  [ "$m" = "$pkg" ] && { echo "dpkg-query: no packages found matching $pkg" >&2; exit 1; }
done
printf 'install ok installed'
STUB
cat >"$work/bin/id" <<'STUB'
#!/usr/bin/env bash
echo "$FAKE_UID"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$APT_LOG"
STUB
chmod +x "$work/bin/"*
export APT_LOG=$work/apt.log

fail() { echo "FAIL: $*" >&2; exit 1; }
# run UID MISSING ARGS...: sets rc, out (stdout and stderr) and apt (the apt-get calls).
run() {
  local uid=$1 missing=$2
  shift 2
  : >"$APT_LOG"
  rc=0
  out=$(FAKE_UID=$uid FAKE_MISSING=$missing PATH="$work/bin:$PATH" bash "$script" "$@" 2>&1) || rc=$?
  apt=$(cat "$APT_LOG")
}

run 1000 ""  --tests
[ $rc = 0 ] && [ -z "$out" ] && [ -z "$apt" ] || fail "nothing missing: rc=$rc out='$out' apt='$apt'"

run 1000 "libhwy-dev pkg-config"
[ $rc != 0 ] || fail "non-root with missing packages succeeded"
[ "$out" = "setup-deps: missing packages; run: sudo apt-get install -y pkg-config libhwy-dev" ] ||
  fail "non-root message: '$out'"
[ -z "$apt" ] || fail "non-root ran apt-get: $apt"

run 0 "libhwy-dev libgtest-dev" --tests
[ $rc = 0 ] || fail "root install failed: $out"
[ "$apt" = "apt-get update -q
apt-get install -y -q --no-install-recommends libhwy-dev libgtest-dev" ] || fail "root apt-get calls: '$apt'"

# The test frameworks are needed only with --tests.
run 0 "libgtest-dev libbenchmark-dev"
[ $rc = 0 ] && [ -z "$apt" ] || fail "without --tests: rc=$rc apt='$apt'"

# --clang adds the compiler and its runtimes, with or without --tests.
run 1000 "clang libclang-rt-14-dev libgtest-dev" --tests --clang
[ "$out" = "setup-deps: missing packages; run: sudo apt-get install -y libgtest-dev clang libclang-rt-14-dev" ] ||
  fail "--tests --clang message: '$out'"
run 0 "libclang-rt-14-dev" --clang
[ "$apt" = "apt-get update -q
apt-get install -y -q --no-install-recommends libclang-rt-14-dev" ] || fail "--clang apt-get calls: '$apt'"

RYMCV_SKIP_SETUP=1 run 1000 "libhwy-dev"
[ $rc = 0 ] && [ -z "$apt" ] || fail "RYMCV_SKIP_SETUP=1: rc=$rc out='$out'"
echo "setup-deps check passed"
