#!/usr/bin/env bash
# The work of scripts/rest-usage.sh, on the display it was given.
#   scripts/rest-usage-on-display.sh BUILD-DIR SECONDS
set -euo pipefail
build="$1"
seconds="$2"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ticks_per_second=$(getconf CLK_TCK)

# User plus system CPU time of a process, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Peak resident memory of a process so far, in kB.
peak_kb() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

# The window is found by its caption, which the program tells.
title=$("$build/zentaro" --version)

# Beside the game, as a user would put it: over the game it would read its own window.
move_beside_the_game() {
  for _ in $(seq 300); do
    xwininfo -name "$title" >/dev/null 2>&1 && break
    sleep 0.1
  done
  "$(dirname "$0")/x-request.py" move "$(xwininfo -name "$title" | awk '/Window id:/ {print $4}')" 1290 40
}

wait_for_status() {
  for _ in $(seq 600); do
    grep -q "\"status\":\"$1\"" "$work/trace.jsonl" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "rest-usage: the status never became \"$1\"" >&2
  cat "$work/zentaro.log" >&2
  exit 1
}

# measure PHASE STATUS [ARGS...]: starts the program, waits until it shows STATUS,
# lets it settle, then measures it over the interval.
measure() {
  local phase="$1" status="$2"
  shift 2
  rm -f "$work/trace.jsonl"
  "$work/zentaro" --trace "$work/trace.jsonl" "$@" >"$work/zentaro.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  move_beside_the_game
  wait_for_status "$status"
  sleep 2
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  awk -v phase="$phase" -v used="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" \
      -v kb="$(peak_kb "$pid")" \
      'BEGIN { printf "rest: %s cpu %.2f %% rss %.1f MB\n", phase, 100 * used / hz / s, kb / 1024 }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

"$build/tests/e2e/app/zen_game_window" >"$work/game.id" &
pids+=($!)
# A copy of the program in a folder of its own: default settings, its own logs.
cp "$build/zentaro" "$work/zentaro"
# With a user look loaded, as a player who taught the game's look has it: every picture
# of the look, the same pixels as the built-in ones, held in memory as a taught look is.
mkdir "$work/look"
cp "$(dirname "$0")"/../res/*.bmp "$work/look/"

measure monitoring "Monitoring game..." --look "$work/look"
measure playing "Playing..." --autoplay --look "$work/look"
