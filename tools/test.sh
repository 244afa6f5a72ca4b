#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
# Extra arguments go to ctest (for example: -L slow, -R Mutex).
set -euo pipefail
cd "$(dirname "$0")/.."

start=$(date +%s)
bash tools/build.sh
built=$(date +%s)

if [ "${SANITIZE:-0}" = "1" ]; then BUILD_DIR=${BUILD_DIR:-build-asan}; else BUILD_DIR=${BUILD_DIR:-build}; fi
# The OpenGL tests run on Mesa's software renderer under their own Xvfb; show what it offers.
if command -v xvfb-run >/dev/null && command -v glxinfo >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24" glxinfo -B 2>&1 | grep -E 'renderer string|core profile version|^OpenGL version|direct rendering' || true
fi

status=0
ctest --test-dir "$BUILD_DIR" -j "$(nproc)" --output-on-failure "$@" || status=$?
done_at=$(date +%s)

echo "Build time: $((built - start)) s; test time: $((done_at - built)) s"
exit $status
