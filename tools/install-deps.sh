#!/usr/bin/env bash
# Installs every Debian package Korrindale needs to build, run and test.
# Safe to run again: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # build tools
  build-essential cmake ninja-build pkg-config ccache mold git
  # movies
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # loading window
  libgtk-3-dev libgdk-pixbuf-2.0-dev libglib2.0-dev
  # drawing
  libgl-dev libopengl-dev libglx-dev libgles-dev libegl-dev libglu1-mesa-dev libglew-dev
  # sound
  libpulse-dev libasound2-dev libvorbis-dev libogg-dev libmpg123-dev libebur128-dev
  # window and input
  libx11-dev libxext-dev libxtst-dev libxrandr-dev libxinerama-dev libudev-dev
  # scripting, text, data
  liblua5.1-0-dev libpcre3-dev libsqlite3-dev libjsoncpp-dev zlib1g-dev libzip-dev
  # crypto, network
  libtomcrypt-dev libtommath-dev libssl-dev libboost-dev libboost-system-dev
  # hardware
  libusb-1.0-0-dev libhidapi-dev libdbus-1-dev
  # images, fonts, models, QR codes
  libstb-dev libtinygltf-dev libqrcodegencpp-dev
  # tests
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils x11-utils pulseaudio
  # fuzzing (tools/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # benchmarks
  libpugixml-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
