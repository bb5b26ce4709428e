#!/usr/bin/env bash
# Installs what is needed, builds everything and runs all tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The test build has a folder of its own, so that build/ keeps the program
# as run-demo.sh builds it.
VEMO_FOR_TESTS=1 VEMO_BUILD_DIR=build-test "$root/scripts/build.sh"
cd "$root/build-test"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
