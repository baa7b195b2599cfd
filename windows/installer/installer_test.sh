#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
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
#   windows/installer/installer_test.sh [--recorder EXE] [--offscreen DLL] SETUP.exe
#     prints "N passed, M failed"
#   --recorder   tests/windows' schtasks recorder: the test then also checks the
#                logon task's definition, of which Wine keeps only a part
#   --offscreen  Qt's offscreen platform plugin, which the installed folder
#                lacks: the program then runs offscreen with it on its plugin path
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
recorder="" offscreen=""
while [ $# -gt 1 ]; do
  case $1 in
    --recorder) recorder=$2 ;;
    --offscreen) offscreen=$2 ;;
    *) echo "installer_test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
setup=$1

session=$(mktemp -d "${TMPDIR:-/tmp}/tokeiro-installer-test.XXXXXX")
chmod 755 "$session"
cp "$setup" "$session/setup.exe"
[ -n "$recorder" ] && cp "$recorder" "$session/schtasks_recorder.exe"
if [ -n "$offscreen" ]; then
  mkdir -p "$session/qt-plugins/platforms"
  cp "$offscreen" "$session/qt-plugins/platforms/"
fi
as_tester=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody: "$session"
  as_tester=(runuser -u nobody --)
fi

# The steps, as the tester.
"${as_tester[@]}" env -i PATH="$PATH" HOME="$session/home" TMPDIR="$session/tmp" USER=tester \
  session="$session" repo="$repo" /bin/bash "$here/installer_test_steps.sh"
status=$?
rm -rf "$session"
exit "$status"
