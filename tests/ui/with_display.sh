#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Runs a test program on a display of its own with a window manager and a
# session bus of its own, and with a notification area by MODE:
#   plain  none
#   tray   an XEmbed tray (trayer)
#   sni    a StatusNotifierWatcher with a host on the session bus, beside the
#          XEmbed tray: Qt's icon takes the D-Bus path then
# Usage: with_display.sh MODE PROGRAM [ARGS...]
# TOKEIRO_TEST_SCREEN: the display's size and depth (default 1024x768x24).
set -euo pipefail
mode=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$here/../desktop/stop_mock_timedated.sh" "$work/bus" || true
  rm -rf "$work"
}
trap cleanup EXIT

# Never the desktop's session bus: which tray Qt uses depends on what is on it.
watcher=none
[ "$mode" = sni ] && watcher=host
DBUS_SESSION_BUS_ADDRESS=$("$here/start_tray_watcher.sh" "$work/bus" "$watcher")
export DBUS_SESSION_BUS_ADDRESS TOKEIRO_TEST_WATCHER_LOG="$work/bus/mock.log"

Xvfb -displayfd 3 -screen 0 "${TOKEIRO_TEST_SCREEN:-1024x768x24}" -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
# Up to 30 s: on a loaded machine Xvfb may take seconds to open its display.
for _ in $(seq 600); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "with_display.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
display=":$(head -n 1 "$work/display")"
export DISPLAY=$display QT_QPA_PLATFORM=xcb
# A window mapped before the window manager manages the screen may never be
# exposed. Under load a display that Xvfb has just announced may refuse its
# first client: openbox then ends at once, and is started again.
wm=""
for _ in 1 2 3; do
  openbox >>"$work/openbox.log" 2>&1 &
  openbox=$!
  pids+=($openbox)
  for _ in $(seq 200); do # up to 10 s
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && wm=1 && break
    kill -0 "$openbox" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$wm" ] && break
  kill "$openbox" 2>/dev/null || true
  sleep 0.5
done
if [ -z "$wm" ]; then
  echo "with_display.sh: openbox did not manage the screen of $display:" >&2
  cat "$work/openbox.log" "$work/xvfb.log" >&2
  exit 1
fi
if [ "$mode" = tray ] || [ "$mode" = sni ]; then
  trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 28 \
    >"$work/trayer.log" 2>&1 &
  pids+=($!)
fi
case $mode in
  tray) kind=xembed ;;
  sni) kind=sni ;;
  *) kind=none ;;
esac
export TOKEIRO_TEST_TRAY_HOST=$([ "$kind" = none ] && echo 0 || echo 1) TOKEIRO_TEST_TRAY_KIND=$kind
"$@"
