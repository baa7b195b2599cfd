#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# The program on a Wayland desktop: Debian's weston without a display (its
# headless backend), beside the live X display of with_display.sh. Under
# Wayland a window's position can be neither read nor chosen, so a run there
# must leave 横位置 and 縦位置 as they were, byte for byte. Where the user chose
# no platform the program asks for X11 first (through XWayland on a real
# desktop), and still starts on Wayland when there is no X display; a platform
# the user chose holds. Qt's variable for that choice does not reach the
# programs it starts (the web links' browser, here a fake xdg-open).
#
# It never sets the clock: the program runs as nobody when the test runs as
# root, sees no D-Bus, and does not connect.
#
#   wayland_position_test.sh PROGRAM     (under with_display.sh plain)
set -euo pipefail
program=$1
source "$(dirname "${BASH_SOURCE[0]}")/program_sanitizer_settings.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a live X display (with_display.sh)" >&2; exit 2; }
for tool in weston xdotool xwininfo iconv; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/packages-test)" >&2; exit 2; }
done

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
as_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
mkdir -p "$work/run" "$work/program" "$work/home" "$work/bin"
chmod 700 "$work/run"
cp "$program" "$work/program/tokeiro"
# The web links' browser: records what it was given.
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
env >"$work/program/browser.env"
SCRIPT
chmod 755 "$work/bin/xdg-open" "$work/program/tokeiro"
[ "$(id -u)" -eq 0 ] && chown -R nobody: "$work/run" "$work/program" "$work/home"
program_sanitizer_settings "$work/run"

as_user env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/run" \
  weston --backend=headless-backend.so --socket=wl-test --width=1280 --height=1024 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$work/run/wl-test" ] && break
  sleep 0.05
done
[ -S "$work/run/wl-test" ] || { echo "weston did not start:" >&2; cat "$work/weston.log" >&2; exit 1; }
# A display number nothing serves.
dead=:$((200 + RANDOM % 100))
while [ -e "/tmp/.X11-unix/X${dead#:}" ]; do dead=:$((${dead#:} + 1)); done

failures=0
fail() {
  echo "FAIL [$case]: $*" >&2
  failures=$((failures + 1))
}
settings=$work/program/基本設定.ini
seed() { # LEFT TOP
  printf '[Client]\r\n常駐=しない\r\n起動時=しない\r\n横位置=%s\r\n縦位置=%s\r\n' "$1" "$2" |
    iconv -f UTF-8 -t CP932 >"$settings"
  printf '127.0.0.1:1\r\n' >"$work/program/ServerAddr.ini"
  rm -f "$work/program/browser.env"
  [ "$(id -u)" -eq 0 ] && chown nobody: "$settings" "$work/program/ServerAddr.ini"
  return 0
}
saved() { # KEY: its line, CR included, as the file holds it
  iconv -f CP932 -t UTF-8 <"$settings" | grep "^$1=" || true
}
# start DISPLAY [VAR=value]... [-- ARG...]: the program, its standard error
# (with the Wayland client's protocol trace) in $work/$case.log. The windows
# are drawn in memory without EGL: Mesa's software driver, which Qt's EGL
# integration would load, leaks and is unloaded before a sanitizer build's
# leak check could name it.
start() {
  local display=$1
  shift
  local settings_env=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do settings_env+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  rm -f "$work/run/pid"
  as_user env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/run" DISPLAY="$display" WAYLAND_DISPLAY=wl-test WAYLAND_DEBUG=1 \
    QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/no-bus \
    DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus "${sanitizer_env[@]}" "${settings_env[@]}" \
    /bin/sh -c 'echo $$ >"$0"; exec "$@"' "$work/run/pid" "$work/program/tokeiro" "$@" \
    >"$work/$case.out" 2>"$work/$case.log" &
  child=$!
  for _ in $(seq 100); do
    [ -s "$work/run/pid" ] && break
    sleep 0.05
  done
  pid=$(cat "$work/run/pid")
}
# True once the program's window has shown itself to the Wayland compositor.
on_wayland() { grep -q 'xdg_toplevel' "$work/$case.log"; }
x_window() { xdotool search --onlyvisible --pid "$pid" --name '^Tokeiro - v' 2>/dev/null | head -n 1; }
wait_for() { # COMMAND...: up to 10 s
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
has_x_window() { [ -n "$(x_window)" ]; }
# The window is shown before the program takes over SIGTERM; a signal before
# then ends it at once, as it should.
settle() { sleep 1; }
stop() {
  kill -TERM "$pid" 2>/dev/null || true
  local status=0
  wait "$child" || status=$?
  if [ "$status" -ne 0 ]; then
    fail "ended with $status, not 0"
    grep -v '^\[' "$work/$case.log" | tail -n 20 >&2 # without the protocol trace
  fi
  program_sanitizer_reports "$work/run" || fail "a sanitizer report"
}
expect_position() { # LEFT TOP
  [ "$(saved 横位置)" = $'横位置='"$1"$'\r' ] || fail "横位置 saved as '$(saved 横位置)', not $1"
  [ "$(saved 縦位置)" = $'縦位置='"$2"$'\r' ] || fail "縦位置 saved as '$(saved 縦位置)', not $2"
}

case="wayland, no X display"
seed 4500 -3000
start "$dead"
wait_for on_wayland || fail "no window on Wayland: $(tail -n 3 "$work/$case.log")"
settle
kill -0 "$pid" 2>/dev/null || fail "the program did not keep running"
stop
expect_position 4500 -3000

case="wayland chosen by QT_QPA_PLATFORM, beside a live X display"
seed 4500 3000
start "$DISPLAY" QT_QPA_PLATFORM=wayland
wait_for on_wayland || fail "no window on Wayland"
settle
has_x_window && fail "a window on X11"
stop
expect_position 4500 3000

case="wayland chosen by -platform, beside a live X display"
seed 6000 -1500
start "$DISPLAY" -- -platform wayland
wait_for on_wayland || fail "no window on Wayland"
settle
has_x_window && fail "a window on X11"
stop
expect_position 6000 -1500

case="X11 first, beside Wayland"
seed 4500 3000
start "$DISPLAY"
wait_for has_x_window || fail "no window on X11"
settle
grep -q 'wl_display@1' "$work/$case.log" && fail "it spoke to the Wayland compositor"
# The web links' first page, by the mouse on the menu bar's right end and the keys.
window=$(x_window)
if [ -n "$window" ]; then
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  width=$(awk '/Width:/ { print $2 }' <<<"$info")
  xdotool mousemove --sync $((x + width - 20)) $((y + 8)) click 1
  sleep 0.3
  xdotool key Down Right Return
  for _ in $(seq 100); do
    [ -s "$work/program/browser.env" ] && break
    sleep 0.05
  done
  if [ ! -s "$work/program/browser.env" ]; then
    fail "the web link did not start the browser"
  elif grep -q '^QT_QPA_PLATFORM=' "$work/program/browser.env"; then
    fail "the browser inherited $(grep '^QT_QPA_PLATFORM=' "$work/program/browser.env")"
  fi
fi
stop
expect_position 4500 3000

if [ "$failures" -ne 0 ]; then
  echo "$failures failures; weston's log:" >&2
  tail -n 20 "$work/weston.log" >&2
  exit 1
fi
echo "all cases passed"
