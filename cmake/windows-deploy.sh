#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Puts a Windows program and exactly the DLLs it needs into a folder, as a
# Windows user gets it: the program, the Qt plugins asked for (in their
# folders beside it, where Qt looks first), the translations asked for (in
# translations/ beside it, where the program looks), and every DLL that any of them
# imports, found in the search folders (Qt's bin, the MinGW-w64 runtime),
# recursively. An import that is neither there nor a DLL of Windows itself
# (Wine's own set stands for that) fails the deployment.
#
#   windows-deploy.sh [--qt PREFIX] [--plugin KIND/NAME]... [--translation FILE.qm]... [--search DIR]...
#                     DEST PROGRAM.exe
#
#   --qt PREFIX        Qt for Windows (scripts/build-qt-windows): its bin/ is searched, and
#                      plugins come from PREFIX/plugins
#   --plugin KIND/NAME a plugin, e.g. platforms/qwindows, copied to DEST/KIND/NAME.dll
#   --translation FILE a Qt translation, copied to DEST/translations/
#   --search DIR       a further folder with DLLs
# The MinGW-w64 runtime's folders are always searched; its DLLs are stripped.
# Prints the files it copied, with their sizes.
set -euo pipefail

qt=""
plugins=()
translations=()
search=()
while [ $# -gt 2 ]; do
  case $1 in
    --qt) qt=$2 ;;
    --plugin) plugins+=("$2") ;;
    --translation) translations+=("$2") ;;
    --search) search+=("$2") ;;
    *)
      echo "windows-deploy.sh: unknown argument '$1'" >&2
      exit 2
      ;;
  esac
  shift 2
done
if [ $# -ne 2 ]; then
  echo "usage: $0 [--qt PREFIX] [--plugin KIND/NAME]... [--translation FILE.qm]... [--search DIR]... DEST PROGRAM.exe" >&2
  exit 2
fi
dest=$1
program=$2

objdump=x86_64-w64-mingw32-objdump
strip=x86_64-w64-mingw32-strip
for tool in "$objdump" "$strip"; do
  command -v "$tool" >/dev/null || {
    echo "windows-deploy.sh: needs $tool (Debian package binutils-mingw-w64-x86-64)" >&2
    exit 1
  }
done
[ -n "$qt" ] && search=("$qt/bin" "${search[@]}")
runtime=()
for dir in /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
  [ -d "$dir" ] && runtime+=("$dir")
done
search+=("${runtime[@]}")
# The DLLs of Windows itself, as Wine provides them.
windows_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

mkdir -p "$dest"
copied=()
copy() { # SOURCE TARGET
  cp "$1" "$2"
  copied+=("$2")
}
copy "$program" "$dest/$(basename "$program")"
for plugin in "${plugins[@]}"; do
  if [ -z "$qt" ] || [ ! -f "$qt/plugins/$plugin.dll" ]; then
    echo "windows-deploy.sh: no plugin $plugin${qt:+ in $qt/plugins}" >&2
    exit 1
  fi
  mkdir -p "$dest/$(dirname "$plugin")"
  copy "$qt/plugins/$plugin.dll" "$dest/$plugin.dll"
done

# Data, not code: no imports to follow.
for translation in "${translations[@]}"; do
  if [ ! -f "$translation" ]; then
    echo "windows-deploy.sh: no translation $translation (Debian package qt6-translations-l10n)" >&2
    exit 1
  fi
  mkdir -p "$dest/translations"
  cp "$translation" "$dest/translations/"
done

# Imports, breadth first over everything copied.
declare -A placed=()
for file in "${copied[@]}"; do placed[$(basename "${file,,}")]=1; done
unresolved=()
index=0
while [ "$index" -lt "${#copied[@]}" ]; do
  file=${copied[$index]}
  index=$((index + 1))
  while read -r name; do
    lower=${name,,}
    [ -n "${placed[$lower]:-}" ] && continue
    found=""
    for dir in "${search[@]}"; do
      candidate=$(find "$dir" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)
      if [ -n "$candidate" ]; then
        found=$candidate
        break
      fi
    done
    placed[$lower]=1
    if [ -n "$found" ]; then
      copy "$found" "$dest/$(basename "$found")"
      for dir in "${runtime[@]}"; do
        [ "$(dirname "$found")" = "$dir" ] && "$strip" --strip-unneeded "$dest/$(basename "$found")"
      done
    elif [[ $lower == api-ms-win-* || $lower == ext-ms-win-* ]]; then
      # API sets: names that Windows maps onto its own DLLs.
      :
    elif [ -z "$(find "$windows_dlls" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)" ]; then
      unresolved+=("$name (imported by $(basename "$file"))")
    fi
  done < <("$objdump" -p "$file" | awk '/DLL Name:/ { print $3 }')
done
if [ ${#unresolved[@]} -gt 0 ]; then
  printf 'windows-deploy.sh: not found: %s\n' "${unresolved[@]}" >&2
  exit 1
fi
for file in "${copied[@]}"; do
  printf '%10d %s\n' "$(stat -c %s "$file")" "${file#"$dest"/}"
done
for translation in "${translations[@]}"; do
  printf '%10d %s\n' "$(stat -c %s "$translation")" "translations/$(basename "$translation")"
done
