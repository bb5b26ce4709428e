#!/usr/bin/env bash
# Configures and builds the program, tests and benchmarks (Ninja, ccache) in
# build/, or in the folder VEMO_BUILD_DIR names; VEMO_BUILD_TARGET builds
# that target only. VEMO_FOR_TESTS=1 is the build the test runs take
# (scripts/test.sh and test32.sh), made to compile fast from a cold cache:
# -O1 without debug information, the tests' own code at -O0, and no
# benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vemo-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_NOHASHDIR=1
dir="$root/${VEMO_BUILD_DIR:-build}"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${VEMO_FOR_TESTS:-}" = 1 ]; then
  flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG"
         -DVEMO_TEST_OPT=-O0 -DVEMO_BUILD_BENCH=OFF)
fi
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" ${VEMO_BUILD_TARGET:+--target "$VEMO_BUILD_TARGET"}
