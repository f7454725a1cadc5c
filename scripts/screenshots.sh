#!/usr/bin/env bash
# Takes the README's pictures under a private X server: the main window monitoring
# the test's game window (board with a marker) and showing its hint, then collapsed
# with its own Collapse button; and Zentaro playing the practice game in Chromium
# (a still and a short animation).
#   scripts/screenshots.sh [build-dir]   (pictures go to docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target zentaro zen_game_window >/dev/null
scripts/with-x.sh scripts/screenshots-on-display.sh "$build" docs

run="$build/practice-pictures"
scripts/with-x.sh python3 scripts/practice.py --seconds 24 --seed 7 --speed 2 --fresh --gif \
  --zentaro "$build/zentaro" --out "$run" >/dev/null
convert "$run/desktop.png" -crop 1920x840+0+0 +repage -resize 50% -colors 64 "PNG8:docs/practice.png"
cp "$run/playing.gif" docs/practice.gif
echo "screenshots: docs/practice.png docs/practice.gif"
