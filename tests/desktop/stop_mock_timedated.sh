#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Stops the mock and the private bus that start_mock_timedated.sh DIR started.
set -uo pipefail

dir=${1:?usage: $0 DIR}

# A process that has ended but was not reaped (state Z) counts as stopped.
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

for file in mock.pid bus.pid; do
  [ -s "$dir/$file" ] || continue
  pid=$(cat "$dir/$file")
  [[ $pid =~ ^[0-9]+$ ]] || continue
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    running "$pid" || break
    sleep 0.1
  done
  running "$pid" && kill -9 "$pid" 2>/dev/null
  rm -f "$dir/$file"
done
exit 0
