#!/usr/bin/env bash
# Installs what is needed, builds the program alone (the tests build with
# scripts/test.sh), and starts it on the simulated demo bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
VEMO_BUILD_TARGET=konfigurator "$root/scripts/build.sh"
cd "$root/data"
VEMO_SIM="${VEMO_SIM:-sim/demo.ini}" exec "$root/build/mainwindow/konfigurator" "$@"
