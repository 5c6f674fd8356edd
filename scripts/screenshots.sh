#!/usr/bin/env bash
# Starts Calvora under Xvfb on a temporary copy of the IBA cocktail book and saves PNG screenshots into
# the folder given as last argument. What it shoots:
#   tabs (the default)  each of the four tabs with the charts drawn: both networks trained, one
#                       cocktail generated, the usage chart counted (tab1.png .. tab4.png);
#   bar                 "Outils" > "Mon bar…" with a home bar (gins, vermouths, citrus juices, syrups,
#                       soda water, rums, bitters), networks untrained, on each of its pages:
#                       bar1.png (makeable now), bar2.png (almost makeable), bar3.png (next bottles),
#                       bar4.png (invention, with five proposals), bar5.png (the bar filtered by
#                       "citron");
#   six                 "Mon bar…" with six bottles (gin, sweet vermouth, Campari, lime juice, sugar syrup,
#                       soda water): six1.png (makeable now), six2.png (almost makeable, with what stands in);
#   families            "Outils" > "Ingrédients et familles…": families1.png (every entry),
#                       families2.png (filtered by "citron");
#   merge               "Outils" > "Fusionner des doublons…" on the book with four spellings added
#                       ("jus de citron vert frais", "ANGOSTURA", "Sirop de Sucre", "gin"): merge.png;
#   report              "Outils" > "Qualité des réseaux…" once its report is shown (report.png).
# Needs a built program (scripts/build.sh); CALVORA_BUILD_DIR chooses the build folder.
set -euo pipefail
kind=tabs
if [ $# -eq 2 ]; then
  kind=$1
  shift
fi
case "$kind" in
tabs) screen=1280x1024 ;;
bar | six | families | merge) screen=1400x1000 ;;
report) screen=1400x1050 ;;
*) kind= ;;
esac
if [ $# -ne 1 ] || [ -z "$kind" ]; then
  echo "usage: $0 [tabs|bar|six|families|merge|report] <output folder>" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
program=${CALVORA_BUILD_DIR:-$root/build}/app/calvora
if [ ! -x "$program" ]; then
  echo "no program at $program: build it first (bash scripts/build.sh)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/iba/ingredients.txt" "$root/examples/iba/cocktails.txt" "$work/"
if [ "$kind" = bar ]; then
  # The Ids of the IBA catalogue's gins, vermouths, lemon and lime juices, sugar syrup, soda water, rums and
  # bitters.
  printf '%s\n' 19 120 149 128 6 12 28 68 26 37 16 146 >"$work/bar.txt"
fi
if [ "$kind" = six ]; then
  # Gin, Vermouth rouge, Campari, Jus de citron vert, Sirop de sucre, Eau gazeuse.
  printf '%s\n' 19 128 137 12 28 68 >"$work/bar.txt"
fi
if [ "$kind" = merge ]; then
  # Spellings of ingredients already in the catalogue, as a user's typing adds them.
  printf 'jus de citron vert frais\t900\tANGOSTURA\t901\tSirop de Sucre\t902\tgin\t903\t' >>"$work/ingredients.txt"
fi
mkdir -m 0700 "$work/runtime"

# Runs inside the virtual display: starts the program on the copied book, then shoots what was asked.
cat >"$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 kind=$2 out=$3
"$program" . &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Calvora$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
window_x=$X window_y=$Y
# Positions relative to the window: the menu bar, then the page control at 8, 8 of the client area;
# a tab page's origin lies at 10, 50 of the window.
page_x=$((X + 10)) page_y=$((Y + 50))
click() { xdotool mousemove "$1" "$2" click 1; }
# A fingerprint of the progress bar at page position x, y (897 x 17).
bar() { import -window root -crop "897x17+$((page_x + $1))+$((page_y + $2))" png:- | md5sum; }
# Clicks at a point, then waits until the run it started has ended: the progress bar at page position
# x, y first moves, and shows again as before the click once the run is over.
click_run() {
  local idle i
  idle=$(bar "$3" "$4")
  click "$1" "$2"
  for i in $(seq 1 50); do [ "$(bar "$3" "$4")" != "$idle" ] && break; sleep 0.1; done
  for i in $(seq 1 600); do [ "$(bar "$3" "$4")" = "$idle" ] && break; sleep 0.5; done
  sleep 1
}
# Both networks with the training tab's default passes: the taste network, then the rating network
# whose error curves stay shown.
train_both() {
  click_run $((page_x + 152 + 68)) $((page_y + 8 + 12)) 8 636
  click_run $((page_x + 8 + 68)) $((page_y + 8 + 12)) 8 636
}
# Chooses the item of the "Outils" menu at this place (1 "Mon bar…", 2 "Qualité des réseaux…",
# 3 "Ingrédients et familles…", 4 "Fusionner des doublons…") and waits for the window it opens, whose
# title is given.
tool() {
  click $((window_x + 72)) $((window_y + 8))
  sleep 0.5
  click $((window_x + 100)) $((window_y + 10 + 20 * $1))
  timeout 30 xdotool search --sync --onlyvisible --name "^$2\$" | head -1
}

case "$kind" in
tabs)
  tab_y=$((Y + 38))
  tab_x=(72 177 336 469)
  show_tab() { click $((X + tab_x[$1])) "$tab_y"; sleep 1; }
  shoot() { import -window root "$out/tab$1.png"; }
  show_tab 0
  train_both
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
  ;;
bar)
  did=$(tool 1 'Mon bar')
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$did")"
  shoot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"; }
  shoot bar1
  # The dialog's pages lie below its search field.
  click $((X + 578)) $((Y + 52)); sleep 1; shoot bar2
  click $((X + 727)) $((Y + 52)); sleep 1; shoot bar3
  click $((X + 877)) $((Y + 52)); sleep 1
  click $((X + 401)) $((Y + 133)); sleep 2; shoot bar4
  click $((X + 165)) $((Y + 69)); sleep 0.5; xdotool type --delay 100 "citron"; sleep 1
  click $((X + 413)) $((Y + 52)); sleep 1; shoot bar5
  ;;
six)
  did=$(tool 1 'Mon bar')
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$did")"
  shoot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"; }
  shoot six1
  click $((X + 538)) $((Y + 23)); sleep 1; shoot six2
  ;;
families)
  did=$(tool 3 'Ingrédients et familles')
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$did")"
  shoot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"; }
  shoot families1
  click $((X + 300)) $((Y + 60)); sleep 0.5; xdotool type --delay 100 "citron"; sleep 1
  shoot families2
  ;;
merge)
  did=$(tool 4 'Fusionner des doublons')
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$did")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/merge.png"
  ;;
report)
  tool 2 'Qualité des réseaux' >/dev/null
  # The report is shown once the screen has stopped changing for two seconds.
  last='' same=0
  for i in $(seq 1 120); do
    sleep 1
    now=$(import -window root png:- | md5sum)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    last=$now
    [ "$same" -ge 2 ] && break
  done
  import -window root "$out/report.png"
  ;;
esac
INNER

cd "$work"
XDG_RUNTIME_DIR=$work/runtime xvfb-run -a -s "-screen 0 ${screen}x24" bash "$work/shoot.sh" "$program" "$kind" "$out"
echo "screenshots in $out"
