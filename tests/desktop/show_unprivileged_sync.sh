#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The program as an unprivileged user (nobody) under xvfb-run,
# against a time server on loopback whose clock runs 2.5 s ahead and a mock of
# systemd-timedated on a private bus. Two runs: one the mock accepts, one it
# refuses as polkit would ("Access denied"). Leaves a screenshot of each and
# the mock's call log in OUT_DIR, and checks that the first run sent exactly
# one relative SetTime of about +2500000 µs (within 50 ms) and that the second
# reached the refusing mock.
# This machine's clock is never touched: chronyd runs with -x, the program
# runs without CAP_SYS_TIME (clock_settime is refused) and sees only the
# private bus.
#
# Usage: show_unprivileged_sync.sh BUILD_DIR OUT_DIR
# Runs as root (for runuser); exits 77 (skipped) elsewhere or without the tools.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: runs the program as nobody through runuser, which needs root"
  exit 77
fi
for tool in runuser xvfb-run xdotool import dbus-send; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
user=nobody
source "$here/loopback_time_server.sh"
source "$here/../ui/program_sanitizer_settings.sh"

before_work_removal() { runuser -u "$user" -- bash "$here/stop_mock_timedated.sh" "$work/bus"; }
make_work_dir show
start_loopback_time_server +2.5 "$build"

# Settings of a second run: connect at start-up, not resident, the loopback server.
mkdir -p "$work/bus" "$work/run"
write_program_settings "$work/config/tokeiro" 起動時=する 常駐=しない 許容誤差=200
chown -R "$user:" "$work/config" "$work/bus" "$work/run"

address=$(runuser -u "$user" -- bash "$here/start_mock_timedated.sh" "$work/bus")
case $address in unix:path=$work/bus/*) ;; *) echo "unexpected bus address $address" >&2; exit 1 ;; esac

# A sanitizer build's settings go to the program alone. Its reports are written
# in the run directory, which nobody may write, then join the build's others.
program_sanitizer_settings "$work/run"
sanitizer_words=""
[ ${#sanitizer_env[@]} -eq 0 ] || sanitizer_words=$(printf ' %q' "${sanitizer_env[@]}")

# Fails when the last run of the program left a sanitizer report.
check_sanitizer_reports() {
  local found=0
  program_sanitizer_reports "$work/run" || found=1
  # UBSan prints to standard error whatever log_path says.
  if grep -q 'runtime error:' "$work/run/program.log"; then
    found=1
    echo "FAIL: undefined behaviour in the program:" >&2
    cat "$work/run/program.log" >&2
  fi
  return $found
}

run_program() {
  local shot=$1
  # The program exchanges at once and closes itself five seconds later: take
  # the picture a second after its window appears.
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$work/run" XDG_CONFIG_HOME="$work/config" \
    DBUS_SYSTEM_BUS_ADDRESS="$address" LANG=C.UTF-8 \
    xvfb-run -a -s "-screen 0 800x600x24" bash -c "
      timeout 60 env$sanitizer_words '$build/src/app/tokeiro' &
      for _ in \$(seq 1 100); do
        xdotool search --name 'Tokeiro - v' >/dev/null 2>&1 && break
        sleep 0.1
      done
      sleep 1
      import -window root '$work/run/shot.png'
      wait" >"$work/run/program.log" 2>&1 || true
  cp "$work/run/shot.png" "$out/$shot"
  cp "$work/run/program.log" "$out/${shot%.png}.log"
}

status=0
run_program accepted.png
check_sanitizer_reports || status=1
mapfile -t calls < <(grep ' SetTime ' "$work/bus/mock.log" | grep -v raised | cut -d' ' -f2-)
echo "first run, mock calls: ${calls[*]:-none}"
if [ ${#calls[@]} -ne 1 ] || ! [[ ${calls[0]} =~ ^SetTime\ (-?[0-9]+)\ True\ True$ ]] ||
  [ $((BASH_REMATCH[1] - 2500000)) -gt 50000 ] || [ $((2500000 - BASH_REMATCH[1])) -gt 50000 ]; then
  echo "FAIL: expected one relative, interactive SetTime of about 2500000 µs" >&2
  status=1
fi

# From now on the mock answers SetTime as polkit does when the user refuses.
runuser -u "$user" -- dbus-send --bus="$address" --print-reply --dest=org.freedesktop.timedate1 \
  /org/freedesktop/timedate1 org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.timedate1 string:SetTime string:xbb string: \
  "string:raise dbus.exceptions.DBusException('Access denied', name='org.freedesktop.DBus.Error.AccessDenied')" \
  >/dev/null
run_program refused.png
check_sanitizer_reports || status=1
grep -q 'SetTime raised: org.freedesktop.DBus.Error.AccessDenied' "$work/bus/mock.log" ||
  { echo "FAIL: the second run did not reach the refusing mock" >&2; status=1; }

cp "$work/bus/mock.log" "$out/mock.log"
echo "screenshots and mock.log in $out"
exit $status
