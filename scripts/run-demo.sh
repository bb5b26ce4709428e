#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on the simulated demo bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$root/data"
VEMO_SIM="${VEMO_SIM:-sim/demo.ini}" exec "$root/build/mainwindow/konfigurator" "$@"
