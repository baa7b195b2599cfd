#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Starts a private session bus in DIR and, unless MODE is "none", a
# StatusNotifierWatcher on it (python3-dbusmock with status_notifier_watcher.py).
# Prints the bus address once the watcher owns its name. Stop both with
# tests/desktop/stop_mock_timedated.sh DIR.
#
# Usage: start_tray_watcher.sh DIR MODE
#   host      a watcher with a host registered: Qt's icon takes the D-Bus path
#   no-host   a watcher without a host: Qt's icon stays with XEmbed
#   none      the bus alone
# DIR receives bus.sock, bus.pid, mock.pid, mock.log (one line per call) and
# mock.out.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 DIR host|no-host|none" >&2
  exit 2
fi
mkdir -p "$1"
dir=$(cd "$1" && pwd)
mode=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../desktop/private_bus.sh"
start_private_bus "$dir" bus.sock

case $mode in
  none) echo "$address"; exit 0 ;;
  host) parameters='{"host": true}' ;;
  no-host) parameters='{"host": false}' ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

env DBUS_SESSION_BUS_ADDRESS="$address" setsid "$python" -m dbusmock --session \
  -t "$here/status_notifier_watcher.py" -p "$parameters" -l "$dir/mock.log" </dev/null >"$dir/mock.out" 2>&1 &
echo $! >"$dir/mock.pid"

await_bus_name "$dir" org.kde.StatusNotifierWatcher StatusNotifierWatcher
