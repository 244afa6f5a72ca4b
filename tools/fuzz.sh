#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz/) and runs each target in turn for
# SECONDS (default 60), starting from its seed corpus fuzz/corpus/<target>/.
# Exits non-zero when a target crashes, leaks, runs out of memory or hangs; the
# input that did it is kept as build-fuzz/fuzz-artifacts/<target>-crash-*.
#   tools/fuzz.sh [SECONDS]
#   FUZZ_TARGETS="zip wav"  runs only those targets
#   BUILD_DIR               overrides the build folder
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
case "$BUILD_DIR" in /*) build=$BUILD_DIR ;; *) build=$root/$BUILD_DIR ;; esac

bash tools/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORR_FUZZ=ON -DKORR_BUILD_TESTS=OFF -DKORR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target korr_fuzz_all

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for exe in "$build"/fuzz/fuzz_*; do targets+=("${exe##*/fuzz_}"); done
fi

# New inputs go to a working corpus in the build folder; the committed seeds
# are only read.
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
failed=()
for target in "${targets[@]}"; do
  work=$build/fuzz-corpus/$target
  mkdir -p "$work"
  echo "=== fuzz_$target for ${seconds}s"
  status=0
  # The engine's log goes to standard output: closed (close_fd_mask=1), so
  # only libFuzzer's lines and sanitizer reports show.
  "$build/fuzz/fuzz_$target" "$work" "$root/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" 2>"$build/fuzz-$target.log" || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|Test unit written)' \
    "$build/fuzz-$target.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target FAILED (exit $status); log: $build/fuzz-$target.log"
    failed+=("$target")
  fi
done

echo "fuzz: ${#targets[@]} targets, ${#failed[@]} failed${failed:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
