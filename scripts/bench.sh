#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark program inside a
# private X server (the capture benchmark needs one). Arguments go to each
# program, e.g. scripts/bench.sh --benchmark_repetitions=5
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
found=0
for program in build/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  found=1
  echo "== $(basename "$program")"
  scripts/with-x.sh "$program" "$@"
done
if [ "$found" -eq 0 ]; then
  echo "bench: no benchmark programs in build/bench (is ZEN_BUILD_BENCH off?)" >&2
  exit 1
fi
