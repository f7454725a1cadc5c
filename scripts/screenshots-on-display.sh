#!/usr/bin/env bash
# The work of scripts/screenshots.sh, on the display it was given.
#   scripts/screenshots-on-display.sh BUILD-DIR OUT-DIR
set -euo pipefail
build="$1"
out="$2"
# The window is found by its caption, which the program tells.
title=$("$build/zentaro" --version)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# X requests made with the X library directly: move WINDOW X Y, click X Y, or key-escape.
x() {
  "$(dirname "$0")/x-request.py" "$@"
}

# Pixels of the hint marker's red on a picture.
marker_pixels() {
  convert "$1" -fill black +opaque "#E82430" -fill white -opaque "#E82430" -format "%[fx:round(mean*w*h)]" info:
}

# The window with its frame, taken when the blinking marker is on.
shoot_with_hint() {
  for _ in $(seq 40); do
    import -window "$1" -frame "$work/shot.png"
    if [ "$(marker_pixels "$work/shot.png")" -gt 30 ]; then
      cp "$work/shot.png" "$2"
      return 0
    fi
    sleep 0.15
  done
  echo "screenshots: the hint marker never showed" >&2
  exit 1
}

"$build/tests/e2e/app/zen_game_window" >"$work/game.id" &
pids+=($!)
# A copy of the program in a folder of its own: default settings, its own logs.
cp "$build/zentaro" "$work/zentaro"
"$work/zentaro" --trace "$work/trace.jsonl" >"$work/zentaro.log" 2>&1 &
pids+=($!)

for _ in $(seq 300); do
  xwininfo -name "$title" >/dev/null 2>&1 && break
  sleep 0.1
done
wid=$(xwininfo -name "$title" | awk '/Window id:/ {print $4}')
# Beside the game, as a user would put it: the panel shows what it reads from the screen.
x move "$wid" 1290 40
for _ in $(seq 300); do
  grep -q '"status":"Monitoring game..."' "$work/trace.jsonl" 2>/dev/null && break
  sleep 0.1
done
grep -q '"status":"Monitoring game..."' "$work/trace.jsonl" || {
  echo "screenshots: the program did not find the game" >&2; cat "$work/zentaro.log" >&2; exit 1
}
sleep 1
client_x=$(xwininfo -id "$wid" | awk '/Absolute upper-left X:/ {print $4}')
client_y=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y:/ {print $4}')

mkdir -p "$out"
shoot_with_hint "$wid" "$out/main-window.png"
# The game and the program side by side, halved, cut to what they cover, in few colours.
import -window root "$work/desktop.png"
convert "$work/desktop.png" -resize 50% -crop 770x452+0+0 +repage -colors 32 "PNG8:$out/desktop.png"

# The menu bar's titles, found as the runs of dark text in its top rows: "x-centre bar-bottom" per title.
menu_titles() {
  import -window "$wid" "$work/bar.png"
  convert "$work/bar.png" -crop 227x40+0+0 +repage -colorspace gray -threshold 45% txt:- | python3 -c '
import sys
dark = {}
for line in sys.stdin:
    if line.startswith("#"):
        continue
    xy, _, rest = line.partition(":")
    x, y = map(int, xy.split(","))
    if "black" in rest or "#000000" in rest:
        dark.setdefault(x, []).append(y)
# The titles are the dark text in the first 20 rows; the bar ends a few rows below it.
columns = sorted(x for x, ys in dark.items() if min(ys) < 20)
text_rows = [y for x in columns for y in dark[x] if y < 20]
bottom = max(text_rows) + 6 if text_rows else 20
runs, start, last = [], None, None
for x in columns:
    if start is None:
        start = last = x
    elif x - last > 5:
        runs.append((start, last))
        start = x
    last = x
if start is not None:
    runs.append((start, last))
for a, b in runs:
    print((a + b) // 2, bottom)
'
}
mapfile -t titles < <(menu_titles)
[ "${#titles[@]}" -ge 3 ] || { echo "screenshots: the menu bar has ${#titles[@]} titles" >&2; exit 1; }
read -r options_x bar_bottom <<<"${titles[0]}"
read -r help_x _ <<<"${titles[2]}"

# Chooses the first item of the menu whose title is at TITLE-X (it sits just below the
# bar), shoots the dialog that opens, titled TITLE, into OUT, and closes it.
shoot_dialog() {
  x click $((client_x + $1)) $((client_y + 8))
  sleep 0.6
  x click $((client_x + $1 + 20)) $((client_y + bar_bottom + 8))
  for _ in $(seq 50); do xwininfo -name "$2" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5
  import -window "$(xwininfo -name "$2" | awk '/Window id:/ {print $4}')" -frame "$3"
  x key-escape
  sleep 0.5
}

# The Help menu open over the window, taken from the screen with the window's frame.
x click $((client_x + help_x)) $((client_y + 8))
sleep 0.6
import -window root -crop 340x300+$((client_x - 10))+$((client_y - 34)) +repage "$out/menus.png"
x key-escape
sleep 0.3
shoot_dialog "$help_x" "About Zentaro" "$out/about.png"
shoot_dialog "$options_x" "Program options" "$out/options.png"

# Collapse sits at (120, 269), 96 x 33, in the client area below the menu bar.
x click $((client_x + 168)) $((client_y + bar_bottom + 285))
sleep 1
import -window "$wid" -frame "$out/main-window-collapsed.png"
echo "screenshots: $out/main-window.png $out/main-window-collapsed.png $out/desktop.png $out/menus.png" \
  "$out/about.png $out/options.png"
