#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Starts a private D-Bus daemon in DIR and, on it, python3-dbusmock's
# systemd-timedated template (through timedated_template.py, which can hold
# SetTime's answers back). Prints the bus address once the mock owns its
# name. The mock is given the private address explicitly, so nothing here can
# reach the machine's system bus; the bus activates no services.
#
# Usage: start_mock_timedated.sh DIR [PARAMETERS_JSON | --no-timedated]
#   PARAMETERS_JSON  the template's parameters, for example '{"NTP": false}';
#                    '{"HoldSetTime": true}' keeps each SetTime unanswered
#                    until ReleaseSetTime (see timedated_template.py)
#   --no-timedated   the bus alone, as on a machine without timedated
# DIR receives sys.sock, bus.pid, mock.pid, mock.log (one line per call) and
# mock.out. Stop both with stop_mock_timedated.sh DIR.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 DIR [PARAMETERS_JSON | --no-timedated]" >&2
  exit 2
fi
mkdir -p "$1"
dir=$(cd "$1" && pwd)
parameters=${2:-}
source "$(dirname "${BASH_SOURCE[0]}")/private_bus.sh"
start_private_bus "$dir" sys.sock

if [ "$parameters" = --no-timedated ]; then
  echo "$address"
  exit 0
fi

template="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/timedated_template.py"
mock_args=(-m dbusmock --system -t "$template" -l "$dir/mock.log")
[ -n "$parameters" ] && mock_args+=(-p "$parameters")
env -u DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS="$address" \
  setsid "$python" "${mock_args[@]}" </dev/null >"$dir/mock.out" 2>&1 &
echo $! >"$dir/mock.pid"

await_bus_name "$dir" org.freedesktop.timedate1 timedated
