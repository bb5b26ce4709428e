#!/usr/bin/env bash
# Installs what is needed, builds everything with the test flags (see
# scripts/build.sh) in build-test/ and runs all tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
VEMO_FOR_TESTS=1 VEMO_BUILD_DIR=build-test "$root/scripts/build.sh"
cd "$root/build-test"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
