#!/bin/bash
# Runs a test program on a display of its own with a window manager, and with a
# notification area when MODE is "tray" (none when it is "plain").
# Usage: with_display.sh MODE PROGRAM [ARGS...]
set -euo pipefail
mode=$1
shift
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
display=":$(head -n 1 "$work/display")"
export DISPLAY=$display QT_QPA_PLATFORM=xcb
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# A window mapped before the window manager manages the screen may never be exposed.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
if [ "$mode" = tray ]; then
  trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 28 \
    >"$work/trayer.log" 2>&1 &
  pids+=($!)
fi
export TOKEIRO_TEST_TRAY_HOST=$([ "$mode" = tray ] && echo 1 || echo 0)
"$@"
