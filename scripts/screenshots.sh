#!/usr/bin/env bash
# Starts Calvora under Xvfb on a temporary copy of the IBA cocktail book and saves a PNG screenshot of
# each of the four tabs into the folder given as argument (tab1.png .. tab4.png).
# Needs a built program (scripts/build.sh); CALVORA_BUILD_DIR chooses the build folder.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 <output folder>" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
program=${CALVORA_BUILD_DIR:-$root/build}/app/calvora
if [ ! -x "$program" ]; then
  echo "no program at $program: build it first (bash scripts/build.sh)" >&2
  exit 1
fi
data=/work/shared/data/iba
[ -d "$data" ] || data=$root/../shared/data/iba
if [ ! -f "$data/cocktails.txt" ]; then
  echo "no cocktail book found in /work/shared/data/iba or ../shared/data/iba" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data/ingredients.txt" "$data/cocktails.txt" "$work/"
mkdir -m 0700 "$work/runtime"

# Runs inside the virtual display: starts the program, clicks each tab and takes the screen.
cat >"$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 out=$2
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Calvora$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Tab centres, relative to the window: the menu bar, then the page control at 8, 8 of the client area.
tab_y=$((Y + 38))
tab_x=(72 177 336 469)
for i in 0 1 2 3; do
  xdotool mousemove $((X + tab_x[i])) "$tab_y" click 1
  sleep 1
  import -window root "$out/tab$((i + 1)).png"
done
INNER

cd "$work"
XDG_RUNTIME_DIR=$work/runtime xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shoot.sh" "$program" "$out"
echo "screenshots in $out"
