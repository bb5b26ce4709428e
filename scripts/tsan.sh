#!/usr/bin/env bash
# Builds the bus link's and the tools' tests under ThreadSanitizer in
# build-tsan/ and runs the tests whose code runs on more than one thread (the
# tune player and its audio callbacks, the auto-send scripts beside the
# tester). An argument replaces both default test filters.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vemo-ccache}"
export CCACHE_NOHASHDIR=1
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMO_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$root/build-tsan" --target buslink_tests tools_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# Repeat so that the races get many chances to show.
"$root/build-tsan/buslink/buslink_tests" --gtest_filter="${1:-TunePlayer*}" --gtest_repeat=20
"$root/build-tsan/tools/tools_tests" --gtest_filter="${1:-AutoSendTest*}" --gtest_repeat=5
