#!/usr/bin/env bash
# Runs a command inside a private headless sway session (a wlroots Wayland compositor, no
# screen needed, with XWayland), then stops the session. sway refuses to run as root: as root,
# the session runs as an unprivileged user of its own (zentaro-test), and the command as root,
# which may read the checkout wherever it lies. The command gets WAYLAND_DISPLAY, SWAYSOCK and
# DISPLAY (XWayland's), ZEN_SESSION_DIR, a folder of the session's user to write in, and
# ZEN_SESSION_USER, that user's name.
#   scripts/with-sway.sh [--screen WIDTHxHEIGHT] [--scale S] [--second-screen WIDTHxHEIGHT]
#                        [--portal | --portal-asks] [--as-session-user] COMMAND [ARGS...]
# --screen is the monitor's size in its pixels, --scale the monitor's scale (1 unless told), as on
# a high-density screen: programs lay out at WIDTH/S × HEIGHT/S. --second-screen adds a second
# monitor right of the first, which the portal then casts; the command gets its name and left edge
# in ZEN_CAST_OUTPUT and ZEN_CAST_OUTPUT_X.
# --portal also starts, on the session's bus, PipeWire (with WirePlumber) and the desktop portal
# with its wlroots backend, so that the ScreenCast portal casts the screen. The backend needs the
# shim of tests/fixtures/wayland/shm_only_shim.c, built, at $ZEN_PORTAL_SHIM: sway renders with
# pixman here, and the backend would otherwise refuse to cast. It picks the monitor without asking;
# --portal-asks has it ask through a chooser that answers at once and writes a line into
# $ZEN_SESSION_DIR/portal-asked.log each time it is asked.
# --as-session-user runs the command as the session's user: the session bus lets in no other. A
# command that user may not run is copied into the session first.
set -euo pipefail

usage() {
  echo "usage: scripts/with-sway.sh [--screen WIDTHxHEIGHT] [--scale S] [--second-screen WIDTHxHEIGHT] [--portal | --portal-asks] [--as-session-user] COMMAND [ARGS...]" >&2
  exit 2
}
screen=1920x1080
scale=1
portal=0
second_screen=""
portal_asks=0
as_session_user=0
while (($#)); do
  case $1 in
    --screen)
      [[ "${2:-}" =~ ^[0-9]+x[0-9]+$ ]] || { echo "with-sway: --screen takes WIDTHxHEIGHT" >&2; exit 2; }
      screen=$2
      shift 2 ;;
    --scale)
      [[ "${2:-}" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "with-sway: --scale takes a number" >&2; exit 2; }
      scale=$2
      shift 2 ;;
    --second-screen)
      [[ "${2:-}" =~ ^[0-9]+x[0-9]+$ ]] || { echo "with-sway: --second-screen takes WIDTHxHEIGHT" >&2; exit 2; }
      second_screen=$2
      shift 2 ;;
    --portal) portal=1; shift ;;
    --portal-asks) portal=1; portal_asks=1; shift ;;
    --as-session-user) as_session_user=1; shift ;;
    *) break ;;
  esac
