#!/usr/bin/env bash
# Builds the 32-bit program and runs its tests: the model tests by default,
# every test with --all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build32.sh"
cd "$root/build32"
labels=(-L model)
[ "${1:-}" = "--all" ] && labels=()
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "${labels[@]}"
