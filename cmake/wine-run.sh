#!/bin/bash
# Runs a Windows program of the cross build under Wine as on a Japanese
# system: code page 932, no display, nothing asked of the user.
#
# Usage: wine-run.sh PROGRAM.exe [ARGS...]
#   WINEPREFIX           a throw-away Wine prefix (required; scripts/test-windows makes one)
#   TOKEIRO_WINE_LOCPATH a directory holding a generated ja_JP.UTF-8 locale, when the
#                        system has none
#   TOKEIRO_WINE_DLL_DIRS Unix directories, ":"-separated, where the program's DLLs are
set -euo pipefail

if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: set WINEPREFIX to a throw-away directory (scripts/test-windows makes one)" >&2
  exit 2
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine takes the ANSI code page from the locale: ja_JP gives 932. It also
# spells Windows file names in the locale's character set, so the locale must
# exist; without it a Japanese file name cannot be created.
if [ -n "${TOKEIRO_WINE_LOCPATH:-}" ]; then
  export LOCPATH=$TOKEIRO_WINE_LOCPATH
fi
if [ -n "${TOKEIRO_WINE_DLL_DIRS:-}" ]; then
  IFS=: read -r -a dirs <<<"$TOKEIRO_WINE_DLL_DIRS"
  for dir in "${dirs[@]}"; do
    WINEPATH="${WINEPATH:+$WINEPATH;}Z:${dir//\//\\}"
  done
  export WINEPATH
fi
unset DISPLAY WAYLAND_DISPLAY
exec env LC_ALL=ja_JP.UTF-8 wine "$@" </dev/null
