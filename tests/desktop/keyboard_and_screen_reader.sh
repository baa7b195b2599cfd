#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# The program itself as nobody, against chronyd on loopback, on Xvfb with
# openbox, a private session bus and the AT-SPI bus, as its users without a
# mouse meet it:
#   tree      a screen reader's view (screen_reader.py tree): names, roles,
#             actions, Press, and what is announced.
#   keyboard  a walk-through with xdotool key events only: connect, open the
#             settings, change 許容誤差, add a server through the editor and
#             confirm its box, apply with Enter, open again and leave with Esc,
#             the menu bar, exit. Both settings files then differ from those of
#             a run that only starts and exits by exactly the applied changes.
# This machine's clock is never touched: chronyd runs with -x, the program
# without the privilege to set the clock and without a system bus.
#
# Usage: keyboard_and_screen_reader.sh tree|keyboard BUILD_DIR
# Runs as root (for runuser); exits 77 (skipped) elsewhere or without the tools.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = --inner ]; then
  # As nobody, inside dbus-run-session: the AT-SPI bus first, so that the
  # program finds it when it starts.
  mode=$2 build=$3 work=$4
  pids=()
  trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/run/atspi.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/run/display" >"$work/run/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/run/display" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n 1 "$work/run/display")"
  openbox >"$work/run/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  reader() { /usr/bin/python3 "$here/screen_reader.py" "$@"; }
  key() {
    xdotool key "$@"
    sleep 0.3
  }
  wait_for() {  # a shell condition, for up to 20 s
    for _ in $(seq 200); do
      eval "$1" && return 0
      sleep 0.1
    done
    echo "FAIL: timed out waiting for: $1" >&2
    return 1
  }
  window() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
  # A sanitizer build's settings, for the program alone.
  extra_env=()
  [ -s "$work/run/program.env" ] && mapfile -t extra_env <"$work/run/program.env"
  start_program() {
    env "${extra_env[@]}" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout 120 \
      "$build/src/app/tokeiro" >>"$work/run/program.log" 2>&1 &
    program=$!
    wait_for "window 'Tokeiro - v1.00β版'"
    sleep 1  # the log has taken the focus
  }
  wait_program() {
    wait_for "! kill -0 $program 2>/dev/null"
    wait "$program" || { echo "FAIL: the program ended with status $?" >&2; return 1; }
  }
  focus_is() {
    local now
    now=$(reader focused)
    [ "$now" = "$1" ] || { echo "FAIL: the focus is on '$now', not '$1'" >&2; return 1; }
  }

  if [ "$mode" = tree ]; then
    start_program
    status=0
    reader tree || status=1
    wait_program || status=1
    exit $status
  fi

  # The run every save is compared with: start, then exit from the keyboard.
  start_program
  focus_is "text: ログ"
  for _ in 1 2 3 4 5 6 7; do key Tab; done
  focus_is "push button: 終了"
  key space
  wait_program
  cp "$work/config/tokeiro/基本設定.ini" "$work/run/baseline.ini"
  cp "$work/config/tokeiro/ServerAddr.ini" "$work/run/baseline-servers.ini"

  start_program
  for _ in 1 2 3 4 5; do key Tab; done
  focus_is "push button: 接続"
  key space
  wait_for "reader log-text | grep -q '分後に調整します'"
  reader log-text >"$work/run/log.txt"
  grep -q '^>>接続開始>>$' "$work/run/log.txt" || { echo "FAIL: no connect line" >&2; exit 1; }
  grep -Eq '^\[[0-9]+\.[0-9]+秒\]' "$work/run/log.txt" || { echo "FAIL: no correction line" >&2; exit 1; }

  # The menu bar: F10, over to the web links and back, Esc.
  key F10
  focus_is "menu item: ﾀｽｸﾄﾚｲへ"
  reader hears Right >"$work/run/heard.txt"
  grep -qx "menu item: WEB(´∀｀)" "$work/run/heard.txt" ||
    { echo "FAIL: Right did not reach the web links; heard:" >&2; cat "$work/run/heard.txt" >&2; exit 1; }
  reader hears Left >"$work/run/heard.txt"
  grep -qx "menu item: ﾀｽｸﾄﾚｲへ" "$work/run/heard.txt" ||
    { echo "FAIL: Left did not come back; heard:" >&2; cat "$work/run/heard.txt" >&2; exit 1; }
  focus_is "menu item: ﾀｽｸﾄﾚｲへ"
  key Escape
  focus_is "push button: 接続"

  key Tab
  focus_is "push button: 設定"
  key Return
  wait_for "window 設定"
  focus_is "text: NTPサーバのポート番号"
  for _ in 1 2 3 4; do key Tab; done
  focus_is "text: 許容誤差 [ms]"
  key ctrl+a 1 5 0
  for _ in 1 2 3 4 5 6; do key Tab; done
  focus_is "text: NTPサーバのアドレス"
  key ctrl+a
  xdotool type --delay 20 '127.0.0.1:4123'
  key Tab
  focus_is "push button: 追加"
  key Return
  wait_for "window NTPサーバのアドレス追加"
  key Return
  wait_for "! window NTPサーバのアドレス追加"
  for _ in 1 2 3; do key Tab; done
  focus_is "text: NTPサーバのポート番号"
  key Return
  wait_for "! window 設定"

  # Again, and out with Esc: nothing changes.
  focus_is "push button: 設定"
  key Return
  wait_for "window 設定"
  key Tab ctrl+a 9 9
  key Escape
  wait_for "! window 設定"
  key Tab
  focus_is "push button: 終了"
  key space
  wait_program

  iconv -f CP932 -t UTF-8 "$work/run/baseline.ini" >"$work/run/before.txt"
  iconv -f CP932 -t UTF-8 "$work/config/tokeiro/基本設定.ini" >"$work/run/after.txt"
  changes=$(diff "$work/run/before.txt" "$work/run/after.txt" | grep '^[<>]' || true)
  expected=$(printf '< 許容誤差=200\r\n---\n> 許容誤差=150\r' | grep '^[<>]')
  if [ "$changes" != "$expected" ]; then
    echo "FAIL: 基本設定.ini changed by more or less than 許容誤差:" >&2
    diff "$work/run/before.txt" "$work/run/after.txt" >&2 || true
    exit 1
  fi
  if [ "$(cat "$work/config/tokeiro/ServerAddr.ini")" != "$(cat "$work/run/baseline-servers.ini")"$'\r\n127.0.0.1:4123' ]; then
    echo "FAIL: ServerAddr.ini does not end with the one added server:" >&2
    od -c "$work/config/tokeiro/ServerAddr.ini" >&2
    exit 1
  fi
  echo "the walk-through changed exactly 許容誤差 and added 127.0.0.1:4123"
  exit 0
