#!/usr/bin/env bash
# A session as a user would have it, driving the real program under Xvfb with xdotool:
#  1. no data files: the title bar reads "Calvora"; a second copy on the same folder asks whether to
#     open the book anyway (leaving it ends that copy, opening it shows its window); add three
#     ingredients, compose a cocktail of two, rate it 57; closing asks whether to save (cancelled);
#     save, close;
#  2. both files are checked byte for byte (Windows-1252);
#  3. start again: a save with no change gives the same bytes; train both networks with 10 passes,
#     generate a cocktail, keep it, save: the book holds two cocktails; a training run of 2147483647
#     passes stopped by Escape leaves the rating network untrained;
#  4. start with a truncated cocktails.txt: the load message shows, and saving keeps
#     cocktails.txt.bak with the original bytes; closing during a very long run ends the program.
# Usage: session.sh <calvora program> <close-window helper> <folder of expected files>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

calvora=$(realpath "$1") closer=$(realpath "$2") expected=$(realpath "$3")

if [ -z "${CALVORA_E2E_DISPLAY:-}" ]; then
  for tool in xvfb-run xdotool cmp; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
  export CALVORA_E2E_DISPLAY=1
  # A display number of its own, away from the usual :99 of other Xvfb sessions on the machine.
  exec xvfb-run -a -n $((200 + $$ % 500)) -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
