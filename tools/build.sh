#!/usr/bin/env bash
# Installs the dependencies, configures and builds. Extra arguments are build targets.
#   SANITIZE=1  builds with AddressSanitizer + UndefinedBehaviorSanitizer (in build-asan/)
#   BUILD_DIR   overrides the build folder
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${SANITIZE:-0}" = "1" ]; then
  BUILD_DIR=${BUILD_DIR:-build-asan}
  options+=(-DKORR_SANITIZE=ON)
else
  BUILD_DIR=${BUILD_DIR:-build}
fi

cmake -S . -B "$BUILD_DIR" "${options[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
