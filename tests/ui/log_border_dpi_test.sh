#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# The log's four border lines as the program draws them at 96, 144 and 192
# dpi (Xft.dpi in the X resources, set before the program starts, as a
# desktop's scaling setting does): a screenshot of the main window's client
# area, checked by log_border_check.py.
#
#   log_border_dpi_test.sh PROGRAM     (under with_display.sh plain)
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/program_sanitizer_settings.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a live X display (with_display.sh)" >&2; exit 2; }
work=$(mktemp -d)
chmod 755 "$work"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
as_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
mkdir -p "$work/program" "$work/home" "$work/run"
chmod 700 "$work/run"
cp "$program" "$work/program/tokeiro"
[ "$(id -u)" -eq 0 ] && chown -R nobody: "$work/program" "$work/home" "$work/run"
program_sanitizer_settings "$work/run"

status=0
for dpi in 96 144 192; do
  printf '[Client]\r\n常駐=しない\r\n起動時=しない\r\n横位置=0\r\n縦位置=0\r\n' | iconv -f UTF-8 -t CP932 \
    >"$work/program/基本設定.ini"
  printf '127.0.0.1:1\r\n' >"$work/program/ServerAddr.ini"
  [ "$(id -u)" -eq 0 ] && chown nobody: "$work/program/基本設定.ini" "$work/program/ServerAddr.ini"
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
  rm -f "$work/run/pid"
  as_user env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" DISPLAY="$DISPLAY" \
    QT_QPA_PLATFORM=xcb LANG=C.UTF-8 DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/no-bus \
    DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus "${sanitizer_env[@]}" \
    /bin/sh -c 'echo $$ >"$0"; exec "$1"' "$work/run/pid" "$work/program/tokeiro" >/dev/null 2>&1 &
  for _ in $(seq 100); do
    [ -s "$work/run/pid" ] && break
    sleep 0.05
  done
  pid=$(cat "$work/run/pid")
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^Tokeiro - v' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.05
  done
  if [ -z "$window" ]; then
    echo "FAIL at $dpi dpi: no window" >&2
    status=1
  else
    sleep 1  # drawn
    echo -n "$dpi dpi: "
    if ! import -window "$window" -depth 8 ppm:- |
      python3 "$here/log_border_check.py" "$(awk "BEGIN { print $dpi / 96 }")"; then
      echo "the X resources: $(xprop -root RESOURCE_MANAGER)" >&2
      status=1
    fi
  fi
  kill -TERM "$pid" 2>/dev/null || true
  wait || true
  pid=""
  program_sanitizer_reports "$work/run" || status=1
done
exit "$status"
