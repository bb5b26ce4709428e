#!/usr/bin/env bash
# Configures and builds the program, tests and benchmarks (Ninja, ccache) in
# build/, or in the folder VEMO_BUILD_DIR names; VEMO_BUILD_TARGET builds
# that target only. VEMO_FOR_TESTS=1 builds without debug information and
# at -O1 (the test runs of scripts/test.sh and test32.sh), which compiles
# about a third faster than the program's -O2 -g.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vemo-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_NOHASHDIR=1
dir="$root/${VEMO_BUILD_DIR:-build}"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${VEMO_FOR_TESTS:-}" = 1 ]; then
  flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG")
fi
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" ${VEMO_BUILD_TARGET:+--target "$VEMO_BUILD_TARGET"}
