#!/usr/bin/env bash
# Installs what is missing, builds, and lets Zentaro play the practice game.
#   scripts/run.sh [--seconds N] [--games N] [--seed N] [--speed N] [--gif] [--fresh]
#   scripts/run.sh --real [zentaro options]
#   scripts/run.sh --help
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'TEXT'
scripts/run.sh [options]
  Installs what is missing (Debian packages, Chromium among them), builds the program (not the
  tests and benchmarks), and lets it play the practice game: Chromium shows practice/index.html
  and Zentaro plays it with AutoPlay.
  With an X display (a desktop session) both windows open on it, side by side, until you close
  Zentaro. Without one, a private X server is started, Zentaro plays for 60 seconds, and every
  finished game is printed with a summary and a picture of the desktop.
  Options:
    --seconds N   play for N seconds (0: until Zentaro is closed)
    --games N     stop once N games have ended
    --seed N      the practice game's seed, to play the same games again
    --speed N     Zentaro's PlaySpeed for this run, 1 (fast) to 10 (slow); default 2
    --gif         also save a short animation of the play
    --fresh       forget this run folder's settings (the window's place among them)
  The run's files (the picture, Zentaro's trace and logs) go to build/practice-run/.

scripts/run.sh --real [zentaro options]
  Installs and builds the same way, then starts Zentaro alone, for a game you open yourself.
  Zentaro's options: build/zentaro --help.
TEXT
}

case "${1:-}" in
  --help|-h) usage; exit 0 ;;
  --real)
    shift
    scripts/setup.sh --target zentaro
    exec build/zentaro "$@" ;;
esac

scripts/setup.sh --target zentaro
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec python3 scripts/practice.py --seconds 0 "$@"
fi
echo "run: no X display here: playing on a private one (scripts/with-x.sh)"
exec scripts/with-x.sh python3 scripts/practice.py --gif "$@"