XDG_RUNTIME_DIR=$(mktemp -d /tmp/calvora-e2e-runtime-XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
work=$(mktemp -d /tmp/calvora-e2e-XXXXXX)
app=""
cleanup() {
  if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
    kill "$app" 2>/dev/null || true
  fi
  rm -rf "$work" "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  if command -v import >/dev/null; then
    import -window root "/tmp/calvora-e2e-failure.png" 2>/dev/null &&
      echo "screen at the failure: /tmp/calvora-e2e-failure.png"
  fi
  exit 1
}
step() { echo "-- $*"; }
# With CALVORA_E2E_SHOTS set to a folder, a screenshot is kept there at each named point.
shot() {
  if [ -n "${CALVORA_E2E_SHOTS:-}" ]; then
    import -window root "$CALVORA_E2E_SHOTS/$1.png"
  fi
}

# The client area is 934 x 703 under the menu bar. Controls of a tab page lie at their layout
# position plus the page's origin inside the client area (the tab widget at 8, 8, its frame and
# tab bar).
readonly CLIENT_W=934 CLIENT_H=703 PAGE_X=10 PAGE_Y=34
# A point inside the first tab of the tab bar, whatever the width of the captions.
readonly TAB1_X=30 TAB_Y=21

win="" wx=0 wy=0 cx=0 cy=0

# Visible top-level windows of the program, one id a line.
program_windows() { xdotool search --onlyvisible --name 'Calvora' 2>/dev/null || true; }

# Starts the program in the work folder and waits for its main window.
start() {
  (cd "$work" && exec "$calvora") &
  app=$!
  win=""
  for _ in $(seq 100); do
    for id in $(program_windows); do
      if xdotool getwindowgeometry "$id" | grep -q "Geometry: ${CLIENT_W}x"; then
        win=$id
      fi
    done
    [ -n "$win" ] && break
    kill -0 "$app" 2>/dev/null || fail "the program ended at start-up"
    sleep 0.1
  done
  [ -n "$win" ] || fail "no main window after 10 s"
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$win")
  local X Y WIDTH HEIGHT
  eval "$(echo "$geometry" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  wx=$X wy=$Y
  cx=$X cy=$((Y + HEIGHT - CLIENT_H))
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 0.5
}

# The caption of a window as window managers and task bars show it.
wm_name() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# Waits up to 5 s for a message box of the program and prints its id.
wait_dialog() {
  local id=""
  for _ in $(seq 50); do
    id=$(dialogs | head -n 1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
# Gives a window the keyboard and presses keys there (Qt sends keys to the window it knows has the
# focus, so the focus change must arrive first). The window may be gone before a key's release.
press_in() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 0.2
  xdotool key --delay 50 "$@" 2>/dev/null || true
}
# Waits up to 10 s for a process of ours to end and checks its exit code is 0.
ends_with_0() {
  local rc=0
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && fail "$2 did not end"
  wait "$1" || rc=$?
  [ "$rc" -eq 0 ] || fail "$2 ended with exit code $rc"
}

# Closes the main window as its close button would and checks that the program ends with 0.
close() {
  "$closer" "$win" || fail "the close request could not be sent"
  ends_with_0 "$app" "the program whose window was closed"
  app=""
}

# Clicks at client-area coordinates.
click() {
  xdotool mousemove --sync $((cx + $1)) $((cy + $2)) click 1
  sleep 0.15
}
# Clicks at tab-page coordinates.
page() { click $((PAGE_X + $1)) $((PAGE_Y + $2)); }
# Brings a tab to the front: a click on the first tab, then Ctrl+Tab once per further tab (the tab
# widget takes it from whichever of its controls has the focus).
tab() {
  click "$TAB1_X" "$TAB_Y"
  local n
  for ((n = 1; n < $1; ++n)); do keys ctrl+Tab; done
}
keys() {
  xdotool key --delay 10 "$@"
  sleep 0.1
}
# Replaces the text of the edit at tab-page coordinates.
type_into() {
  page "$1" "$2"
  keys ctrl+a
  xdotool type --delay 25 "$3"
  sleep 0.1
}
# Moves the slider at tab-page coordinates to a position: focus it, Home, then that many steps.
slide() {
  page "$1" "$2"
  keys Home
  if [ "$3" -gt 0 ]; then
    for _ in $(seq "$3"); do xdotool key Right; done
  fi
  sleep 0.1
}
# The inode of a file ("none" when absent): a save replaces each file by a new one.
file_id() { stat -c %i "$1" 2>/dev/null || echo none; }
# "Fichier" > "Sauvegarder": a click on the menu title at the menu bar's left, then, once the menu
# has opened, a click in the middle of its first item (of three: "Sauvegarder", "Importer…",
# "Exporter…"). Waits until cocktails.txt, the second file written, has been replaced; fails when no
# save happened within 10 s.
save() {
  local before menu="" id X Y WIDTH HEIGHT
  before=$(file_id "$work/cocktails.txt")
  xdotool mousemove --sync $((wx + 25)) $((cy - 9)) click 1
  for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true); do
      [ "$id" != "$win" ] && menu=$id
    done
    [ -n "$menu" ] && break
    sleep 0.1
  done
  [ -n "$menu" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$menu" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 6)) click 1
  for _ in $(seq 100); do
    [ "$(file_id "$work/cocktails.txt")" != "$before" ] && return 0
    sleep 0.1
  done
  return 1
}
# The first visible window of a process, once it has one (waits up to 10 s); empty when none came.
first_window_of() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
# The program's windows other than the main window (message boxes).
dialogs() { program_windows | grep -vx "$win" || true; }
# Presses Return in each message box until none is left (a message box may vanish meanwhile).
dismiss_dialogs() {
  local id
  for _ in 1 2 3 4 5; do
    id=$(dialogs | head -n 1)
    [ -n "$id" ] || return 0
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --window "$id" Return 2>/dev/null || true
    sleep 0.3
  done
  xdotool windowfocus --sync "$win" 2>/dev/null || true
}
expect_no_dialog() {
  [ -z "$(dialogs)" ] || fail "unexpected message box after $1"
}
same_bytes() {
  cmp "$1" "$2" || fail "$(basename "$1") differs from $(basename "$2"): $(od -c "$1" | head -n 5)"
}

# --- 1. A first session with no data files.
step "1. first start with no data files"
start
# Only the lock that tells other copies the book is open.
[ "$(ls -A "$work")" = ".calvora.lock" ] || fail "the program wrote files at start-up: $(ls -A "$work")"
[ "$(wm_name "$win")" = "Calvora" ] || fail "the title bar reads '$(wm_name "$win")'"

step "1b. a second copy on the same folder"
(cd "$work" && exec "$calvora") &
second=$!
question=$(first_window_of "$second")
[ -n "$question" ] || fail "the second copy asked nothing"
# The program file is calvora: the message boxes' caption.
[ "$(wm_name "$question")" = "calvora" ] || fail "the question's caption reads '$(wm_name "$question")'"
sleep 0.3
shot "lock-question"
# Escape: leave the book to the first copy.
press_in "$question" Escape
ends_with_0 "$second" "the second copy that left the book"
# Again, and open it anyway (the second button).
(cd "$work" && exec "$calvora") &
second=$!
question=$(first_window_of "$second")
[ -n "$question" ] || fail "the second copy asked nothing the second time"
sleep 0.3
press_in "$question" Tab Return
opened=""
for _ in $(seq 100); do
  for id in $(xdotool search --onlyvisible --pid "$second" 2>/dev/null || true); do
    xdotool getwindowgeometry "$id" | grep -q "Geometry: ${CLIENT_W}x" && opened=$id
  done
  [ -n "$opened" ] && break
  sleep 0.1
done
[ -n "$opened" ] || fail "the second copy did not open the book anyway"
"$closer" "$opened" || fail "the close request could not be sent to the second copy"
ends_with_0 "$second" "the second copy"
[ -e "$work/.calvora.lock" ] || fail "the second copy took the first one's lock away"
xdotool windowfocus --sync "$win" 2>/dev/null || true

tab 2
for name in "Gin" "Crème de cassis" "Citron vert"; do
  # EdIngredient, then "Valider l'ingrédient" (in GroupBox2 at 8, 8).
  type_into 100 34 "$name"
  page 100 68
done
expect_no_dialog "adding the ingredients"
# The catalogue (LstIngredients in GroupBox4 at 8, 88) reads Citron vert, Crème de cassis, Gin;
# its rows are 13 pixels high. Each composer row takes the share slider's value (TBarQtite in
# GroupBox3 at 200, 8) and the focused catalogue entry ("Ajouter l'ingrédient au cocktail").
slide 342 36 60
page 70 139
page 324 68
slide 342 36 40
page 70 126
page 324 68
type_into 340 98 "Cassis gin"
page 316 292
expect_no_dialog "validating the cocktail"
# Select the cocktail (first entry of LstCocktails in GroupBox1 at 488, 8), rate Note 57.
page 560 33
slide 340 368 57
page 340 626
# Closing with unsaved work asks first; Escape cancels and the window stays.
"$closer" "$win" || fail "the close request could not be sent"
asked=$(wait_dialog)
[ -n "$asked" ] || fail "closing with unsaved changes asked nothing"
sleep 0.3
shot "close-question"
press_in "$asked" Escape
sleep 0.5
expect_no_dialog "cancelling the close"
kill -0 "$app" 2>/dev/null || fail "the program ended though the close was cancelled"
xdotool windowfocus --sync "$win" 2>/dev/null || true
save || fail "Sauvegarder wrote nothing"
expect_no_dialog "saving"
close

# --- 2. The files, byte for byte.
step "2. the saved files"
same_bytes "$work/ingredients.txt" "$expected/ingredients.txt"
same_bytes "$work/cocktails.txt" "$expected/cocktails-1.txt"

# --- 3. The state comes back; training, generation, keeping.
step "3. second start: state, training, generation"
start
expect_no_dialog "the second start"
save || fail "Sauvegarder wrote nothing"
same_bytes "$work/ingredients.txt" "$expected/ingredients.txt"
same_bytes "$work/cocktails.txt" "$expected/cocktails-1.txt"
[ ! -e "$work/cocktails.txt.bak" ] && [ ! -e "$work/ingredients.txt.bak" ] ||
  fail "a backup was made of files that loaded cleanly"

kept=0
for attempt in 1 2 3; do
  tab 1
  type_into 324 18 "10"
  page 76 20
  sleep 0.5
  page 220 20
  sleep 0.5
  shot "trained-$attempt"
  expect_no_dialog "training"
  tab 3
  # Wanted Note 0 (TbNoteVoulue in GroupBox6 at 8, 8), then "Générer un cocktail".
  slide 112 157 0
  page 112 97
  sleep 1
  shot "generated-$attempt"
  expect_no_dialog "generating"
  type_into 112 470 "Magique"
  page 112 500
  # Saved with a second cocktail: kept. Otherwise "Generer un cocktail" (no candidate passed the
  # rating gate with these networks) holds the window, and the run is made again with new networks.
  if save && [ "$(wc -l <"$work/cocktails.txt")" -eq 2 ]; then
    kept=1
    break
  fi
  echo "no generated cocktail at attempt $attempt"
  dismiss_dialogs
done
[ "$kept" -eq 1 ] || fail "no cocktail could be generated in 3 attempts"
expect_no_dialog "the second save"
same_bytes "$work/ingredients.txt" "$expected/ingredients.txt"
[ "$(wc -l <"$work/cocktails.txt")" -eq 2 ] || fail "the book does not hold two cocktails"
head -n 1 "$work/cocktails.txt" | cmp - "$expected/cocktails-1.txt" || fail "the first cocktail changed"
# The kept cocktail: its name, 1 to 3 lines of catalogue ingredients whose shares are tenths adding
# up to 100, and all six ratings 0.
tail -n 1 "$work/cocktails.txt" | tr -d '\r' | awk -F'\t' '
  $1 != "Magique" { print "name " $1; exit 1 }
  { n = $2; if (n < 1 || n > 3 || NF != 2 + 2 * n + 6) { print "count " n; exit 1 }
    total = 0
    for (i = 0; i < n; ++i) {
      id = $(3 + 2 * i); share = $(4 + 2 * i)
      if (id < 1 || id > 3 || share % 10 != 0) { print "line " id " " share; exit 1 }
      total += share
    }
    if (total != 100) { print "total " total; exit 1 }
    for (i = NF - 5; i <= NF; ++i) if ($i != "0.000000") { print "rating " $i; exit 1 } }
' || fail "the kept cocktail is not as generated: $(tail -n 1 "$work/cocktails.txt")"

step "3b. a training run of 2147483647 passes, stopped by Escape"
tab 1
type_into 324 18 "2147483646"
page 76 20
sleep 0.5
keys Escape
stopped=$(date +%s%N)
# The window answers again (charting the passes made takes a moment), and the generator refuses: the
# stopped run left the rating network untrained. Clicks made before the run has ended are swallowed,
# so the generator's button is tried again until it answers.
refused=""
for _ in $(seq 20); do
  tab 3
  page 112 97
  refused=$(dialogs | head -n 1)
  [ -n "$refused" ] && break
  sleep 0.5
  refused=$(dialogs | head -n 1)
  [ -n "$refused" ] && break
done
[ -n "$refused" ] || fail "no answer after Escape (still running, or the network kept as trained)"
elapsed=$((($(date +%s%N) - stopped) / 1000000))
echo "answered $elapsed ms after Escape"
[ "$elapsed" -lt 10000 ] || fail "the window answered only $elapsed ms after Escape"
dismiss_dialogs
expect_no_dialog "the generator's refusal"
close

# --- 4. A truncated cocktails.txt.
step "4. start with a truncated cocktails.txt"
size=$(stat -c %s "$work/cocktails.txt")
head -c $((size - 12)) "$work/cocktails.txt" >"$work/truncated"
cp "$work/truncated" "$work/cocktails.txt"
start
shown=""
for _ in $(seq 30); do
  shown=$(dialogs)
  [ -n "$shown" ] && break
  sleep 0.1
done
[ -n "$shown" ] || fail "no load message for the truncated cocktails.txt"
sleep 0.3
shot "load-message"
dismiss_dialogs
expect_no_dialog "dismissing the load message"
save || fail "Sauvegarder wrote nothing"
expect_no_dialog "saving after the load message"
same_bytes "$work/cocktails.txt.bak" "$work/truncated"
same_bytes "$work/cocktails.txt" "$expected/cocktails-1.txt"
same_bytes "$work/ingredients.txt" "$expected/ingredients.txt"
[ ! -e "$work/ingredients.txt.bak" ] || fail "ingredients.txt, which loaded cleanly, got a backup"
# The close button during a very long run: the run stops, and the program ends. After a second the
# progress bar's tip says that Escape stops the run.
tab 1
type_into 324 18 "2147483646"
page 76 20
sleep 1.5
shot "long-run"
close
[ ! -e "$work/.calvora.lock" ] || fail "the lock stayed after the program ended"

echo "end-to-end session passed"
