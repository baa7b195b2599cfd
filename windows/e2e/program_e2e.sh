#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The Windows program as a user meets it: tokeiro.exe under Wine on a display
# of its own (Xvfb, openbox, trayer as the notification area), against a time
# server of this test (Debian's chronyd with -x on loopback, its clock shifted
# by libfaketime), all in one network namespace made by cmake/wine-sandbox.sh,
# every Wine process through cmake/wine-run.sh with the clock guard.
#
# Usage: program_e2e.sh DEPLOY_DIR ARTEFACT_DIR
#   DEPLOY_DIR    tokeiro.exe and its DLLs (copied; the copy is the program folder)
#   ARTEFACT_DIR  receives the screenshots, the copied log texts and the
#                 settings files as the program left them
#   TOKEIRO_E2E_HOLD=SECONDS keeps the display up that long after a failure
#
# Three starts, resident and connecting at start-up:
#   1. server 3.25 s ahead: the log copied through the clipboard shows the
#      exchange, the correction "遅れています" and Wine's refusal of the set
#      with its Japanese reason; the settings dialog (modeless) and the tray
#      menu are shot; the window is moved, hidden, and ended through the tray
#      menu's "終了"; the settings files hold the new position, in code page 932.
#   2. server 3.25 s behind ("進んでいます"); the window is moved again and
#      the Wine session is ended (wineboot --end-session): the files must hold
#      that position too.
#   3. the window is moved once more and Wine's processes are killed
#      (wineboot --kill): the files stay as the start-up save wrote them.
#   4. the keyboard only (xdotool key events): connect, the settings dialog
#      and its server editor, apply with Enter, the dialog again left with Esc,
#      exit; the files change by exactly what was applied.
# No record of a clock call may appear in the clock guard's log.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
wine_run=$repo/cmake/wine-run.sh
chrony_dir=$repo/tests/sync/chrony

