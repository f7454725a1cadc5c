#!/usr/bin/env bash
# Long play, measured: Zentaro plays the practice game for a long while and one summary tells the
# games, the misses, Zentaro's count against the game's, and its memory at the start, at its peak
# and at the end. Exits non-zero on any miss, any count that differs, or memory still growing over
# the last half of the run.
#   scripts/soak.sh --minutes N [--seed N] [--speed N]
#     real time: Chromium under a private X server (scripts/with-x.sh), as scripts/run.sh plays
#   scripts/soak.sh --virtual-hours N [--seed N] [--speed N]
#     virtual time: the whole program on the simulated desktop against the practice game's rules
# The run's files (samples.csv, logs) go to build/soak-real/ or build/soak-virtual/ (--out DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

case "${1:-}" in
  --minutes)
    scripts/setup.sh --target zentaro
    exec scripts/with-x.sh python3 scripts/soak.py "$@" ;;
  --virtual-hours)
    scripts/setup.sh --target zen_soak
    exec python3 scripts/soak.py "$@" --program build/tests/sim/soak/zen_soak ;;
  *) usage ;;
esac
