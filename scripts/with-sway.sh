#!/usr/bin/env bash
# Runs a command inside a private headless sway session (a wlroots Wayland compositor, no
# screen needed, with XWayland), then stops the session. sway refuses to run as root: as root,
# the session runs as an unprivileged user of its own (zentaro-test), and the command as root,
# which may read the checkout wherever it lies. The command gets WAYLAND_DISPLAY, SWAYSOCK and
# DISPLAY (XWayland's), and ZEN_SESSION_DIR, a folder of its own to write in.
#   scripts/with-sway.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]
set -euo pipefail

screen=1920x1080
if [ "${1:-}" = "--screen" ]; then
  [[ "${2:-}" =~ ^[0-9]+x[0-9]+$ ]] || { echo "with-sway: --screen takes WIDTHxHEIGHT" >&2; exit 2; }
  screen=$2
  shift 2
fi
(($#)) || { echo "usage: scripts/with-sway.sh [--screen WIDTHxHEIGHT] COMMAND [ARGS...]" >&2; exit 2; }
for tool in sway xhost; do
  command -v "$tool" >/dev/null || { echo "with-sway: $tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done

user=${ZEN_SWAY_USER:-zentaro-test}
if [ "$(id -u)" -eq 0 ]; then
  id "$user" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$user"
  as_user=(runuser -u "$user" --)
else
  user=$(id -un)
  as_user=()
fi

caller=$(id -un)
session=$(mktemp -d)
chmod 755 "$session"
runtime=$session/runtime
work=$session/work
mkdir -p "$runtime" "$work"
chown "$user" "$runtime" "$work"
chmod 700 "$runtime"
leader=""

# Every process of the session is in its own process group; all of them go at the end.
cleanup() {
  if [ -n "$leader" ]; then
    kill -TERM -- "-$leader" 2>/dev/null || true
    for _ in $(seq 40); do
      kill -0 -- "-$leader" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$leader" 2>/dev/null || true
  fi
  wait 2>/dev/null || true
  rm -rf "$session"
}
trap cleanup EXIT

fail() {
  echo "with-sway: $1" >&2
  cat "$session"/*.log >&2 2>/dev/null || true
  exit 1
}

cat > "$session/config" <<EOF
output HEADLESS-1 resolution $screen position 0,0 bg #202020 solid_color
default_border none
focus_follows_mouse no
xwayland enable
# XWayland lets in the session's own user only: the command's user too. Then what the session's
# programs are told, once sway is ready for them.
exec sh -c 'xhost +si:localuser:$caller >/dev/null; env > $runtime/session.env.part && mv $runtime/session.env.part $runtime/session.env'
EOF

setsid "${as_user[@]}" env -i HOME="$work" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin \
  XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  dbus-run-session -- sway --config "$session/config" >"$session/sway.log" 2>&1 </dev/null &
leader=$!
for _ in $(seq 200); do
  [ -s "$runtime/session.env" ] && break
  kill -0 "$leader" 2>/dev/null || fail "sway ended at start"
  sleep 0.05
done
[ -s "$runtime/session.env" ] || fail "sway did not start"

pick() { grep -m1 "^$1=" "$runtime/session.env" | cut -d= -f2-; }
wayland=$(pick WAYLAND_DISPLAY) swaysock=$(pick SWAYSOCK) display=$(pick DISPLAY) bus=$(pick DBUS_SESSION_BUS_ADDRESS)
[ -n "$wayland" ] && [ -n "$swaysock" ] || fail "sway told no WAYLAND_DISPLAY or SWAYSOCK"
[ -n "$display" ] || fail "sway runs without XWayland (no DISPLAY)"

set +e
env -i HOME="$work" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway \
  WAYLAND_DISPLAY="$wayland" SWAYSOCK="$swaysock" DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$bus" \
  ZEN_SESSION_DIR="$work" "$@"
status=$?
set -e
exit $status
