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
chrony_scripts=$here/../sync/chrony
user=nobody

work=$(mktemp -d /tmp/tokeiro-show.XXXXXX)
chmod 755 "$work"
cleanup() {
  runuser -u "$user" -- bash "$here/stop_mock_timedated.sh" "$work/bus" || true
  bash "$chrony_scripts/stop_chrony_server.sh" "$work/chrony" || true
  rm -rf "$work"
}
trap cleanup EXIT

# A port another test holds makes the start fail: try a few.
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 20000))
  bash "$chrony_scripts/start_chrony_server.sh" "$port" "$work/chrony" +2.5 \
    "$build/tests/sync/libtokeiro_no_kernel_timestamps.so" && break
  port=
done
[ -n "$port" ] || { echo "FAIL: no time server on loopback" >&2; exit 1; }

# Settings of a second run: connect at start-up, not resident, the loopback server.
mkdir -p "$work/config/tokeiro" "$work/bus" "$work/run"
printf '[Client]\r\n起動時=する\r\n常駐=しない\r\n許容誤差=200\r\n' | iconv -f UTF-8 -t CP932 \
  >"$work/config/tokeiro/基本設定.ini"
printf '127.0.0.1:%s' "$port" >"$work/config/tokeiro/ServerAddr.ini"
chown -R "$user:" "$work/config" "$work/bus" "$work/run"

address=$(runuser -u "$user" -- bash "$here/start_mock_timedated.sh" "$work/bus")
case $address in unix:path=$work/bus/*) ;; *) echo "unexpected bus address $address" >&2; exit 1 ;; esac

# A sanitizer build's settings go to the program alone. Its reports are written
# in the run directory, which nobody may write, then join the build's others.
sanitizer_env=""
reports_to=""
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  value=${!name:-}
  [ -n "$value" ] || continue
  if [[ $value =~ (^|:)log_path=([^:]*) ]]; then
    reports_to=${BASH_REMATCH[2]}
    value=${value/"log_path=$reports_to"/"log_path=$work/run/sanitizer"}
  fi
  sanitizer_env+=" $(printf '%q' "$name=$value")"
done

# Fails when the last run of the program left a sanitizer report.
check_sanitizer_reports() {
  local report found=0
  for report in "$work/run"/sanitizer.*; do
    [ -e "$report" ] || continue
    found=1
    echo "FAIL: the program left the sanitizer report $report:" >&2
    cat "$report" >&2
    [ -n "$reports_to" ] && cp "$report" "$reports_to.program-${report##*.}"
    rm -f "$report"
  done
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
      timeout 60 env$sanitizer_env '$build/src/app/tokeiro' &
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
