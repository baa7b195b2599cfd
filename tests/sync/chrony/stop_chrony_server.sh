#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Stops the chronyd that start_chrony_server.sh started in DIR.
# Usage: stop_chrony_server.sh DIR
set -uo pipefail

dir=${1:?usage: $0 DIR}
pid=$(cat "$dir/chronyd.pid" 2>/dev/null) || exit 0
[[ $pid =~ ^[0-9]+$ ]] || exit 0

# Nothing reaps a daemon here, so a dead chronyd may stay a zombie (state Z).
stopped() {
  local stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}

# A pid reused by another program is left alone.
[ "$(cat "/proc/$pid/comm" 2>/dev/null)" = chronyd ] || exit 0
stopped && exit 0
kill -TERM "$pid" 2>/dev/null || true
for _ in $(seq 1 50); do
  stopped && exit 0
  sleep 0.1
done
kill -KILL "$pid" 2>/dev/null || true
for _ in $(seq 1 20); do
  stopped && exit 0
  sleep 0.1
done
echo "chronyd $pid in $dir does not stop" >&2
exit 1
