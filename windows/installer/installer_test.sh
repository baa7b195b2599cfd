#!/bin/bash
# The installer under Wine, in a throw-away prefix of its own, as a Windows
# user meets it: a silent install into Program Files, again with /LOGON over
# it; the installed program started from Program Files, which the user may not
# write, so that it keeps its settings in %APPDATA%\Tokeiro; then the silent
# uninstall, which must take the program, its shortcut and its entry in
# Add/Remove Programs and leave the settings.
#
# Wine lets anyone write Program Files and root writes any folder, so the
# test runs Wine as an ordinary user (nobody, when started as root) and takes
# the write permission from the installed folder on the Unix side while the
# program runs. Every Wine process goes through cmake/wine-run.sh.
#
#   windows/installer/installer_test.sh SETUP.exe    prints "N passed, M failed"
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

session=$(mktemp -d "${TMPDIR:-/tmp}/tokeiro-installer-test.XXXXXX")
chmod 755 "$session"
cp "$setup" "$session/setup.exe"
as_tester=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$session" "$session/setup.exe"
  as_tester=(runuser -u nobody --)
fi

# The steps, as the tester. Wine spells the Japanese file names only in a
# ja_JP.UTF-8 locale; a private one when the system has none.
"${as_tester[@]}" env -i PATH="$PATH" HOME="$session/home" TMPDIR="$session/tmp" USER=tester \
  session="$session" repo="$repo" /bin/bash -c '
set -uo pipefail
mkdir -p "$HOME" "$TMPDIR"
export WINEPREFIX=$session/prefix TOKEIRO_WINE_CLOCK_LOG=$session/clock-calls.log
mkdir -p "$WINEPREFIX"
if ! locale -a 2>/dev/null | grep -qix "ja_JP\.utf-\?8"; then
  export TOKEIRO_WINE_LOCPATH=$session/locale
  mkdir -p "$TOKEIRO_WINE_LOCPATH"
  localedef -i ja_JP -f UTF-8 "$TOKEIRO_WINE_LOCPATH/ja_JP.UTF-8" >/dev/null 2>&1 || true
fi
wine_run() { bash "$repo/cmake/wine-run.sh" "$@"; }
passed=0 failed=0
check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1)); echo "ok   $name"
  else
    failed=$((failed + 1)); echo "FAIL $name"
  fi
}
# Polls, up to about 60 s, for a condition that a detached Wine process makes true.
within_a_minute() {
  local i
  for i in $(seq 1 240); do
    "$@" && return 0
    sleep 0.25
  done
  return 1
}
ms() { echo $(($(date +%s%N) / 1000000)); }

wine_run wineserver -p >/dev/null 2>&1
wine_run wineboot >/dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
installed=$drive_c/Program\ Files/Tokeiro
shortcut=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Tokeiro.lnk
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tokeiro"
uninstall_value() { wine_run reg query "$key" /v "$1" 2>/dev/null | tr -d "\r" | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
task_file=$drive_c/windows/system32/Tasks/Tokeiro

start=$(ms)
wine_run "$session/setup.exe" /S >"$session/install.log" 2>&1
status=$?
echo "silent install: $(($(ms) - start)) ms"
check "the silent install ends with 0" [ "$status" -eq 0 ]
check "the program is in Program Files" [ -f "$installed/tokeiro.exe" ]
check "the uninstaller is beside it" [ -f "$installed/uninstall.exe" ]
check "the Start menu has its shortcut" [ -f "$shortcut" ]
check "Add/Remove Programs names it" [ "$(uninstall_value DisplayName)" = Tokeiro ]
check "its uninstall command is the uninstaller" \
  [ "$(uninstall_value UninstallString)" = "\"C:\\Program Files\\Tokeiro\\uninstall.exe\"" ]
check "its quiet uninstall command is silent" \
  [ "$(uninstall_value QuietUninstallString)" = "\"C:\\Program Files\\Tokeiro\\uninstall.exe\" /S" ]
check "without /LOGON no logon task is asked for" [ -z "$(uninstall_value LogonTaskResult)" ]

start=$(ms)
wine_run "$session/setup.exe" /S /LOGON >"$session/install-logon.log" 2>&1
status=$?
echo "silent install with /LOGON over it: $(($(ms) - start)) ms"
check "the install with /LOGON ends with 0" [ "$status" -eq 0 ]
logon_result=$(uninstall_value LogonTaskResult)
echo "     schtasks /Create under Wine answered: ${logon_result:-nothing}"
check "with /LOGON the installer ran schtasks (it answered a code)" [ -n "$logon_result" ] && [ "$logon_result" != error ]
if [ -f "$task_file" ]; then
  echo "     Wine keeps the task as C:\\windows\\system32\\Tasks\\Tokeiro"
  tr -d "\r" <"$task_file" | iconv -f UTF-16 -t UTF-8 2>/dev/null | grep -E "<(Command|RunLevel|LogonTrigger)" | sed "s/^/       /"
fi

# The user may not write the program folder, as under Program Files on Windows.
chmod -R a-w "$installed"
wine_run "C:\\Program Files\\Tokeiro\\tokeiro.exe" >"$session/program.log" 2>&1 &
program=$!
appdata=$(wine_run cmd /c echo %APPDATA% 2>/dev/null | tr -d "\r")
settings_dir=$(wine_run winepath -u "$appdata\\Tokeiro" 2>/dev/null | tr -d "\r")
settings_dir=${settings_dir%/}
both_files() { [ -f "$settings_dir/基本設定.ini" ] && [ -f "$settings_dir/ServerAddr.ini" ]; }
start=$(ms)
within_a_minute both_files
check "started from Program Files it writes 基本設定.ini and ServerAddr.ini to %APPDATA%\\Tokeiro" both_files
echo "     first start until both files: $(($(ms) - start)) ms"
# The window stays: the program is ended once its files are there.
kill -0 "$program" 2>/dev/null && wine_run taskkill /IM tokeiro.exe /F >/dev/null 2>&1
wait "$program" 2>/dev/null
chmod -R u+w "$installed"
check "nothing was written beside the program" \
  [ -z "$(find "$installed" -name "*.ini" -o -name "*.tmp")" ]
# CP932: the katakana key of the settings file in its two-byte form.
cp932_key=$(printf "サーバポート" | iconv -f UTF-8 -t CP932)
check "the settings file is in code page 932" grep -qaF "$cp932_key" "$settings_dir/基本設定.ini"

start=$(ms)
wine_run "C:\\Program Files\\Tokeiro\\uninstall.exe" /S >"$session/uninstall.log" 2>&1
# The uninstaller runs on as a copy in the temporary folder.
gone() { [ ! -e "$installed" ]; }
within_a_minute gone
echo "silent uninstall: $(($(ms) - start)) ms"
check "the silent uninstall removes the program folder" gone
check "and the Start menu shortcut" [ ! -e "$shortcut" ]
check "and the entry in Add/Remove Programs" [ -z "$(uninstall_value DisplayName)" ]
check "and keeps the settings in %APPDATA%\\Tokeiro" both_files
[ -e "$task_file" ] && echo "     the task file is still there after schtasks /Delete"

wine_run wineserver -k >/dev/null 2>&1
if [ -s "$TOKEIRO_WINE_CLOCK_LOG" ]; then
  failed=$((failed + 1)); echo "FAIL a Windows program tried to set the clock (refused):"; cat "$TOKEIRO_WINE_CLOCK_LOG"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
'
status=$?
rm -rf "$session"
exit "$status"
