#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (every library with the fuzzer's
# coverage; each target links the libraries its replay test links) and runs
# each for the given seconds (default 60), from its seed corpus in
# tests/fuzz/corpus/<name>.
# Prints runs, coverage, crashes and slow inputs per target; crash inputs
# (crashes, leaks, time-outs, memory) are kept in build-fuzz/crashes/, slow
# ones (libFuzzer's slow units, not faults) in build-fuzz/slow/. FUZZ_JOBS=n runs n targets at once (default 1);
# FUZZ_TARGETS="A B" picks targets by name. Exits non-zero on any crash.
# With --build it only builds every libFuzzer binary, fast (no sanitizers,
# -O0, in build-fuzz-check/), as CI does to prove they still link.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-60}"
build="$root/build-fuzz"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMO_SANITIZE=address,undefined)
if [ "$seconds" = --build ]; then
  build="$root/build-fuzz-check"
  flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O0 -DCMAKE_C_FLAGS_RELEASE=-O0)
fi

rt=$(clang -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)
if ! command -v clang++ >/dev/null || [ ! -f "$rt" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang
fi

export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vemo-ccache}"
export CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" -DVEMO_FUZZ=ON \
  -DVEMO_BUILD_TESTS=OFF -DVEMO_BUILD_BENCH=OFF >/dev/null
mapfile -t all < <(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9]*_fuzz\): .*/\1/p' | sort -u)
targets=()
for t in "${all[@]}"; do
  if [ -z "${FUZZ_TARGETS:-}" ] || [[ " $FUZZ_TARGETS " == *" ${t%_fuzz} "* ]]; then targets+=("$t"); fi
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets" >&2; exit 1; }
cmake --build "$build" --target "${targets[@]}"
if [ "$seconds" = --build ]; then
  echo "${#targets[@]} fuzz targets built"
  exit 0
fi

run_one() {
  local t=$1 name=${1%_fuzz} bin seeds work log
  bin=$(find "$build" -name "$t" -type f -perm -u+x | head -1)
  seeds=$(find "$root" -path "$build" -prune -o -type d -path "*/tests/fuzz/corpus/$name" -print | head -1)
  work="$build/corpus/$name"
  log="$build/logs/$name.log"
  mkdir -p "$work" "$build/crashes" "$build/logs"
  rm -f "$build/crashes/$name-"*
  # New inputs go to the work folder; the seeds stay as they are.
  "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$work" ${seeds:+"$seeds"} >"$log" 2>&1 || true
  # A slow unit is an input that took long, not a fault: kept apart, counted
  # on its own.
  mkdir -p "$build/slow"
  rm -f "$build/slow/$name-"*
  find "$build/crashes" -name "$name-slow-unit-*" -exec mv -t "$build/slow" {} +
  local runs cov crashes slow
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  crashes=$(find "$build/crashes" -name "$name-*" | wc -l)
  slow=$(find "$build/slow" -name "$name-*" | wc -l)
  printf '%-12s runs %10s  cov %6s  corpus %5s  crashes %s  slow %s\n' "$name" "${runs:-?}" \
    "${cov:-?}" "$(find "$work" -type f | wc -l)" "$crashes" "$slow"
}

jobs="${FUZZ_JOBS:-1}"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$t" &
done
wait
! compgen -G "$build/crashes/*" >/dev/null
