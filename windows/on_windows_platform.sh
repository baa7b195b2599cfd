#!/bin/bash
# Runs GoogleTest tests of the cross build on Qt's windows platform, on a
# virtual display of its own, where Wine's GDI draws the windows with the
# prefix's fonts and Wine's notification area exists (offscreen, Qt for
# Windows reads font files itself and has no notification area). A test that
# skips itself, or a filter that runs none, fails: each is meant to run here.
#
#   on_windows_platform.sh EMULATOR... -- PROGRAM.exe [ARGS...]
# EMULATOR is the build's CMAKE_CROSSCOMPILING_EMULATOR (cmake/wine-run.sh).
set -euo pipefail
command -v xvfb-run >/dev/null || {
  echo "on_windows_platform.sh: needs xvfb-run (Debian package xvfb)" >&2
  exit 1
}
export QT_QPA_PLATFORM=windows
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" /bin/bash -c '
  export TOKEIRO_WINE_DISPLAY=$DISPLAY
  command=()
  while [ "$1" != -- ]; do command+=("$1"); shift; done
  shift
  exec "${command[@]}" "$@"' on_windows_platform "$@" 2>&1 | tr -d '\r' | tee "$output" || status=$?
if grep -q '^\[  SKIPPED \]' "$output"; then
  echo "on_windows_platform.sh: a test skipped itself on the windows platform" >&2
  status=1
fi
if ! grep -Eq '^\[  PASSED  \] [1-9]' "$output" && [ "$status" -eq 0 ]; then
  echo "on_windows_platform.sh: no test passed" >&2
  status=1
fi
exit "$status"
