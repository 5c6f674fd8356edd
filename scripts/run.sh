#!/usr/bin/env bash
# Installs what is missing, builds, and starts Calvora on your own book ($XDG_DATA_HOME/calvora, made
# from a copy of the sample book at the first start). With a folder as argument, opens the book in
# that folder instead (created if missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
program=${CALVORA_BUILD_DIR:-$root/build}/app/calvora
if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi
exec "$program" --user-book