fi

if [ $# -ne 2 ] || { [ "$1" != tree ] && [ "$1" != keyboard ]; }; then
  echo "usage: $0 tree|keyboard BUILD_DIR" >&2
  exit 2
fi
mode=$1
build=$(cd "$2" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: runs the program as nobody through runuser, which needs root"
  exit 77
fi
for tool in runuser dbus-run-session Xvfb openbox xdotool xprop iconv /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is missing"; exit 77; }
user=nobody
source "$here/loopback_time_server.sh"
source "$here/../ui/program_sanitizer_settings.sh"

make_work_dir keys
start_loopback_time_server +2.5 "$build"

# Resident, so that no exchange closes the program; the loopback server only.
mkdir -p "$work/run" "$work/home"
chmod 700 "$work/run"
write_program_settings "$work/config/tokeiro" 起動時=しない 常駐=する 許容誤差=200
chown -R "$user:" "$work/config" "$work/run" "$work/home"

# A sanitizer build's settings go to the program alone, through the inner run.
# Its reports are written in the run directory, which nobody may write, then
# join the build's others.
program_sanitizer_settings "$work/run"
if [ ${#sanitizer_env[@]} -gt 0 ]; then
  printf '%s\n' "${sanitizer_env[@]}" >"$work/run/program.env"
  chown "$user:" "$work/run/program.env"
fi

status=0
runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-bus" \
  dbus-run-session -- bash "$here/keyboard_and_screen_reader.sh" --inner "$mode" "$build" "$work" || status=1
if [ "$mode" = tree ] && [ $status -eq 0 ]; then
  # What Press on 設定する applied reaches the file at exit.
  iconv -f CP932 -t UTF-8 "$work/config/tokeiro/基本設定.ini" | grep -q '^許容誤差=150' ||
    { echo "FAIL: the applied 許容誤差 did not reach the settings file" >&2; status=1; }
fi
program_sanitizer_reports "$work/run" || status=1
# UBSan prints to standard error whatever log_path says.
if grep -q 'runtime error:' "$work/run/program.log" 2>/dev/null; then
  status=1
  echo "FAIL: undefined behaviour in the program" >&2
fi
if [ $status -ne 0 ]; then
  echo "--- the program's output:" >&2
  cat "$work/run/program.log" >&2 || true
fi
exit $status
