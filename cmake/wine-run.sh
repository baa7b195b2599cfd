#!/bin/bash
# Runs a Windows program of the cross build under Wine as on a Japanese
# system: code page 932, no display, nothing asked of the user. Every Wine
# process runs inside cmake/wine-sandbox.sh (a network namespace with only
# loopback, no CAP_SYS_TIME, checked before Wine starts), with the clock guard
# preloaded, which answers every call that would set the host's clock with
# EPERM and records it.
#
# Usage: wine-run.sh PROGRAM.exe [ARGS...]
#        wine-run.sh wineboot | wineserver [ARGS...]
#   WINEPREFIX             a throw-away Wine prefix (required; scripts/test-windows makes one)
#   TOKEIRO_WINE_LOCPATH   a directory holding a generated ja_JP.UTF-8 locale, when the
#                          system has none
#   TOKEIRO_WINE_DLL_DIRS  Unix directories, ":"-separated, where the program's DLLs are
#   TOKEIRO_WINE_CLOCK_LOG the file the clock guard appends its records to (else
#                          standard error)
#   TOKEIRO_WINE_DISPLAY   an X display to show the program on (else none)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-sandbox.sh"

if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: set WINEPREFIX to a throw-away directory (scripts/test-windows makes one)" >&2
  exit 2
fi

if ! wine_sandbox_check 2>/dev/null; then
  if [ -n "${TOKEIRO_WINE_SANDBOXED:-}" ]; then
    wine_sandbox_check || true
    echo "wine-run.sh: refusing to start Wine outside the sandbox" >&2
    exit 125
  fi
  exec env TOKEIRO_WINE_SANDBOXED=1 /bin/bash "$here/wine-sandbox.sh" /bin/bash "$here/wine-run.sh" "$@"
fi

# The clock guard, built into the prefix.
guard=$(wine_clock_guard_library "$WINEPREFIX")
export LD_PRELOAD="$guard${LD_PRELOAD:+:$LD_PRELOAD}"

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
if [ -n "${TOKEIRO_WINE_DISPLAY:-}" ]; then
  export DISPLAY=$TOKEIRO_WINE_DISPLAY
fi

# The checks once more, in the very process that becomes Wine.
wine_sandbox_check || {
  echo "wine-run.sh: refusing to start Wine" >&2
  exit 125
}
if [ "${1:-}" = wineserver ]; then
  shift
  exec env LC_ALL=ja_JP.UTF-8 wineserver "$@" </dev/null
fi
exec env LC_ALL=ja_JP.UTF-8 wine "$@" </dev/null