done
(($#)) || usage
tools=(sway xhost)
if ((portal)); then
  tools+=(pipewire wireplumber busctl)
  for daemon in xdg-desktop-portal xdg-desktop-portal-wlr; do
    [ -x /usr/libexec/$daemon ] || { echo "with-sway: $daemon is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
  done
  [ -f "${ZEN_PORTAL_SHIM:-}" ] || { echo "with-sway: --portal needs ZEN_PORTAL_SHIM, the built shm_only_shim" >&2; exit 1; }
fi
for tool in "${tools[@]}"; do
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

# With --second-screen a second monitor lies right of the first, and the portal casts that one: the
# command is told which (ZEN_CAST_OUTPUT) and where it starts in the layout (ZEN_CAST_OUTPUT_X).
outputs=1
second_output=""
cast_output=HEADLESS-1
cast_x=0
if [ -n "$second_screen" ]; then
  outputs=2
  cast_x=$(awk -v w="${screen%x*}" -v s="$scale" 'BEGIN { printf "%d", w / s }')
  second_output="output HEADLESS-2 resolution $second_screen position $cast_x,0 scale $scale bg #202020 solid_color"
  cast_output=HEADLESS-2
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
portal_leader=""

# Every process of the session is in one of its process groups (sway's, and the portal's with
# --portal); all of them go at the end, together: runuser gives what it runs 2 s to end.
stop_groups() {
  local group groups=()
  for group in "$@"; do [ -n "$group" ] && groups+=("$group"); done
  ((${#groups[@]})) || return 0
  for group in "${groups[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
  for _ in $(seq 40); do
    local alive=0
    for group in "${groups[@]}"; do kill -0 -- "-$group" 2>/dev/null && alive=1; done
    ((alive)) || break
    sleep 0.1
  done
  for group in "${groups[@]}"; do kill -KILL -- "-$group" 2>/dev/null || true; done
}
cleanup() {
  stop_groups "$leader" "$portal_leader"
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
output HEADLESS-1 resolution $screen position 0,0 scale $scale bg #202020 solid_color
$second_output
default_border none
default_floating_border none
focus_follows_mouse no
xwayland enable
# XWayland lets in the session's own user only: the command's user too. Then what the session's
# programs are told, once sway is ready for them.
exec sh -c 'xhost +si:localuser:$caller >/dev/null; env > $runtime/session.env.part && mv $runtime/session.env.part $runtime/session.env'
EOF

setsid "${as_user[@]}" env -i HOME="$work" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin \
  XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$outputs WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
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

if ((portal)); then
  # The backend's config and shim, readable by the session's user wherever the build lies.
  install -m 644 "$ZEN_PORTAL_SHIM" "$session/shm_only_shim.so"
  # The backend picks the output without asking; with --portal-asks it asks instead, through a
  # chooser that answers at once and writes a line into $ZEN_SESSION_DIR/portal-asked.log each time.
  if ((portal_asks)); then
    printf '#!/bin/sh\necho asked >> "%s"\necho %s\n' "$work/portal-asked.log" "$cast_output" > "$session/chooser.sh"
    chmod 755 "$session/chooser.sh"
    printf '[screencast]\nchooser_type=simple\nchooser_cmd=%s\n' "$session/chooser.sh" > "$session/xdpw.config"
  else
    printf '[screencast]\noutput_name=%s\nchooser_type=none\n' "$cast_output" > "$session/xdpw.config"
  fi
  cat > "$session/portal.sh" <<EOF
#!/usr/bin/env bash
pipewire >"$session/pipewire.log" 2>&1 &
for _ in \$(seq 100); do [ -S "$runtime/pipewire-0" ] && break; sleep 0.05; done
wireplumber >"$session/wireplumber.log" 2>&1 &
LD_PRELOAD="$session/shm_only_shim.so" /usr/libexec/xdg-desktop-portal-wlr -c "$session/xdpw.config" \\
  >"$session/xdpw.log" 2>&1 &
/usr/libexec/xdg-desktop-portal >"$session/xdp.log" 2>&1 &
wait
EOF
  chmod 755 "$session/portal.sh"
  touch "$session"/{pipewire,wireplumber,xdpw,xdp}.log
  chown "$user" "$session"/{pipewire,wireplumber,xdpw,xdp}.log
  setsid "${as_user[@]}" env -i HOME="$work" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin \
    XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway \
    WAYLAND_DISPLAY="$wayland" DBUS_SESSION_BUS_ADDRESS="$bus" "$session/portal.sh" </dev/null &
  portal_leader=$!
  on_bus() {
    "${as_user[@]}" env DBUS_SESSION_BUS_ADDRESS="$bus" busctl --user status "$1" >/dev/null 2>&1
  }
  for _ in $(seq 200); do
    on_bus org.freedesktop.portal.Desktop && on_bus org.freedesktop.impl.portal.desktop.wlr && break
    kill -0 "$portal_leader" 2>/dev/null || fail "the portal's services ended at start"
    sleep 0.05
  done
  on_bus org.freedesktop.portal.Desktop && on_bus org.freedesktop.impl.portal.desktop.wlr ||
    fail "the desktop portal or its wlroots backend did not come on the session bus"
fi

run_as=()
if ((as_session_user)) && ((${#as_user[@]})); then
  run_as=("${as_user[@]}")
  if [[ "$1" == */* ]] && ! "${run_as[@]}" test -x "$1"; then
    [ -f "$1" ] || fail "$user may not run $1"
    install -o "$user" -m 755 "$1" "$work/$(basename "$1")"
    set -- "$work/$(basename "$1")" "${@:2}"
  fi
fi

set +e
"${run_as[@]}" env -i HOME="$work" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway \
  WAYLAND_DISPLAY="$wayland" SWAYSOCK="$swaysock" DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$bus" \
  ZEN_SESSION_DIR="$work" ZEN_SESSION_USER="$user" ZEN_CAST_OUTPUT="$cast_output" ZEN_CAST_OUTPUT_X="$cast_x" "$@"
status=$?
set -e
exit $status
