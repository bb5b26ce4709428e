#!/usr/bin/env bash
# Builds the 32-bit model tests with the test flags (scripts/build.sh) and runs
# them, as CI does; with --all it builds the program and every test and runs
# them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --i386
export VEMO_FOR_TESTS=1 VEMO_BUILD_DIR=build32-test
labels=(-L model)
if [ "${1:-}" = "--all" ]; then
  labels=()
  "$root/scripts/build32.sh"
else
  VEMO_BUILD_TARGET=vemo_model_tests "$root/scripts/build32.sh"
fi
cd "$root/$VEMO_BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "${labels[@]}"
