#!/usr/bin/env bash
# Runs a command inside a private Xvfb server with the openbox window manager,
# then stops both. Used by the tests; handy for trying the program headless.
#   scripts/with-x.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]
#     --screen: the screen's size (1920x1080 unless given), as a high-density laptop's would be
set -euo pipefail

screen=1920x1080
if [ "${1:-}" = "--screen" ]; then
  [[ "${2:-}" =~ ^[0-9]+x[0-9]+$ ]] || { echo "with-x: --screen takes WIDTHxHEIGHT" >&2; exit 2; }
  screen=$2
  shift 2
fi

logs=$(mktemp -d)
xvfb="" openbox_pid=""
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$logs"
}
trap cleanup EXIT

fail() {
  echo "with-x: $1" >&2
  cat "$logs"/*.log >&2 2>/dev/null || true
  exit 1
}

# Xvfb picks a free display number itself and tells it through -displayfd, so
# that two runs started at the same moment never share one server.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp +extension XTEST +extension MIT-SHM \
  3>"$logs/display" >"$logs/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$logs/display" ] && break
  sleep 0.1
done
display=":$(head -n 1 "$logs/display" 2>/dev/null)"
[ "$display" != ":" ] || fail "Xvfb did not start"

export DISPLAY="$display"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

# openbox claims the screen (_NET_SUPPORTING_WM_CHECK) well before it handles
# requests; windows mapped in between can stay unmanaged. It runs the --startup
# command once it is ready, which is what we wait for.
openbox --sm-disable --startup "touch $logs/ready" >"$logs/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 300); do
  [ -e "$logs/ready" ] && break
  kill -0 "$openbox_pid" 2>/dev/null || break
  sleep 0.1
done
[ -e "$logs/ready" ] || fail "the openbox window manager did not come up on $DISPLAY"

"$@"