# --- outside the sandbox: prepare, then run the rest inside one --------------
if [ "${1:-}" != --inside ]; then
  if [ $# -ne 2 ]; then
    echo "usage: $0 DEPLOY_DIR ARTEFACT_DIR" >&2
    exit 2
  fi
  deploy=$(cd "$1" && pwd)
  [ -f "$deploy/tokeiro.exe" ] || {
    echo "program_e2e: no tokeiro.exe in $deploy" >&2
    exit 1
  }
  missing=()
  for tool in Xvfb openbox trayer xdotool xclip xwininfo import iconv wine wineserver g++ unshare setpriv; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "program_e2e: missing ${missing[*]} (scripts/setup test installs them)" >&2
    exit 1
  fi
  mkdir -p "$2"
  artefacts=$(cd "$2" && pwd)
  rm -f "$artefacts"/*.png "$artefacts"/*.txt "$artefacts"/*.ini
  session=$(mktemp -d "${TMPDIR:-/tmp}/tokeiro-e2e.XXXXXX")
  # chronyd, once it has dropped to _chrony, must still reach its folder inside.
  chmod 755 "$session"
  trap 'rm -rf "$session"' EXIT
  # Wine names files in the Unix locale's character set: "基本設定.ini" needs ja_JP.UTF-8.
  locpath=""
  if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    locpath=$session/locale
    mkdir -p "$locpath"
    localedef -i ja_JP -f UTF-8 "$locpath/ja_JP.UTF-8" >/dev/null 2>&1 || true
  fi
  # Keeps chronyd from mixing the kernel's (unshifted) receive time into its answers.
  g++ -shared -fPIC -O2 -o "$session/no_kernel_timestamps.so" "$chrony_dir/no_kernel_timestamps.cpp" -ldl
  status=0
  env TOKEIRO_WINE_LOCPATH="$locpath" TOKEIRO_WINE_SANDBOXED=1 \
    bash "$repo/cmake/wine-sandbox.sh" /bin/bash "$0" --inside "$deploy" "$artefacts" "$session" || status=$?
  exit "$status"
fi

# --- inside the sandbox -------------------------------------------------------
deploy=$2
artefacts=$3
session=$4
started=$SECONDS
export WINEPREFIX=$session/prefix
export TOKEIRO_WINE_CLOCK_LOG=$session/clock-calls.log
program_dir=$session/Tokeiro
port=12323
twips_per_pixel=15  # Wine's screen runs at 96 dpi
central_height=273  # px: the main window's client area below the menu bar (4095 twips)
pids=()
program=""
clipboard_text=""

step() { echo "[$((SECONDS - started)) s] $*"; }

cleanup() {
  set +e
  [ -n "$program" ] && kill "$program" 2>/dev/null
  bash "$wine_run" wineserver -k >/dev/null 2>&1
  bash "$chrony_dir/stop_chrony_server.sh" "$session/chrony" >/dev/null 2>&1
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "program_e2e: FAILED: $*" >&2
  import -window root "$artefacts/failure.png" 2>/dev/null &&
    echo "  screenshot: $artefacts/failure.png" >&2
  if [ -n "$clipboard_text" ]; then
    echo "  the log as last copied:" >&2
    printf '%s\n' "$clipboard_text" | sed 's/^/    | /' >&2
  fi
  for file in "$session/program.out" "$session/chrony/chronyd.log" "$TOKEIRO_WINE_CLOCK_LOG" \
    "$session/xvfb.log" "$session/openbox.log" "$session/trayer.log"; do
    if [ -s "$file" ]; then
      echo "  $file:" >&2
      # The Windows program's output is in code page 932.
      iconv -f CP932 -t UTF-8 -c <"$file" | tr -d '\r' | tail -n 30 | sed 's/^/    | /' >&2
    fi
  done
  echo "  wall time: $((SECONDS - started)) s" >&2
  if [ -n "${TOKEIRO_E2E_HOLD:-}" ]; then
    echo "  holding DISPLAY=$DISPLAY for $TOKEIRO_E2E_HOLD s (session $session)" >&2
    sleep "$TOKEIRO_E2E_HOLD"
  fi
  exit 1
}

# Polls COMMAND every 0.2 s until it succeeds; fails after LIMIT seconds.
wait_for() { # WHAT LIMIT COMMAND...
  local what=$1 limit=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < end)) || fail "$what: not within $limit s"
    sleep 0.2
  done
}

# The first visible window whose name matches REGEX, or nothing.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }
window_shown() { [ -n "$(find_window "$1")" ]; }
window_gone() { [ -z "$(find_window "$1")" ]; }

# X, Y, WIDTH, HEIGHT of a window on the screen (for the program's windows:
# the client area; openbox draws the frame around it).
geometry() { # WINDOW
  try_geometry "$1" || fail "no window $1"
}
try_geometry() { # WINDOW
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# Clicks at a point given in twips of the main window's client area below the
# menu bar, as the form's layout states positions.
click_form() { # WINDOW X_TWIPS Y_TWIPS [BUTTON]
  geometry "$1"
  local menu_bar=$((HEIGHT - central_height))
  xdotool mousemove --sync $((X + $2 / twips_per_pixel)) $((Y + menu_bar + $3 / twips_per_pixel)) click "${4:-1}"
}

# The activity log as a user copies it: a click into it, Ctrl+A, Ctrl+C; the
# clipboard read by xclip, line ends made LF.
copy_log() { # WINDOW
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  click_form "$1" 3600 1400 # the middle of txtLog (90, 885; 7035 x 2985 twips)
  xdotool key ctrl+a ctrl+c
  # The program owns the clipboard afterwards; xclip asks it for the text.
  clipboard_text=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || clipboard_text=""
  # A click again ends the selection, so that a screenshot shows the lines' colours.
  click_form "$1" 3600 2800
}

log_has() { # WINDOW EXTENDED_REGEX
  copy_log "$1"
  grep -Eq -- "$2" <<<"$clipboard_text"
}

shot() { # NAME
  import -window root "$artefacts/$1.png" || fail "no screenshot $1"
  step "screenshot $artefacts/$1.png"
}

# One value of the settings file as the program left it, decoded from code page 932.
ini_value() { # KEY
  iconv -f CP932 -t UTF-8 "$program_dir/基本設定.ini" | tr -d '\r' | sed -n "s/^$1=//p" | head -n 1
}

write_settings() { # LEFT_TWIPS TOP_TWIPS
  # The program's own files, as a user would find them: code page 932, CR LF.
  printf '%s\r\n' "[Client]" "サーバポート=$port" "常駐=する" "オフセット=0" "定期調整間隔=10" "起動時=する" \
    "許容誤差=200" "許容応答時間=600" "オフセット有効=しない" "縦位置=$2" "横位置=$1" "[HP]" "addr=" |
    iconv -f UTF-8 -t CP932 >"$program_dir/基本設定.ini"
  printf '127.0.0.1' | iconv -f UTF-8 -t CP932 >"$program_dir/ServerAddr.ini"
}

start_server() { # OFFSET_SECONDS
  bash "$chrony_dir/stop_chrony_server.sh" "$session/chrony" >/dev/null 2>&1 || true
  bash "$chrony_dir/start_chrony_server.sh" "$port" "$session/chrony" "$1" "$session/no_kernel_timestamps.so" ||
    fail "chronyd did not start on 127.0.0.1:$port"
}

main_title='^Tokeiro - v'
main_window=""

start_program() {
  # The subshell that waits for it reports a killed program to its own standard error.
  { (cd "$program_dir" && exec bash "$wine_run" "$program_dir/tokeiro.exe") >"$session/program.out" 2>&1; } \
    2>>"$session/program-ends.txt" &
  program=$!
  wait_for "the main window" 90 window_shown "$main_title"
  main_window=$(find_window "$main_title")
  step "main window $main_window"
}

program_ended() { ! kill -0 "$program" 2>/dev/null; }

# Checks the log after an exchange with a server SIGN 3.25 s away; WORD is
# what the correction line must say about this machine's clock.
check_exchange() { # WORD
  local word=$1
  wait_for "the correction entry in the log" 90 log_has "$main_window" "^\[[0-9.]+秒\]$word"
  # The refusal's reason follows the correction line; it may come a moment later.
  wait_for "the refusal's reason in the log" 30 log_has "$main_window" '^理由: '
  printf '%s\n' "$clipboard_text" >"$artefacts/log-$word.txt"
  local line
  for line in '^>>接続開始>>$' \
    "^受信ﾊﾟｹｯﾄ数48byte 127\\.0\\.0\\.1:$port\$" \
    '^LI=0 Ver=[34] ﾓｰﾄﾞ=4 階層=8 Poll=[0-9]+ 精度=-[0-9]+$' \
    '^応答時間=[0-9.]+秒 \(OK\)$' \
    "^\\[[0-9]+\\.[0-9]{2,3}秒\\]$word \\(時刻を設定できません\\)\$" \
    '^理由: .*[^ -~]' \
    '分後に調整します - '; do
    grep -Eq -- "$line" <<<"$clipboard_text" || fail "no log line matching /$line/"
  done
  if grep -Eq '^SystemTime=' <<<"$clipboard_text"; then fail "an offset line although the offset is off"; fi
  local amount
  amount=$(sed -nE "s/^\\[([0-9.]+)秒\\]$word.*/\\1/p" <<<"$clipboard_text" | tail -n 1)
  awk -v a="$amount" 'BEGIN { exit !(a >= 3.20 && a <= 3.30) }' ||
    fail "the correction is $amount s, not 3.25 s give or take 0.05 s"
  local reason
  reason=$(sed -n 's/^理由: //p' <<<"$clipboard_text" | tail -n 1)
  if grep -q 'Windows error' <<<"$reason"; then fail "the reason is no system message: $reason"; fi
  step "exchange logged; the set was refused: $reason"
}

