#!/usr/bin/env bash
# The work of scripts/screenshots.sh, on the display it was given.
#   scripts/screenshots-on-display.sh BUILD-DIR OUT-DIR
set -euo pipefail
build="$1"
out="$2"
title="Zentaro 1.3 - Pogo version"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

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
# Collapse sits at (120, 269), 96 x 33, in the window's client area.
x click $((client_x + 168)) $((client_y + 285))
sleep 1
import -window "$wid" -frame "$out/main-window-collapsed.png"
echo "screenshots: $out/main-window.png $out/main-window-collapsed.png $out/desktop.png"
