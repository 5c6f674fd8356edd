#!/usr/bin/env bash
# Builds the Release benchmarks and runs the network engine against FANN 2.2, then prints the table of
# steps per second and ratios. Each benchmark runs several times; the table keeps the best run of each,
# which is the least disturbed by other work on the machine. Extra arguments go to the benchmark program
# (for instance --benchmark_filter=rating).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CALVORA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" neural_bench >/dev/null
exec "$build/bench/neural/neural_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=false "$@"
