#!/usr/bin/env bash
# Starts Calvora under Xvfb on a temporary copy of the IBA cocktail book, chooses "Outils" then
# "Qualité des réseaux…", waits for the report to be shown and saves the screen as the PNG given as
# argument. Needs a built program (scripts/build.sh); CALVORA_BUILD_DIR chooses the build folder.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 <output.png>" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
program=${CALVORA_BUILD_DIR:-$root/build}/app/calvora
if [ ! -x "$program" ]; then
  echo "no program at $program: build it first (bash scripts/build.sh)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/iba/ingredients.txt" "$root/examples/iba/cocktails.txt" "$work/"
mkdir -m 0700 "$work/runtime"

cat >"$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 out=$2
"$program" . &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Calvora$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The "Outils" menu in the menu bar, then its second item ("Mon bar…" comes first).
xdotool mousemove $((X + 75)) $((Y + 10)) click 1
sleep 0.5
xdotool mousemove $((X + 147)) $((Y + 50)) click 1
timeout 30 xdotool search --sync --onlyvisible --name '^Qualité des réseaux$' >/dev/null
# The report is shown once the screen has stopped changing for two seconds.
last='' same=0
for i in $(seq 1 120); do
  sleep 1
  now=$(import -window root png:- | md5sum)
  if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
  last=$now
  [ "$same" -ge 2 ] && break
done
import -window root "$out"
INNER

cd "$work"
XDG_RUNTIME_DIR=$work/runtime xvfb-run -a -s "-screen 0 1400x1050x24" bash "$work/shoot.sh" "$program" "$out"
