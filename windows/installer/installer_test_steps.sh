#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The steps of installer_test.sh, run by it as the tester in its session
# folder ($session), with the repository at $repo.
set -uo pipefail
: "${session:?}" "${repo:?}"
mkdir -p "$HOME" "$TMPDIR"
# Wine spells the Japanese file names only in a ja_JP.UTF-8 locale; a private
# one when the system has none.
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
  local _
  for _ in $(seq 1 240); do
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
task_file=$drive_c/windows/system32/tasks/Tokeiro

start=$(ms)
wine_run "$session/setup.exe" /S >"$session/install.log" 2>&1
status=$?
echo "silent install: $(($(ms) - start)) ms"
check "the silent install ends with 0" [ "$status" -eq 0 ]
check "the program is in Program Files" [ -f "$installed/tokeiro.exe" ]
check "the uninstaller is beside it" [ -f "$installed/uninstall.exe" ]
licences_installed() { [ -f "$installed/licenses/Tokeiro.txt" ] && [ -f "$installed/licenses/README.txt" ]; }
check "and the licences, in licenses/" licences_installed
check "Qt's Japanese translation is in translations/ beside it" [ -f "$installed/translations/qtbase_ja.qm" ]
check "the Start menu has its shortcut" [ -f "$shortcut" ]
# A shell link keeps its target's path in the ANSI code page, in UTF-16 or both.
shortcut_target() {
  local target='C:\Program Files\Tokeiro\tokeiro.exe'
  grep -qaF "$target" "$shortcut" || iconv -c -f UTF-16LE -t UTF-8 "$shortcut" 2>/dev/null | grep -qaF "$target" ||
    tail -c +2 "$shortcut" | iconv -c -f UTF-16LE -t UTF-8 2>/dev/null | grep -qaF "$target"
}
check "which starts the installed program" shortcut_target
check "Add/Remove Programs names it" [ "$(uninstall_value DisplayName)" = Tokeiro ]
check "its uninstall command is the uninstaller" \
  [ "$(uninstall_value UninstallString)" = "\"C:\\Program Files\\Tokeiro\\uninstall.exe\"" ]
check "its quiet uninstall command is silent" \
  [ "$(uninstall_value QuietUninstallString)" = "\"C:\\Program Files\\Tokeiro\\uninstall.exe\" /S" ]
no_task() { [ -z "$(uninstall_value LogonTaskResult)" ] && [ ! -e "$task_file" ]; }
check "without /LOGON no logon task is asked for" no_task

start=$(ms)
wine_run "$session/setup.exe" /S /LOGON >"$session/install-logon.log" 2>&1
status=$?
echo "silent install with /LOGON over it: $(($(ms) - start)) ms"
check "the install with /LOGON ends with 0" [ "$status" -eq 0 ]
logon_result=$(uninstall_value LogonTaskResult)
check "with /LOGON schtasks accepts the task definition (answers 0)" [ "$logon_result" = 0 ]
# Wine keeps the definition as it understood it: the settings, not the
# trigger, the principal or the command, which only Windows shows.
task_has() {
  local element
  for element in "$@"; do tr -d '\r' <"$task_file" | grep -qF "$element" || return 1; done
}
check "Wine registers the task Tokeiro" [ -f "$task_file" ]
check "the task may run on battery power and without a time limit" task_has \
  "<DisallowStartIfOnBatteries>false<" "<StopIfGoingOnBatteries>false<" "<ExecutionTimeLimit>PT0S<"

wine_run "$session/setup.exe" /S >"$session/install-again.log" 2>&1
check "a reinstall without /LOGON takes the task back" no_task
wine_run "$session/setup.exe" /S /LOGON >"$session/install-logon-again.log" 2>&1
check "and one with /LOGON registers it again" [ -f "$task_file" ]

