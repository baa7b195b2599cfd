#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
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
#   QT_*                   passed on to the program (Wine itself would drop them), but
#                          for the Linux desktop's own; offscreen, the fonts are the
#                          IPA fonts unless QT_QPA_FONTDIR names others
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
# Wine hands no QT_* variable of the host to a Windows program (they would be
# the Linux desktop's), only WINEQT_* ones, renamed QT_*. Those meant for the
# program (QT_QPA_PLATFORM=offscreen, as the tests set it) go through that way;
# the desktop's platform theme, style, plugin paths and input method, and a
# platform that Qt for Windows lacks, stay behind.
for name in $(compgen -e); do
  case $name in
    QT_QPA_PLATFORMTHEME | QT_PLUGIN_PATH | QT_QPA_PLATFORM_PLUGIN_PATH | QT_STYLE_OVERRIDE | QT_IM_MODULE | \
      QT_ACCESSIBILITY | QT_WAYLAND_* | QT_XCB_*) continue ;;
    QT_QPA_PLATFORM)
      case $QT_QPA_PLATFORM in
        windows* | offscreen* | minimal*) ;;
        *) continue ;;
      esac
      ;;
    QT_*) ;;
    *) continue ;;
  esac
  wine_name=WINE$name
  [ -n "${!wine_name+set}" ] || export "$wine_name=${!name}"
done
# Qt writes its warnings to standard error only where that is a console;
# under Wine it is a pipe, and they would go to the debugger.
[ -n "${WINEQT_FORCE_STDERR_LOGGING+set}" ] || export WINEQT_FORCE_STDERR_LOGGING=1
# Offscreen, Qt for Windows reads font files from one folder (else none at
# all): the Japanese fonts the Linux build takes too.
ipa_fonts=/usr/share/fonts/opentype/ipafont-gothic
if [ -z "${WINEQT_QPA_FONTDIR+set}" ] && [ -d "$ipa_fonts" ]; then
  export WINEQT_QPA_FONTDIR="Z:${ipa_fonts//\//\\}"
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
