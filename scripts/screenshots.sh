#!/usr/bin/env bash
# Takes the README's pictures under a private X server: the main window monitoring
# the test's game window (board with a marker) and showing its hint, then collapsed
# with its own Collapse button; and Zentaro playing the practice game in Chromium
# (a still and a short animation); and the teaching window, step by step.
#   scripts/screenshots.sh [build-dir]   (pictures go to docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target zentaro zen_game_window zen_teach_pictures >/dev/null
scripts/with-x.sh scripts/screenshots-on-display.sh "$build" docs

run="$build/practice-pictures"
scripts/with-x.sh python3 scripts/practice.py --seconds 24 --seed 7 --speed 2 --fresh --gif \
  --zentaro "$build/zentaro" --out "$run" >/dev/null
convert "$run/desktop.png" -crop 1920x840+0+0 +repage -resize 50% -colors 64 "PNG8:docs/practice.png"
cp "$run/playing.gif" docs/practice.gif
echo "screenshots: docs/practice.png docs/practice.gif"

# The teaching window, step by step, on a screenshot of the practice game's board in its second look.
teach="$build/teach-pictures"
rm -rf "$teach"
mkdir -p "$teach"
root_flag=()
[ "$(id -u)" -eq 0 ] && root_flag=(--no-sandbox)
shoot() {
  chromium --headless "${root_flag[@]}" --disable-gpu --force-color-profile=srgb --force-device-scale-factor=1 \
    --hide-scrollbars --no-first-run --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$teach/profile" --window-size=840,620 --virtual-time-budget=3000 \
    --screenshot="$teach/$1.png" "file://$PWD/practice/index.html?look=2&$2" >/dev/null 2>&1
}
shoot board "show=board"
# More of its screens, for the window as it offers the screens kept while watching.
more=()
for held in "board-2 show=board&variant=1&choice=345" "bonus show=bonus" "question show=question" \
            "end show=end" "start show=start" "next show=next"; do
  shoot ${held}
  more+=("$teach/${held%% *}.png")
done
scripts/with-x.sh "$build/tests/e2e/desktop/zen_teach_pictures" "$teach/board.png" "$teach" "${more[@]}"
for step in teach-0-watched teach-1-opened teach-2-placed teach-3-taught teach-4-saved; do
  convert "$teach/$step.png" -resize 70% -colors 128 "PNG8:docs/$step.png"
done
echo "screenshots: docs/teach-0-watched.png docs/teach-1-opened.png docs/teach-2-placed.png docs/teach-3-taught.png docs/teach-4-saved.png"
