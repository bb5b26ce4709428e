#!/usr/bin/env bash
# Start-up to the main window shown, all landed forms created, against a bare
# Qt program showing one empty window, in the same run. Prints both means and
# their ratio. Usage: bench/startup.sh [build dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "$root/data"
mean_ms() {
  local total=0 t0 t1
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    total=$((total + t1 - t0))
  done
  echo $((total / runs / 1000000))
}
"$build/bench/bare_window" >/dev/null 2>&1  # warm the file cache
bare=$(mean_ms "$build/bench/bare_window")
prog=$(VEMO_QUIT_WHEN_SHOWN=1 VEMO_SIM=sim/demo.ini mean_ms "$build/mainwindow/konfigurator")
echo "bare Qt window: ${bare} ms, konfigurator: ${prog} ms, ratio: $(awk "BEGIN{printf \"%.2f\", $prog/($bare>0?$bare:1)}")"
