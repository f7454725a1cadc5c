#!/usr/bin/env bash
# Runs a command inside a private Xvfb server with the openbox window manager,
# then stops both. Used by the tests; handy for trying the program headless.
set -euo pipefail

# Xvfb picks a free display number itself and tells it through -displayfd, so
# that two runs started at the same moment never share one server.
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension XTEST +extension MIT-SHM \
  3>"$numfile" >/tmp/zen-xvfb-$$.log 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$numfile" ] && break
  sleep 0.1
done
display=":$(head -n 1 "$numfile")"
rm -f "$numfile"
[ "$display" != ":" ] || {
  echo "with-x: Xvfb did not start" >&2; cat /tmp/zen-xvfb-$$.log >&2; kill "$xvfb" 2>/dev/null; exit 1
}
openbox_pid=""
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

export DISPLAY="$display"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "with-x: Xvfb did not start" >&2; cat /tmp/zen-xvfb-$$.log >&2; exit 1; }

# openbox claims the screen (_NET_SUPPORTING_WM_CHECK) well before it handles
# requests; windows mapped in between can stay unmanaged. It runs the --startup
# command once it is ready, which is what we wait for.
readyfile=$(mktemp -u)
openbox --sm-disable --startup "touch $readyfile" >/tmp/zen-openbox-$$.log 2>&1 &
openbox_pid=$!
for _ in $(seq 300); do
  [ -e "$readyfile" ] && break
  sleep 0.1
done
rm -f "$readyfile"

"$@"
