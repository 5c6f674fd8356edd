#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in the normal build (build/), then in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), window tests included.
# With CI=true warnings are errors. CALVORA_BUILD_DIR and CALVORA_ASAN_BUILD_DIR choose other folders;
# CALVORA_JOBS how many compilers and tests run at once (by default one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CALVORA_BUILD_DIR:-$root/build}
asan_build=${CALVORA_ASAN_BUILD_DIR:-$root/build-asan}
bash "$root/scripts/setup.sh"

options=()
if [ "${CI:-}" = true ]; then
  options+=(-DCALVORA_WERROR=ON)
fi
export QT_QPA_PLATFORM=offscreen
jobs=${CALVORA_JOBS:-$(nproc)}
export CALVORA_JOBS=$jobs

echo "== build and tests ($build)"
CALVORA_BUILD_DIR=$build bash "$root/scripts/build.sh" ${options[@]+"${options[@]}"}
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== build and tests with sanitizers ($asan_build)"
CALVORA_BUILD_DIR=$asan_build bash "$root/scripts/build.sh" -DCALVORA_SANITIZE=ON -DCALVORA_BUILD_BENCH=OFF \
  ${options[@]+"${options[@]}"}
# Any report fails the test that shows it: leaks, undefined behaviour and memory errors alike.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0
ctest --test-dir "$asan_build" --output-on-failure -j "$jobs"
