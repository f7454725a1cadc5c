#!/usr/bin/env bash
# Runs a command as an X11 program of a Wayland session: inside a private weston compositor
# (headless, no screen needed) with XWayland, then stops both. The command's DISPLAY is
# XWayland's; WAYLAND_DISPLAY and XDG_SESSION_TYPE say what a Wayland session says.
#   scripts/with-xwayland.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]
set -euo pipefail

screen=1920x1080
if [ "${1:-}" = "--screen" ]; then
  [[ "${2:-}" =~ ^[0-9]+x[0-9]+$ ]] || { echo "with-xwayland: --screen takes WIDTHxHEIGHT" >&2; exit 2; }
  screen=$2
  shift 2
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid="" keeper_pid=""
cleanup() {
  [ -n "$keeper_pid" ] && kill "$keeper_pid" 2>/dev/null || true
  # weston takes XWayland down with it.
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

fail() {
  echo "with-xwayland: $1" >&2
  cat "$runtime/weston.log" >&2 2>/dev/null || true
  exit 1
}

export XDG_RUNTIME_DIR=$runtime
socket=wayland-zen
weston --backend=headless-backend.so --xwayland --socket="$socket" --width="${screen%x*}" \
  --height="${screen#*x}" --use-pixman --idle-time=0 --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
display=""
for _ in $(seq 200); do
  display=$(grep -o "xserver listening on display :[0-9]*" "$runtime/weston.log" 2>/dev/null | awk '{print $5}') || true
  [ -n "$display" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
[ -n "$display" ] || fail "weston did not start XWayland"

export DISPLAY=$display WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
# XWayland starts at the first X client and ends with its last one: one stays connected
# for the whole run, so that nothing the command sets up is lost in between.
xprop -root -spy >/dev/null 2>&1 &
keeper_pid=$!
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || fail "XWayland did not answer on $DISPLAY"

"$@"
