#!/usr/bin/env bash
# Runs the whole test suite many times at once, to show the tests that fail
# by chance: two suites side by side, each in its own build folder
# (build-stress-a/, build-stress-b/, built with the test flags), each with
# twice as many jobs as there are cores and every test repeated until it
# fails (--repeat until-fail:3). Both suites share one fresh temporary folder,
# so tests that write to the same place meet; whatever is left in it
# afterwards is listed. ROUNDS=n repeats that n times (default 2);
# STRESS_JOBS=n sets the jobs of each suite. Prints the failures of each run
# and exits non-zero on any failure or leftover.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds="${ROUNDS:-2}"
jobs="${STRESS_JOBS:-$((2 * $(nproc)))}"
start=$(date +%s)

for b in a b; do
  VEMO_FOR_TESTS=1 VEMO_BUILD_DIR="build-stress-$b" "$root/scripts/build.sh"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vemo-stress-XXXXXX")
logs="$root/build-stress-a/stress-logs"
rm -rf "$logs"
mkdir -p "$logs"
failures=0
runs=0
for ((r = 1; r <= rounds; r++)); do
  for b in a b; do
    (cd "$root/build-stress-$b" &&
      TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --repeat until-fail:3 \
        --output-on-failure >"$logs/round$r-$b.log" 2>&1) &
  done
  wait || true
  for b in a b; do
    log="$logs/round$r-$b.log"
    failed=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -cE '^\s+[0-9]+ - ' || true)
    total=$(sed -n 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\).*/\1/p' "$log")
    printf 'round %d suite %s: %s tests, %d failed\n' "$r" "$b" "${total:-?}" "$failed"
    sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ' || true
    failures=$((failures + failed))
    runs=$((runs + 1))
  done
done

left=$(find "$tmp" -mindepth 1 -maxdepth 1 ! -name 'runtime-*' | wc -l)
if [ "$left" -gt 0 ]; then
  echo "left in the temporary folder:"
  find "$tmp" -mindepth 1 -maxdepth 1 ! -name 'runtime-*' | sed "s|^$tmp/|  |"
fi
rm -rf "$tmp"
echo "stress-tests.sh: $runs suite runs of up to 3 repeats each, $failures failures," \
  "$left leftovers, $(($(date +%s) - start)) s (logs in $logs)"
[ "$failures" -eq 0 ] && [ "$left" -eq 0 ]
