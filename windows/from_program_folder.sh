#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# Runs a test program of the cross build from a copy of the program's folder
# for Windows (build-mingw/deploy/Tokeiro), beside tokeiro.exe, so that what
# the program finds beside itself (Qt's plugins and translations) is what the
# test finds. The copy is removed afterwards.
#
#   from_program_folder.sh FOLDER TEST.exe COMMAND...
# Runs COMMAND... followed by the copied TEST.exe's path.
set -euo pipefail
folder=$1
program=$2
shift 2
if [ ! -f "$folder/tokeiro.exe" ]; then
  echo "from_program_folder.sh: no $folder/tokeiro.exe (target tokeiro_windows_folder)" >&2
  exit 1
fi
copy=$(mktemp -d "${TMPDIR:-/tmp}/tokeiro-folder.XXXXXX")
trap 'rm -rf "$copy"' EXIT
cp -R "$folder/." "$copy/"
cp "$program" "$copy/"
chmod -R go+rX "$copy"
"$@" "$copy/$(basename "$program")"
