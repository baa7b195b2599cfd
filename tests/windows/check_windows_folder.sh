#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The program's folder for Windows holds tokeiro.exe and exactly the files it
# needs to start on a Windows without Qt, and Qt's Japanese translation: no
# test plugin (offscreen), no import left to chance (each DLL that any file
# imports is in the folder or one of Windows' own), nothing unstripped; besides
# them only its licences (licenses/, checked by check_windows_notices.sh).
# tokeiro.exe keeps ASLR, high-entropy ASLR and DEP, and has the stack
# protector (libssp-0.dll).
#
#   check_windows_folder.sh FOLDER
set -u
folder=$1
objdump=x86_64-w64-mingw32-objdump
windows_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
expected="Qt6Core.dll
Qt6Gui.dll
Qt6Network.dll
Qt6Widgets.dll
libgcc_s_seh-1.dll
libssp-0.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qwindows.dll
styles/qwindowsvistastyle.dll
tokeiro.exe
translations/qtbase_ja.qm"
if [ ! -f "$folder/tokeiro.exe" ]; then
  echo "FAIL: no $folder/tokeiro.exe (target tokeiro_windows_folder)" >&2
  exit 1
fi
status=0
actual=$(cd "$folder" && find . -type f ! -path './licenses/*' | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  echo "FAIL: the folder holds other files than the program needs:" >&2
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") >&2
  status=1
fi
while IFS= read -r file; do
  # Qt's translations are data: no imports, nothing to strip.
  [[ $file == *.qm ]] && continue
  while read -r name; do
    lower=${name,,}
    [[ $lower == api-ms-win-* || $lower == ext-ms-win-* ]] && continue
    [ -n "$(find "$folder" -maxdepth 1 -iname "$name" -print -quit)" ] && continue
    [ -n "$(find "$windows_dlls" -maxdepth 1 -iname "$name" -print -quit)" ] && continue
    echo "FAIL: $file imports $name, which is neither in the folder nor Windows' own" >&2
    status=1
  done < <("$objdump" -p "$folder/$file" | awk '/DLL Name:/ { print $3 }')
  if "$objdump" -h "$folder/$file" | grep -q '\.debug_'; then
    echo "FAIL: $file carries debugging information" >&2
    status=1
  fi
done <<<"$actual"
# IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA (0x20), DYNAMIC_BASE (0x40), NX_COMPAT (0x100).
characteristics=$("$objdump" -p "$folder/tokeiro.exe" | awk '$1 == "DllCharacteristics" { print $2 }')
if [ $((0x${characteristics:-0} & 0x160)) -ne $((0x160)) ]; then
  echo "FAIL: tokeiro.exe's DllCharacteristics are 0x$characteristics: ASLR, high-entropy ASLR or DEP is off" >&2
  status=1
fi
if ! "$objdump" -p "$folder/tokeiro.exe" | grep -q 'DLL Name: libssp-0.dll'; then
  echo "FAIL: tokeiro.exe is not built with the stack protector (it imports no libssp-0.dll)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "$(wc -l <<<"$actual") files, every import found, all stripped"
exit $status
