#!/usr/bin/env bash
# Configures and builds the 32-bit x86 program zezorirudivi32, its tests and
# benchmarks in build32/, or the folder VEMO_BUILD_DIR names (needs the packages of scripts/install-deps.sh --i386).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Some kernels (virtual machines among them) cannot execute 32-bit code; the
# tests then run under qemu's user-mode emulator.
emulator=()
probe=$(mktemp -d)
echo 'int main(void) { return 0; }' >"$probe/p.c"
if gcc -m32 "$probe/p.c" -o "$probe/p" 2>/dev/null && ! "$probe/p" 2>/dev/null; then
  emulator=(-DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v qemu-i386)")
fi
rm -rf "$probe"
VEMO_BUILD_DIR="${VEMO_BUILD_DIR:-build32}" exec "$root/scripts/build.sh" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i386.cmake" "${emulator[@]}" "$@"
