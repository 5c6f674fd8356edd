#!/usr/bin/env bash
# Builds the Release benchmarks and runs the network engine against FANN 2.2, then prints the table of
# steps per second and ratios. Each benchmark runs several times, the runs of all benchmarks shuffled
# together so that a burst of other work on the machine falls on a few runs of many benchmarks rather than
# on every run of a few; the table keeps the best run of each, the least disturbed. Extra arguments go to
# the benchmark program (for instance --benchmark_filter=rating, or --engine_build=avx2 to measure the
# engine's AVX2 build where the processor has AVX-512). The table says which build ran and why: by default
# the one the first network's calibration measured faster.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CALVORA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" neural_bench >/dev/null
exec "$build/bench/neural/neural_bench" --benchmark_min_time=0.1 --benchmark_repetitions=9 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=false "$@"
