#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the tests (all, or those matching the optional pattern).
# Leaks are reported, except those of the system audio libraries listed in
# scripts/lsan.supp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vemo-ccache}"
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVEMO_SANITIZE=address,undefined -DVEMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-asan"
cd "$root/build-asan"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${CTEST_JOBS:-$(nproc)}" \
  ${1:+-R "$1"} || status=$?
echo "sanitize.sh: $(($(date +%s) - start)) s"
exit $status
