#!/usr/bin/env bash
# Installs what is missing, builds, and starts Calvora in the current folder, where it reads and
# writes ingredients.txt and cocktails.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "${CALVORA_BUILD_DIR:-$root/build}/app/calvora"
