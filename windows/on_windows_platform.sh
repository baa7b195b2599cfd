#!/bin/bash
# Runs a Qt test program of the cross build on Qt's windows platform, on a
# virtual display of its own, where Wine's GDI draws its windows with the
# fonts of the Wine prefix (offscreen, Qt for Windows reads font files itself).
#
#   on_windows_platform.sh EMULATOR... -- PROGRAM.exe [ARGS...]
# EMULATOR is the build's CMAKE_CROSSCOMPILING_EMULATOR (cmake/wine-run.sh).
set -euo pipefail
command -v xvfb-run >/dev/null || {
  echo "on_windows_platform.sh: needs xvfb-run (Debian package xvfb)" >&2
  exit 1
}
export QT_QPA_PLATFORM=windows
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" /bin/bash -c '
  export TOKEIRO_WINE_DISPLAY=$DISPLAY
  command=()
  while [ "$1" != -- ]; do command+=("$1"); shift; done
  shift
  exec "${command[@]}" "$@"' on_windows_platform "$@"