# Once more with schtasks.exe replaced by a recorder, for what Wine drops.
if [ -f "$session/schtasks_recorder.exe" ]; then
  system32=$drive_c/windows/system32
  mv "$system32/schtasks.exe" "$session/schtasks.wine"
  cp "$session/schtasks_recorder.exe" "$system32/schtasks.exe"
  overrides="HKCU\\Software\\Wine\\DllOverrides"
  wine_run reg add "$overrides" /v schtasks.exe /d native /f >/dev/null 2>&1
  wine_run "$session/setup.exe" /S /LOGON >"$session/install-recorded.log" 2>&1
  wine_run reg delete "$overrides" /v schtasks.exe /f >/dev/null 2>&1
  mv -f "$session/schtasks.wine" "$system32/schtasks.exe"
  calls=$(iconv -f UTF-16LE -t UTF-8 "$drive_c/schtasks-calls.txt" 2>/dev/null | tr -d '\r')
  check "the installer asks schtasks to create the task Tokeiro from a definition, replacing one" \
    grep -qiE '^"?C:\\windows\\system32\\schtasks\.exe"? /Create /TN "?Tokeiro"? /XML "?[^"]*logon-task\.xml"? /F$' <<<"$calls"
  recorded=$drive_c/schtasks-task.xml
  check "the definition is UTF-16 with its byte order mark" [ "$(head -c 2 "$recorded" | od -An -tx1 | tr -d ' ')" = fffe ]
  definition=$(iconv -f UTF-16 -t UTF-8 "$recorded" 2>/dev/null | tr -d '\r')
  user=$(wine_run cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')
  principal=$(sed -n 's|.*<Principal id="Author"><UserId>\([^<]*\)</UserId>.*|\1|p' <<<"$definition")
  echo "     the task's user: $principal"
  check "it starts the installed program, quoted" \
    grep -qF '<Command>"C:\Program Files\Tokeiro\tokeiro.exe"</Command>' <<<"$definition"
  check "with the highest run level, as the installing user" \
    grep -qF "<RunLevel>HighestAvailable</RunLevel>" <<<"$definition"
  check "at that user's logon" \
    grep -qF "<LogonTrigger><Enabled>true</Enabled><UserId>$principal</UserId></LogonTrigger>" <<<"$definition"
  installing_user() { [ -n "$user" ] && [[ $principal == "$user" || $principal == *"\\$user" ]]; }
  check "the user is the one installing" installing_user
fi

# The user may not write the program folder, as under Program Files on Windows.
chmod -R a-w "$installed"
# Offscreen; the installed folder has only the windows platform plugin. The
# runner hands WINEQT_* to the program as QT_*.
if [ -d "$session/qt-plugins" ]; then
  export WINEQT_PLUGIN_PATH="Z:${session//\//\\}\\qt-plugins"
fi
QT_QPA_PLATFORM=offscreen wine_run "C:\\Program Files\\Tokeiro\\tokeiro.exe" >"$session/program.log" 2>&1 &
program=$!
appdata=$(wine_run cmd /c echo %APPDATA% 2>/dev/null | tr -d "\r")
settings_dir=$(wine_run winepath -u "$appdata\\Tokeiro" 2>/dev/null | tr -d "\r")
settings_dir=${settings_dir%/}
both_files() { [ -f "$settings_dir/基本設定.ini" ] && [ -f "$settings_dir/ServerAddr.ini" ]; }
start=$(ms)
within_a_minute both_files
check "started from Program Files it writes 基本設定.ini and ServerAddr.ini to %APPDATA%\\Tokeiro" both_files
echo "     first start until both files: $(($(ms) - start)) ms"
# The window stays: the program is ended once its files are there, by its
# Unix process (taskkill cannot reach it from another sandbox's namespaces).
for wine_process in $(ps --ppid "$program" -o pid= 2>/dev/null); do kill "$wine_process" 2>/dev/null; done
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
check "and the logon task" [ ! -e "$task_file" ]

wine_run wineserver -k >/dev/null 2>&1
if [ -s "$TOKEIRO_WINE_CLOCK_LOG" ]; then
  failed=$((failed + 1)); echo "FAIL a Windows program tried to set the clock (refused):"; cat "$TOKEIRO_WINE_CLOCK_LOG"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
