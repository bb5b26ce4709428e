#!/usr/bin/env bash
# Configures and builds the program, tests and benchmarks (Ninja, ccache) in
# build/, or in the folder VEMO_BUILD_DIR names; VEMO_BUILD_TARGET builds
# that target only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vemo-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_NOHASHDIR=1
dir="$root/${VEMO_BUILD_DIR:-build}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" ${VEMO_BUILD_TARGET:+--target "$VEMO_BUILD_TARGET"}