# The log's colours as drawn in the screenshot NAME: ImageMagick lists every
# pixel of the log's inside; the glyphs' cores hold the exact colours. The
# correction line is green ("[x秒]", &H238B00), black (the word) and red (the
# refusal); the reason line below it red; the due-time line below that olive.
check_log_colours() { # NAME
  geometry "$main_window"
  local menu_bar=$((HEIGHT - central_height))
  local left=$((X + 90 / twips_per_pixel + 3)) top=$((Y + menu_bar + 885 / twips_per_pixel + 3))
  local verdict
  verdict=$(/usr/bin/convert "$artefacts/$1.png" -crop "$((7035 / twips_per_pixel - 6))x$((2985 / twips_per_pixel - 6))+$left+$top" \
    +repage txt:- | awk -F'[ ,:]+' '
      NR > 1 {
        y = $2; c = $0; sub(/.*#/, "", c); c = substr(c, 1, 6)
        if (!(c in lo) || y < lo[c]) lo[c] = y
        if (!(c in hi) || y > hi[c]) hi[c] = y
        n[c]++
      }
      END {
        g = "008B23"; r = "FF0000"; o = "808000"; b = "000000"
        if (n[g] < 20 || n[r] < 20 || n[o] < 20 || n[b] < 20) {
          printf "pixels: green %d, red %d, olive %d, black %d", n[g], n[r], n[o], n[b]; exit
        }
        if (lo[r] < lo[g] - 4 || lo[r] > hi[g] || hi[r] <= hi[g] + 4) { printf "the red text is not on the correction line and the one below it"; exit }
        if (lo[o] <= hi[r]) { printf "the olive line is not below the red ones"; exit }
        if (lo[b] >= lo[g]) { printf "no black line above the correction line"; exit }
        print "ok"
      }')
  [ "$verdict" = ok ] || fail "the log's colours in $1.png: $verdict"
  step "log colours as drawn: green, black, red and olive where they belong"
}

# Moves the main window's client area to LEFT, TOP (px) and waits for it.
move_main_window() { # LEFT TOP
  local left=$1 top=$2
  moved_to() {
    geometry "$main_window"
    [ "$X" -eq "$left" ] && [ "$Y" -eq "$top" ]
  }
  xdotool windowmove "$main_window" "$left" "$top" >/dev/null 2>&1 || true
  wait_for "the main window moving" 20 moved_to
  geometry "$main_window"
  moved_x=$X
  moved_y=$Y
  step "main window at $moved_x,$moved_y"
}

# The stored position must be where the window was last seen. Wine reckons
# the outer corner from the client area with Windows' own frame sizes, not
# openbox's, so it lies a few pixels off the frame openbox draws.
position_matches() {
  stored_left=$(ini_value 横位置)
  stored_top=$(ini_value 縦位置)
  [[ $stored_left =~ ^-?[0-9]+$ && $stored_top =~ ^-?[0-9]+$ ]] || return 1
  local dx=$((moved_x - stored_left / twips_per_pixel)) dy=$((moved_y - stored_top / twips_per_pixel))
  ((dx >= -40 && dx <= 40 && dy >= -40 && dy <= 80))
}
check_position_saved() { # WHEN
  # A save may trail the event that asks for it by a moment.
  local end=$((SECONDS + 30))
  until position_matches; do
    ((SECONDS < end)) ||
      fail "$1: 横位置=$stored_left 縦位置=$stored_top twips, but the client area was at $moved_x,$moved_y px"
    sleep 0.2
  done
  step "$1: 横位置=$stored_left 縦位置=$stored_top twips (client area at $moved_x,$moved_y px)"
}

check_files_cp932() { # WHEN
  local key
  for key in サーバポート 常駐 オフセット 定期調整間隔 起動時 許容誤差 許容応答時間 オフセット有効 縦位置 横位置; do
    grep -qF "$(printf '%s=' "$key" | iconv -f UTF-8 -t CP932)" "$program_dir/基本設定.ini" ||
      fail "$1: the key $key is not in the settings file in code page 932"
  done
  grep -qF "$(printf '[HP]\r\naddr=' | iconv -f UTF-8 -t CP932)" "$program_dir/基本設定.ini" ||
    fail "$1: no [HP] addr= line"
  [ "$(ini_value 常駐)" = する ] || fail "$1: 常駐 is '$(ini_value 常駐)', not する"
  [ "$(ini_value サーバポート)" = "$port" ] || fail "$1: サーバポート is '$(ini_value サーバポート)'"
  [ "$(cat "$program_dir/ServerAddr.ini")" = 127.0.0.1 ] ||
    fail "$1: ServerAddr.ini holds '$(cat "$program_dir/ServerAddr.ini")'"
}

# --- the display ---------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$session/display" >"$session/xvfb.log" 2>&1 &
pids+=($!)
display_ready() { [ -s "$session/display" ]; }
wait_for "Xvfb" 30 display_ready
DISPLAY=":$(head -n 1 "$session/display")"
export DISPLAY
export TOKEIRO_WINE_DISPLAY=$DISPLAY
openbox >"$session/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "openbox" 30 wm_ready
trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 28 \
  >"$session/trayer.log" 2>&1 &
pids+=($!)
tray_ready() { xdotool search --classname '^panel$' >/dev/null 2>&1; }
wait_for "trayer" 30 tray_ready
step "display $DISPLAY with openbox and trayer"

# --- the prefix ----------------------------------------------------------------
mkdir -p "$WINEPREFIX"
bash "$wine_run" wineserver -p </dev/null >/dev/null 2>&1
bash "$wine_run" wineboot -i >"$session/wineboot.out" 2>&1 || true
# The Windows names of the program's fonts drawn with the host's IPA fonts.
bash "$repo/windows/wine_font_replacements.sh" >>"$session/wineboot.out" 2>&1 ||
  fail "cannot add the font replacements"
step "prefix ready"

mkdir -p "$program_dir"
cp -a "$deploy/." "$program_dir/"

# --- run 1: ahead, ended through the tray menu ---------------------------------
start_server +3.25
write_settings 1500 1500
start_program
check_exchange 遅れています
shot main-window
check_log_colours main-window

move_main_window 237 181

# The settings dialog from the "設定" label-button (5730, 465; 615 x 315 twips).
click_form "$main_window" 6037 622
wait_for "the settings dialog" 30 window_shown '^設定$'
dialog=$(find_window '^設定$')
sleep 0.5 # its first paint follows the map
shot settings-dialog
# Modeless: the main window takes input while the dialog is open. The dialog
# opens centred over the log; moved aside, it leaves the log to be clicked.
# The log copied now must be the whole log, not the clipboard's older text.
xdotool windowmove "$dialog" 540 400 >/dev/null 2>&1 || true
dialog_aside() {
  geometry "$dialog"
  [ "$X" -ge 540 ] && [ "$Y" -ge 400 ]
}
wait_for "the settings dialog moving aside" 20 dialog_aside
printf 'before the copy' | xclip -i -selection clipboard
log_has "$main_window" '^>>接続開始>>$' || fail "the main window's log cannot be copied while the settings dialog is open"
window_shown '^設定$' || fail "the settings dialog went away when the main window was used"
# Closed with its "キャンセル" label-button (2220, 4920; 1275 x 315 twips of its client area).
geometry "$dialog"
xdotool mousemove --sync $((X + 2857 / twips_per_pixel)) $((Y + 5077 / twips_per_pixel)) click 1
dialog_closed() { window_gone '^設定$'; }
wait_for "the settings dialog closing on キャンセル" 20 dialog_closed

# Hidden to the notification area by the menu entry "ﾀｽｸﾄﾚｲへ" at the left of the menu bar.
geometry "$main_window"
xdotool mousemove --sync $((X + 25)) $((Y + (HEIGHT - central_height) / 2)) click 1
main_hidden() { window_gone "$main_title"; }
wait_for "the main window hiding to the notification area" 20 main_hidden
# Wine's explorer docks the icon into trayer's panel through XEmbed.
tray_icon() {
  local panel
  panel=$(xdotool search --classname '^panel$' 2>/dev/null | head -n 1) || return 1
  [ -n "$panel" ] || return 1
  icon=$(xwininfo -tree -id "$panel" 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*("explorer\.exe".*/\1/p' | head -n 1)
  [ -n "$icon" ]
}
wait_for "the icon in trayer's panel" 30 tray_icon
step "tray icon $icon"
program_windows() { xdotool search --onlyvisible --class '^tokeiro\.exe$' 2>/dev/null | sort || true; }
program_windows >"$session/before-menu.txt"
geometry "$icon"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
# The pop-up menu is the program's new window tall enough for its five rows
# (a tool tip is one row).
menu_shown() {
  local window
  for window in $(program_windows | comm -13 "$session/before-menu.txt" -); do
    if try_geometry "$window" && [ "$HEIGHT" -ge 60 ]; then
      menu=$window
      return 0
    fi
  done
  return 1
}
wait_for "the tray icon's pop-up menu" 20 menu_shown
sleep 0.5 # its first paint follows the map
shot tray-menu
# "終了" is the menu's last entry.
geometry "$menu"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 14)) click 1
wait_for "the program ending after 終了 in the tray menu" 30 program_ended
wait "$program" || true
program=""
check_files_cp932 "after 終了"
check_position_saved "after 終了"
cp "$program_dir/基本設定.ini" "$artefacts/settings-after-exit.ini"

# --- run 2: behind, the Wine session ended under it ---------------------------
# wineboot asks every top-level window WM_QUERYENDSESSION, then sends
# WM_ENDSESSION; the settings must be saved by the time it returns.
start_server -3.25
start_program
check_exchange 進んでいます
move_main_window 301 143
bash "$wine_run" wineboot --end-session >"$session/end-session.out" 2>&1 || true
step "wineboot --end-session returned"
check_files_cp932 "at the session end"
check_position_saved "at the session end"
cp "$program_dir/基本設定.ini" "$artefacts/settings-at-session-end.ini"
# Windows ends a process once it has answered WM_ENDSESSION; wineboot
# --end-session leaves that to --kill or --shutdown.
session_end_done() { program_ended || window_gone "$main_title"; }
wait_for "the main window closing at the session end" 30 session_end_done
# Whether the process then ends is Wine's and Qt's affair: watched, not required.
end=$((SECONDS + 20))
until program_ended || ((SECONDS >= end)); do sleep 0.2; done
if program_ended; then
  step "the program ended with the session"
else
  step "the program's windows closed at the session end; its process still ran 20 s later"
  shot after-session-end
  bash "$wine_run" wineserver -k >/dev/null 2>&1 || true
  wait_for "the program ending when its Wine server is killed" 30 program_ended
  bash "$wine_run" wineserver -p </dev/null >/dev/null 2>&1
fi
wait "$program" || true
program=""

# --- run 3: Wine's processes killed ---------------------------------------------
# wineboot --kill ends them without WM_ENDSESSION, as a forced end on Windows
# does: what changed in memory is lost, and the files stay as the start-up
# save left them, whole.
start_program
wait_for "the exchange of the third start" 90 log_has "$main_window" '分後に調整します - '
move_main_window 173 211
bash "$wine_run" wineboot --kill >"$session/kill.out" 2>&1 || true
wait_for "the program ending with wineboot --kill" 30 program_ended
wait "$program" || true
program=""
check_files_cp932 "after wineboot --kill"
cmp -s "$program_dir/基本設定.ini" "$artefacts/settings-at-session-end.ini" ||
  fail "after wineboot --kill the settings file differs from the one the session end left"
step "wineboot --kill ended the program without a save; the files are as the start-up save left them"

# --- run 4: the keyboard only ------------------------------------------------------
# xdotool key events only, no click: connect, the settings dialog (許容誤差, a
# server added through the editor and its box confirmed with Enter, apply with
# Enter in a number box), the dialog again left with Esc, the log copied with
# Ctrl+A Ctrl+C, exit. The start-up save wrote every key; at exit the files
# must differ from that by exactly what was applied (the position aside).
key() {
  xdotool key "$@"
  sleep 0.4
}
# Which window has the keyboard once another closes is Wine's and openbox's
# choice: given back as Alt+Tab would (no click). A window closed by Enter
# leaves Wine believing Enter still held (its release went to no window), and
# the next Enter would then come as a repeat, which the program ignores: the
# release is sent once more.
back_to() { # WINDOW
  sleep 1
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool keyup Return
  sleep 1.5 # Qt gives the window's focus widget the focus back after that
}
settings_but_position() { iconv -f CP932 -t UTF-8 "$program_dir/基本設定.ini" | tr -d '\r' | grep -Ev '^(縦|横)位置='; }
start_server +3.25
write_settings 1500 1500
# Not connecting at start-up: the keyboard does it.
iconv -f CP932 -t UTF-8 "$program_dir/基本設定.ini" | sed 's/^起動時=する/起動時=しない/' |
  iconv -f UTF-8 -t CP932 >"$session/settings.ini"
mv "$session/settings.ini" "$program_dir/基本設定.ini"
start_program
sleep 2 # the start-up save is done and the log has the focus
settings_but_position >"$session/keys-before.txt"
cp "$program_dir/ServerAddr.ini" "$session/servers-before.ini"
key Tab Tab Tab Tab Tab # the server box, 常駐する, オフセット有効, the state label, 接続
key space
sleep 3
key Tab # 設定
key Return
wait_for "the settings dialog from the keyboard" 30 window_shown '^設定$'
dialog=$(find_window '^設定$')
back_to "$dialog"
key Tab Tab Tab Tab # 起動時に接続する, 常駐する, the interval, 許容誤差
key ctrl+a 1 5 0
key Tab Tab Tab Tab Tab Tab # 許容応答時間, the offset, 設定する, キャンセル, the list, the address box
key ctrl+a
xdotool type --delay 30 '127.0.0.1:4123'
key Tab # 追加
key Return
wait_for "the confirmation box of 追加" 30 window_shown '^NTPサーバのアドレス追加$'
key Return
wait_for "the confirmation box closing on Enter" 20 window_gone '^NTPサーバのアドレス追加$'
back_to "$dialog"
key Tab Tab Tab # 編集, 削除, the port box
# On a loaded machine the release of the box's Enter can still come late, and
# this Enter then comes as a repeat: where the dialog stays, the release and
# the key are sent once more, up to three times.
for attempt in 1 2 3; do
  key Return
  end=$((SECONDS + 8))
  until window_gone '^設定$' || ((SECONDS >= end)); do sleep 0.2; done
  window_gone '^設定$' && break
  step "keyboard: the dialog still open after Enter in the port box (attempt $attempt)"
  xdotool keyup Return
  sleep 1
done
wait_for "the settings dialog applying on Enter" 1 window_gone '^設定$'
# 設定 still has the focus. Where the activation has not come back yet, the
# key goes nowhere: given back again, up to three times.
for attempt in 1 2 3; do
  back_to "$main_window"
  key Return
  end=$((SECONDS + 10))
  until window_shown '^設定$' || ((SECONDS >= end)); do sleep 0.2; done
  window_shown '^設定$' && break
  step "keyboard: no dialog after Enter on 設定 (attempt $attempt)"
done
wait_for "the settings dialog again" 1 window_shown '^設定$'
back_to "$(find_window '^設定$')"
key Tab Tab Tab Tab ctrl+a 9 9
key Escape
wait_for "the settings dialog closing on Esc" 20 window_gone '^設定$'
back_to "$main_window"
key Tab Tab # 終了, the log
key ctrl+a ctrl+c
clipboard_text=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || clipboard_text=""
printf '%s\n' "$clipboard_text" >"$artefacts/log-keyboard.txt"
for line in '^>>接続開始>>$' '^\[[0-9]+\.[0-9]{2,3}秒\]遅れています' '分後に調整します - '; do
  grep -Eq -- "$line" <<<"$clipboard_text" || fail "keyboard: no log line matching /$line/"
done
key shift+Tab # 終了
key space
wait_for "the program ending on Space on 終了" 30 program_ended
wait "$program" || true
program=""
settings_but_position >"$session/keys-after.txt"
changes=$(diff "$session/keys-before.txt" "$session/keys-after.txt" | grep '^[<>]' || true)
[ "$changes" = $'< 許容誤差=200\n> 許容誤差=150' ] ||
  fail "keyboard: the settings changed by more or less than 許容誤差: $changes"
[ "$(cat "$program_dir/ServerAddr.ini")" = "$(cat "$session/servers-before.ini")"$'\r\n127.0.0.1:4123' ] ||
  fail "keyboard: ServerAddr.ini holds '$(cat "$program_dir/ServerAddr.ini")'"
step "keyboard only: connected, applied 許容誤差=150 and one server, left the dialog with Esc, exited"

if [ -s "$TOKEIRO_WINE_CLOCK_LOG" ]; then
  fail "a Windows program called a clock function (refused by the guard)"
fi
step "passed; wall time $((SECONDS - started)) s"
