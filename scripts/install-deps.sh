#!/usr/bin/env bash
# Installs every Debian package the program, its tests and benchmarks need;
# with --i386 also those of the 32-bit build (scripts/build32.sh).
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-charts-dev qt6-translations-l10n libqt6opengl6-dev libgl-dev
  libpugixml-dev zlib1g-dev libfftw3-dev portaudio19-dev libportaudio2 libftdi1-dev libusb-1.0-0-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-apps x11-utils openbox xdotool imagemagick fonts-dejavu-core fonts-liberation fonts-freefont-ttf
  locales
)
# i386 libraries beside the 64-bit ones. libftdi1-dev:i386 would replace the
# 64-bit headers package, so only the i386 runtime library is taken.
pkgs32=(
  g++-multilib qt6-base-dev:i386 qt6-charts-dev:i386 libqt6opengl6-dev:i386 libgl-dev:i386
  libpugixml-dev:i386 zlib1g-dev:i386 libfftw3-dev:i386 libportaudio2:i386 libftdi1-2:i386
  libusb-1.0-0-dev:i386 libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386
  qemu-user
)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

# Installs those of the named packages that are missing; --no-remove keeps
# apt from trading packages of the other architecture away.
install_missing() {
  local missing=() p
  # Once both architectures are in, dpkg wants the native one named.
  local native
  native=$(dpkg --print-architecture)
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || dpkg -s "$p:$native" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
}

install_missing "${pkgs[@]}"
[ "${1:-}" = "--i386" ] || exit 0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
install_missing "${pkgs32[@]}"
