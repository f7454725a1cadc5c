#!/usr/bin/env bash
# Takes the README's pictures of the main window under a private X server: the
# program monitors the test's game window (board with a marker) and shows its
# hint; then the window is collapsed with its own Collapse button.
#   scripts/screenshots.sh [build-dir]   (pictures go to docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target zentaro zen_game_window >/dev/null
exec scripts/with-x.sh scripts/screenshots-on-display.sh "$build" docs
