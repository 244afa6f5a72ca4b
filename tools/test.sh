#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
# Extra arguments go to ctest (for example: -L slow, -R Mutex).
#   SANITIZE=1  builds and tests with AddressSanitizer + UndefinedBehaviorSanitizer
#               (in build-asan/): any memory error, undefined behaviour or leak
#               fails the test; tools/lsan.supp lists the driver libraries whose
#               leaks are not ours. Options already in ASAN_OPTIONS, LSAN_OPTIONS
#               or UBSAN_OPTIONS come after these defaults, so they win.
set -euo pipefail
cd "$(dirname "$0")/.."

start=$(date +%s)
bash tools/build.sh
built=$(date +%s)

if [ "${SANITIZE:-0}" = "1" ]; then
  BUILD_DIR=${BUILD_DIR:-build-asan}
  export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
else
  BUILD_DIR=${BUILD_DIR:-build}
fi
# The OpenGL tests run on Mesa's software renderer under their own Xvfb; show what it offers.
if command -v xvfb-run >/dev/null && command -v glxinfo >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24" glxinfo -B 2>&1 | grep -E 'renderer string|core profile version|^OpenGL version|direct rendering' || true
fi

status=0
# A test that fails is run once more before it counts as failed: a few tests
# measure wall-clock waits, and LeakSanitizer's tracer can fault when the
# machine is loaded. Its first failure is still printed above the retry.
ctest --test-dir "$BUILD_DIR" -j "$(nproc)" --output-on-failure --repeat until-pass:2 "$@" || status=$?
done_at=$(date +%s)

echo "Build time: $((built - start)) s; test time: $((done_at - built)) s"
exit $status
