#!/usr/bin/env bash
# Starts Calvora under Xvfb on a temporary copy of the IBA cocktail book and saves a PNG screenshot of
# each of the four tabs into the folder given as argument (tab1.png .. tab4.png), with the charts drawn:
# both networks trained, one cocktail generated, the usage chart counted.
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
data=$root/examples/iba

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data/ingredients.txt" "$data/cocktails.txt" "$work/"
mkdir -m 0700 "$work/runtime"

# Runs inside the virtual display: starts the program, trains both networks, generates a cocktail,
# counts the ingredients' use, and takes the screen on each tab.
cat >"$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 out=$2
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Calvora$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Positions relative to the window: the menu bar, then the page control at 8, 8 of the client area;
# a tab page's origin lies at 10, 50 of the window.
page_x=$((X + 10)) page_y=$((Y + 50))
tab_y=$((Y + 38))
tab_x=(72 177 336 469)
click() { xdotool mousemove "$1" "$2" click 1; }
# A fingerprint of the progress bar at page position x, y (897 x 17).
bar() { import -window root -crop "897x17+$((page_x + $1))+$((page_y + $2))" png:- | md5sum; }
# Clicks at a point, then waits until the run it started has ended: the progress bar first moves, and
# shows again as before the click once the run is over.
click_run() {
  local idle i
  idle=$(bar "$3" "$4")
  click "$1" "$2"
  for i in $(seq 1 50); do [ "$(bar "$3" "$4")" != "$idle" ] && break; sleep 0.1; done
  for i in $(seq 1 600); do [ "$(bar "$3" "$4")" = "$idle" ] && break; sleep 0.5; done
  sleep 1
}
show_tab() { click $((X + tab_x[$1])) "$tab_y"; sleep 1; }
shoot() { import -window root "$out/tab$1.png"; }

# Training tab: train the taste network, then the rating network whose error curves stay shown.
show_tab 0
click_run $((page_x + 152 + 68)) $((page_y + 8 + 12)) 8 636
click_run $((page_x + 8 + 68)) $((page_y + 8 + 12)) 8 636
shoot 1
show_tab 1
shoot 2
# Generator tab: generate one cocktail with the trained networks.
show_tab 2
click_run $((page_x + 8 + 8 + 96)) $((page_y + 8 + 74 + 15)) 8 626
shoot 3
# Usage tab: count the ingredients' use.
show_tab 3
# The window does not repaint while the chart is rebuilt: the first change of the chart is its end.
chart() { import -window root -crop "880x600+$((page_x + 20))+$((page_y + 40))" png:- | md5sum; }
idle=$(chart)
click $((page_x + 5 + 44)) $((page_y + 5 + 12))
for i in $(seq 1 240); do [ "$(chart)" != "$idle" ] && break; sleep 0.5; done
sleep 1
shoot 4
INNER

cd "$work"
XDG_RUNTIME_DIR=$work/runtime xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shoot.sh" "$program" "$out"
echo "screenshots in $out"
