#!/usr/bin/env bash
# Runs fuzz_smoke.sh on the fuzzer with a planted fault, once for each kind of finding, while replaying
# the regression files and while fuzzing: each run must fail (an exit code neither 0 nor 77, the skip).
# Usage: findings_fail.sh <source root> <build folder> <clang++>
set -uo pipefail
root=$1 build=$2 clangxx=$3
here="$root/tests/fuzz"

runtime="$("$clangxx" -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a"
if [ ! -e "$runtime" ]; then
  echo "skipped: no libFuzzer runtime for $clangxx ($runtime): install libclang-rt-14-dev"
  exit 77
fi

# The replay runs one input per regression file; the fuzzing starts with the corpus, past that count.
shopt -s nullglob
regressions=("$here"/regressions/*)
replayed=$((${#regressions[@]} - 1))
failures=0
for fault in abort segv overflow; do
  for call in 1 $((replayed + 3)); do
    rc=0
    CALVORA_PLANTED_FAULT=$fault CALVORA_PLANTED_CALL=$call \
      bash "$here/fuzz_smoke.sh" "$root" "$build" "$clangxx" 5 calvora_fuzz_planted_fault >"$build.log" 2>&1 ||
      rc=$?
    echo "fault $fault at input $call: exit code $rc"
    if [ $rc -eq 0 ] || [ $rc -eq 77 ]; then
      tail -n 20 "$build.log"
      failures=$((failures + 1))
    fi
  done
done
# Without a fault the same build passes, so the exit codes above are the findings'.
rc=0
CALVORA_PLANTED_FAULT=none bash "$here/fuzz_smoke.sh" "$root" "$build" "$clangxx" 2 calvora_fuzz_planted_fault \
  >"$build.log" 2>&1 || rc=$?
echo "no fault: exit code $rc"
[ $rc -eq 0 ] || { tail -n 20 "$build.log"; failures=$((failures + 1)); }
exit $((failures == 0 ? 0 : 1))
