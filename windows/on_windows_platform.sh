#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Runs GoogleTest tests of the cross build on Qt's windows platform, on an X
# display, where Wine's GDI draws the windows with the prefix's fonts and
# Wine's notification area exists (offscreen, Qt for Windows reads font files
# itself and has no notification area). The display is TOKEIRO_WINE_DISPLAY,
# the one the prefix's Wine processes were started with (scripts/test-windows
# starts one for the session); without it a virtual display of its own, which
# works only while no other Wine program of the prefix runs. A test that skips
# itself, or a filter that runs none, fails: each is meant to run here.
#
#   on_windows_platform.sh EMULATOR... -- PROGRAM.exe [ARGS...]
# EMULATOR is the build's CMAKE_CROSSCOMPILING_EMULATOR (cmake/wine-run.sh).
set -euo pipefail
export QT_QPA_PLATFORM=windows
run=(/bin/bash -c '
  command=()
  while [ "$1" != -- ]; do command+=("$1"); shift; done
  shift
  [ -n "${TOKEIRO_WINE_DISPLAY:-}" ] || export TOKEIRO_WINE_DISPLAY=$DISPLAY
  exec "${command[@]}" "$@"' on_windows_platform "$@")
if [ -z "${TOKEIRO_WINE_DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || {
    echo "on_windows_platform.sh: needs xvfb-run (Debian package xvfb)" >&2
    exit 1
  }
  run=(xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "${run[@]}")
fi
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
"${run[@]}" 2>&1 | tr -d '\r' | tee "$output" || status=$?
if grep -q '^\[  SKIPPED \]' "$output"; then
  echo "on_windows_platform.sh: a test skipped itself on the windows platform" >&2
  status=1
fi
if ! grep -Eq '^\[  PASSED  \] [1-9]' "$output" && [ "$status" -eq 0 ]; then
  echo "on_windows_platform.sh: no test passed" >&2
  status=1
fi
exit "$status"
