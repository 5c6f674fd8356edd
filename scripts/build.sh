#!/usr/bin/env bash
# Configures and builds Calvora in build/ (Release). Extra arguments go to CMake. CALVORA_JOBS sets how
# many compilers run at once (by default one per core; fewer on a machine shared with other work).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CALVORA_BUILD_DIR:-$root/build}
jobs=${CALVORA_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
ninja -C "$build" -j "$jobs"
