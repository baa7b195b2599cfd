#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Fails when an executable in the build tree, other than the program itself,
# could set this machine's clock: it names clock_settime or SetSystemTime among
# its symbols or imports.
#
# Usage: check_clock_setter_symbols.sh BUILD_DIR CANARY [PROGRAM]
#   CANARY   an executable that names clock_settime (or SetSystemTime) on purpose:
#            when the scan cannot see the reference there, it is blind, and fails.
#   PROGRAM  the program; when it has been built it must show the reference too.
# NM and OBJDUMP name the tools for the build's own format (the toolchain's);
# ELF files and Windows PE files (.exe) are both read.
set -u

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR CANARY [PROGRAM]" >&2
  exit 2
fi
build_dir=$1
canary=$2
program=${3:-}
NM=${NM:-nm}
OBJDUMP=${OBJDUMP:-objdump}

# Also the decorated forms: clock_settime@GLIBC_2.17, __imp_SetSystemTime, _SetSystemTime@4.
pattern='^_*(imp_+)?(clock_settime(64)?|SetSystemTime)(@.*)?$'

first_tool() {
  local tool
  for tool in "$@"; do
    if command -v "$tool" >/dev/null 2>&1; then
      echo "$tool"
      return 0
    fi
  done
  return 1
}

pe_nm=$(first_tool x86_64-w64-mingw32-nm i686-w64-mingw32-nm "$NM" nm)
pe_objdump=$(first_tool x86_64-w64-mingw32-objdump i686-w64-mingw32-objdump "$OBJDUMP" objdump)

magic_of() { head -c 4 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n'; }

# Prints every symbol and import name of the file, one word a line; fails when
# no tool could read the file at all.
names_of() {
  local file=$1 magic read_any=1 out
  magic=$(magic_of "$file")
  case $magic in
    7f454c46)
      if out=$("$NM" -D "$file" 2>/dev/null); then read_any=0; printf '%s\n' "$out"; fi
      if out=$("$NM" "$file" 2>/dev/null); then read_any=0; printf '%s\n' "$out"; fi
      ;;
    4d5a*)
      if [ -n "$pe_objdump" ] && out=$("$pe_objdump" -p "$file" 2>/dev/null); then read_any=0; printf '%s\n' "$out"; fi
      if [ -n "$pe_nm" ] && out=$("$pe_nm" "$file" 2>/dev/null); then read_any=0; printf '%s\n' "$out"; fi
      ;;
  esac
  return $read_any
}

# Prints the clock-setting names the file references; fails when it could not be read.
clock_setting_names() {
  local names
  names=$(names_of "$1") || return 2
  printf '%s\n' "$names" | tr -s ' \t' '\n\n' | grep -E "$pattern" | sort -u
  return 0
}

same_file() { [ "$(readlink -f "$1")" = "$(readlink -f "$2")" ]; }

status=0

if [ ! -f "$canary" ]; then
  echo "FAIL: the canary $canary has not been built; build all targets before ctest" >&2
  exit 1
fi
found=$(clock_setting_names "$canary")
if [ $? -ne 0 ] || [ -z "$found" ]; then
  echo "FAIL: the scan cannot see clock_settime/SetSystemTime in the canary $canary" >&2
  exit 1
fi
echo "canary: $(echo $found)"

if [ -n "$program" ]; then
  if [ -f "$program" ]; then
    found=$(clock_setting_names "$program")
    if [ $? -ne 0 ] || [ -z "$found" ]; then
      echo "FAIL: the program $program shows no clock-setting call; the scan would not see one" >&2
      status=1
    else
      echo "program: $(echo $found)"
    fi
  else
    echo "note: the program $program has not been built; only the canary shows the scan works"
  fi
fi

scanned=0
while IFS= read -r -d '' file; do
  case $(basename "$file") in
    tokeiro | tokeiro.exe) continue ;;
  esac
  same_file "$file" "$canary" && continue
  case $(magic_of "$file") in
    7f454c46 | 4d5a*) ;;
    *) continue ;;
  esac
  scanned=$((scanned + 1))
  found=$(clock_setting_names "$file")
  if [ $? -ne 0 ]; then
    echo "FAIL: cannot read the symbols of $file" >&2
    status=1
  elif [ -n "$found" ]; then
    echo "FAIL: $file references $(echo $found)" >&2
    status=1
  fi
done < <(find "$build_dir" -type f \( -perm -u=x -o -iname '*.exe' \) \
  ! -path '*/CMakeFiles/*' ! -name '*.so' ! -name '*.so.*' ! -iname '*.dll' -print0)

if [ "$scanned" -eq 0 ]; then
  echo "FAIL: no executables found under $build_dir" >&2
  status=1
fi
echo "scanned $scanned executables"
exit $status
