#!/usr/bin/env bash
# Starts Calvora under Xvfb on a temporary copy of the IBA cocktail book with a home bar (gins,
# vermouths, citrus juices, syrups, soda water, rums, bitters), trains both networks, opens "Outils" then
# "Mon bar…", and saves a PNG of the dialog on each of its pages into the folder given as argument:
# bar1.png (makeable now), bar2.png (almost makeable), bar3.png (next bottles), bar4.png (invention, with
# five proposals), bar5.png (the bar filtered by "lim").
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
# The Ids of the IBA catalogue's gins, vermouths, lemon and lime juices, syrups, soda water, rums and bitters.
printf '%s\n' 19 88 120 149 166 128 6 105 134 24 71 40 154 51 28 52 58 118 68 125 26 50 37 16 42 146 >"$work/bar.txt"
mkdir -m 0700 "$work/runtime"

cat >"$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 out=$2
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Calvora$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
window_x=$X window_y=$Y
page_x=$((X + 10)) page_y=$((Y + 50))
click() { xdotool mousemove "$1" "$2" click 1; }
# A fingerprint of the training tab's progress bar, which moves while a run goes on.
bar() { import -window root -crop "897x17+$((page_x + 8))+$((page_y + 636))" png:- | md5sum; }
click_run() {
  local idle i
  idle=$(bar)
  click "$1" "$2"
  for i in $(seq 1 50); do [ "$(bar)" != "$idle" ] && break; sleep 0.1; done
  for i in $(seq 1 600); do [ "$(bar)" = "$idle" ] && break; sleep 0.5; done
  sleep 1
}
# Both networks, with the training tab's default passes.
click_run $((page_x + 152 + 68)) $((page_y + 8 + 12))
click_run $((page_x + 8 + 68)) $((page_y + 8 + 12))
# "Outils", then "Mon bar…".
click $((window_x + 72)) $((window_y + 8))
sleep 1
click $((window_x + 100)) $((window_y + 33))
did=$(timeout 30 xdotool search --sync --onlyvisible --name '^Mon bar$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$did")"
shoot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"; }
shoot bar1
click $((X + 538)) $((Y + 23)); sleep 1; shoot bar2
click $((X + 687)) $((Y + 23)); sleep 1; shoot bar3
click $((X + 837)) $((Y + 23)); sleep 1
click $((X + 371)) $((Y + 104)); sleep 2; shoot bar4
click $((X + 145)) $((Y + 41)); sleep 0.5; xdotool type --delay 100 "lim"; sleep 1
click $((X + 373)) $((Y + 23)); sleep 1; shoot bar5
INNER

cd "$work"
XDG_RUNTIME_DIR=$work/runtime xvfb-run -a -s "-screen 0 1400x1000x24" bash "$work/shoot.sh" "$program" "$out"
echo "screenshots in $out"
