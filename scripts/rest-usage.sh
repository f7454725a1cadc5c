#!/usr/bin/env bash
# What a running Zentaro costs while it waits: its share of one core and its peak
# resident memory, first while it monitors a game that does not change, then while
# it plays (--autoplay). It runs under a private X server against the tests' game
# window, for a fixed real interval each.
#   scripts/rest-usage.sh [build-dir] [seconds]   (defaults: build, 20)
# Prints one line per phase:  rest: <phase> cpu <percent> % rss <MB> MB
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-20}"
cmake --build "$build" --target zentaro zen_game_window >/dev/null
exec scripts/with-x.sh scripts/rest-usage-on-display.sh "$build" "$seconds"
