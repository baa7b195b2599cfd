#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Packages the Windows program (scripts/package-windows: the zip and the
# installer) and tests the installer under Wine (installer_test.sh). The
# program is the deployed tokeiro.exe of the cross build when there is one
# (CROSS/deploy/Tokeiro); a build without Qt has only the stand-in for its
# start-up (tests/windows/installed_program_stand_in.cpp), deployed the same way
# under the program's name.
#
#   windows/installer/test_installer.sh CROSS    CROSS: the MinGW build folder
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cross=$(cd "$1" && pwd)

folder=$cross/deploy/Tokeiro
if [ ! -f "$folder/tokeiro.exe" ]; then
  stand_in=$cross/tests/windows/tokeiro_installed_program_stand_in.exe
  [ -f "$stand_in" ] || {
    echo "test_installer.sh: neither $folder/tokeiro.exe nor $stand_in is built" >&2
    exit 1
  }
  folder=$cross/installer-stand-in/Tokeiro
  rm -rf "$folder"
  bash "$repo/cmake/windows-deploy.sh" --translation /usr/share/qt6/translations/qtbase_ja.qm "$folder" "$stand_in" \
    >/dev/null
  mv "$folder/$(basename "$stand_in")" "$folder/tokeiro.exe"
  bash "$repo/cmake/windows-licenses.sh" "$repo" "$folder" \
    "$(sed -n 's/^project(Tokeiro VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")"
  echo "Installer test: the stand-in for tokeiro.exe (no Qt build of the program here)"
fi

start=$(date +%s%N)
mapfile -t packages < <(bash "$repo/scripts/package-windows" --out "$cross/packages" "$folder")
echo "Packaged in $((($(date +%s%N) - start) / 1000000)) ms:"
stat -c '  %s  %n' "${packages[@]}"
# Everything under Tokeiro/, in the order of the names' bytes.
entries=$(unzip -Z1 "${packages[0]}")
if ! grep -qx 'Tokeiro/tokeiro.exe' <<<"$entries" || ! grep -qx 'Tokeiro/licenses/Tokeiro.txt' <<<"$entries" ||
  ! grep -qx 'Tokeiro/translations/qtbase_ja.qm' <<<"$entries" ||
  grep -qv '^Tokeiro/' <<<"$entries" ||
  [ "$entries" != "$(LC_ALL=C sort <<<"$entries")" ]; then
  echo "test_installer.sh: the zip does not hold the folder Tokeiro/ in order:" >&2
  echo "$entries" >&2
  exit 1
fi

status=0
# With Qt in the folder, Qt's source goes beside the zip and the installer.
if [ -f "$folder/Qt6Core.dll" ]; then
  sources=${packages[2]:-}
  listing=$([ -n "$sources" ] && tar -tf "$sources")
  for member in README.txt qt/configure.txt qt/tokeiro-qt-windows.txt build-scripts/scripts/build-qt-windows; do
    grep -q "^Tokeiro-[^/]*-windows-x64-sources/$member\$" <<<"$listing" || {
      echo "test_installer.sh: the sources archive '${sources:-none}' lacks $member" >&2
      status=1
    }
  done
  for kind in '\.dsc' '\.orig\.tar\.[a-z0-9]*' '\.debian\.tar\.[a-z0-9]*'; do
    grep -q "/qt/qt6-base_[^/]*$kind\$" <<<"$listing" || {
      echo "test_installer.sh: the sources archive lacks Qt's source package file *$kind" >&2
      status=1
    }
  done
  [ "$status" -eq 0 ] && echo "The sources archive holds Qt's source package, its configure line and the build scripts"
fi

start=$(date +%s%N)
options=(--recorder "$cross/tests/windows/tokeiro_schtasks_recorder.exe")
if [ ! -f "$folder/platforms/qoffscreen.dll" ] && qt=$(bash "$repo/scripts/build-qt-windows" --check 2>/dev/null); then
  [ -f "$qt/plugins/platforms/qoffscreen.dll" ] && options+=(--offscreen "$qt/plugins/platforms/qoffscreen.dll")
fi
bash "$here/installer_test.sh" "${options[@]}" "${packages[1]}" || status=1
echo "Installer test: $((($(date +%s%N) - start) / 1000000)) ms"
exit "$status"
