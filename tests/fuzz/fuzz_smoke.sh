#!/usr/bin/env bash
# Builds the data-file fuzzer with clang (its own CMake build of the core), replays the regression
# files, then fuzzes for a bounded time from the seed corpus.
# Usage: fuzz_smoke.sh <source root> <build folder> <clang++> <seconds> [fuzzer target]
# Exits 77 (the test's skip) only when clang has no libFuzzer runtime; a finding of any kind exits with
# a code other than 0 and 77 (libFuzzer's own code for one would be 77).
set -euo pipefail
root=$1 build=$2 clangxx=$3 seconds=$4 target=${5:-calvora_fuzz_data_files}
here="$root/tests/fuzz"

runtime="$("$clangxx" -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a"
if [ ! -e "$runtime" ]; then
  echo "skipped: no libFuzzer runtime for $clangxx ($runtime): install libclang-rt-14-dev"
  exit 77
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCALVORA_FUZZ=ON -DCALVORA_BUILD_UI=OFF -DCALVORA_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" "$target" >/dev/null
fuzzer="$build/tests/fuzz/$target"
# Ends the run on a finding with the fuzzer's exit code, or 1 where that code is the skip's 77.
finding() { exit $(($1 == 77 ? 1 : $1)); }

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

shopt -s nullglob
regressions=("$here"/regressions/*)
regressions=("${regressions[@]/*README.md/}")
files=()
for f in "${regressions[@]}"; do [ -n "$f" ] && files+=("$f"); done
if [ ${#files[@]} -gt 0 ]; then
  echo "replaying ${#files[@]} regression file(s)"
  replay=0
  "$fuzzer" -error_exitcode=1 "${files[@]}" >"$build/replay.log" 2>&1 || replay=$?
  if [ $replay -ne 0 ]; then
    tail -n 60 "$build/replay.log"
    echo "a regression file breaks a property again (exit code $replay)"
    finding $replay
  fi
  tail -n 3 "$build/replay.log"
fi

# New inputs go to a working corpus in the build folder; the checked-in seeds are only read. Inputs
# are kept to 4 KiB (longer seeds are cut) so that a short run makes more executions.
work="$build/corpus" artifacts="$build/artifacts"
mkdir -p "$work" "$artifacts"
log="$build/fuzz.log"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -error_exitcode=1 -timeout_exitcode=1 \
  -dict="$here/data-files.dict" -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$work" "$here/corpus" >"$log" 2>&1 || status=$?
grep -E '^(stat::number_of_executed_units|stat::new_units_added|INFO: Loaded|#[0-9]+.*DONE)' "$log" || true
if [ $status -ne 0 ]; then
  tail -n 60 "$log"
  echo "the fuzzer found a fault (exit code $status); its input is in $artifacts (keep it under tests/fuzz/regressions)"
  finding $status
fi
