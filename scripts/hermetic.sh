#!/usr/bin/env bash
# Runs the built tests (default build-test/, or the folder VEMO_BUILD_DIR
# names) once more on a machine that looks different: other fonts (FreeFont
# only, no DejaVu), the Czech locale, the Prague time zone, a home folder
# nothing can be written to and the shipped data/ as the working folder.
# Each test program runs as a whole (each fuzz replay as CTest runs it), so
# this takes a fraction of the CTest run. Fails when a test fails or a test
# left anything in data/. HERMETIC_ONLY=regex picks test programs by name.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${VEMO_BUILD_DIR:-build-test}"
[ -d "$build" ] || { echo "no build in $build (scripts/test.sh makes it)" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vemo-hermetic.XXXXXX")
trap '[ -n "${HERMETIC_KEEP:-}" ] || rm -rf "$scratch"' EXIT

fonts=/usr/share/fonts/truetype/freefont
[ -d "$fonts" ] || { echo "no $fonts (scripts/install-deps.sh installs it)" >&2; exit 1; }
mkdir -p "$scratch/fc-cache"
cat >"$scratch/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$fonts</dir>
  <cachedir>$scratch/fc-cache</cachedir>
</fontconfig>
EOF

# The Czech locale, built here when the system has not generated it.
locale=cs_CZ.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf-\?8'; then
  mkdir -p "$scratch/locale"
  localedef -i cs_CZ -f UTF-8 "$scratch/locale/$locale" ||
    { echo "cannot build the $locale locale (package locales)" >&2; exit 1; }
  export LOCPATH="$scratch/locale"
fi

mkdir -p "$scratch/home"
chmod 555 "$scratch/home"
before=$(git -C "$root" status --porcelain --untracked-files=all -- data)

export FONTCONFIG_FILE="$scratch/fonts.conf" LANG=$locale LC_ALL=$locale TZ=Europe/Prague
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_CACHE_HOME="$scratch/home/.cache" XDG_DATA_HOME="$scratch/home/.local/share"
export QT_QPA_PLATFORM=offscreen VEMO_SOURCE_DIR="$root" HERMETIC_ONLY="${HERMETIC_ONLY:-}"
(cd "$build" && ctest --show-only=json-v1) >"$scratch/tests.json"

run=(python3 "$root/scripts/hermetic_run.py" "$scratch/tests.json" "$root/data" "$scratch/logs")
# Root writes through any mode bits: there the home folder is mounted
# read-only in a mount namespace of the run's own, where the system allows it.
status=0
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  unshare -m sh -c 'mount --bind -o ro "$HOME" "$HOME" && exec "$@"' sh "${run[@]}" || status=$?
elif [ "$(id -u)" -eq 0 ]; then
  HOME=/dev/null/home XDG_CONFIG_HOME=/dev/null/home/.config XDG_CACHE_HOME=/dev/null/home/.cache \
    XDG_DATA_HOME=/dev/null/home/.local/share "${run[@]}" || status=$?
else
  "${run[@]}" || status=$?
fi
after=$(git -C "$root" status --porcelain --untracked-files=all -- data)
if [ "$before" != "$after" ]; then
  echo "the tests changed data/:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  status=1
fi
exit $status
