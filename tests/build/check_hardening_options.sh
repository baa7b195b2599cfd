#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Configures the parts without Qt (and the tests, for executables to link) in
# several ways and checks the hardening flags on every compile command of
# ours and on every link of an executable of ours: all of them in Release and
# RelWithDebInfo; none in Debug or the sanitizer build; and where a packager's
# CXXFLAGS or LDFLAGS name a kind of flag, theirs alone.
#
# Usage: check_hardening_options.sh CMAKE GENERATOR CXX_COMPILER SOURCE_DIR WORK_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scratch_builds.sh"
start_scratch_builds "$@"
compile_flags=(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection)
link_flags=(-pie -Wl,-z,relro -Wl,-z,now)

# check NAME "PRESENT FLAG..." "ABSENT FLAG..." [CMAKE_OPTION...], with the
# environment's CXXFLAGS and LDFLAGS as the packager's.
check() {
  local name=$1 present=$2 absent=$3
  shift 3
  local dir=$work/$name
  configure_scratch_build "$name" -DTOKEIRO_BUILD_TESTS=ON "$@" || return 0
  local commands links total link_total flag lines
  commands=$(grep '"command"' "$dir/compile_commands.json" | grep -F -- " -c $source/src/" || true)
  # The LINK_FLAGS of every executable of ours (each test links tokeiro_build_flags).
  links=$(awk '/^build .*: CXX_EXECUTABLE_LINKER__/ { exe = 1; flags = ""; next }
    exe && /^  LINK_FLAGS = / { flags = $0 }
    exe && /^$/ { print "LINK_FLAGS: " flags; exe = 0 }' "$dir/build.ninja")
  total=$(grep -c . <<<"$commands" || true)
  link_total=$(grep -c . <<<"$links" || true)
  echo "$name: $total compile commands of src/, $link_total executables"
  if [ "$total" -lt 10 ] || [ "$link_total" -lt 3 ]; then
    echo "FAIL ($name): too few commands to tell"
    status=1
    return
  fi
  for flag in $present; do
    lines=$commands
    [[ " ${link_flags[*]} " == *" $flag "* ]] && lines=$links
    if grep -vq -- " $flag\( \|\"\|$\)" <<<"$lines"; then
      echo "FAIL ($name): $flag missing from $(grep -vc -- " $flag\( \|\"\|$\)" <<<"$lines") commands"
      status=1
    fi
  done
  for flag in $absent; do
    lines=$commands
    [[ " ${link_flags[*]} " == *" $flag "* ]] && lines=$links
    if grep -q -- " $flag\( \|\"\|$\)" <<<"$lines"; then
      echo "FAIL ($name): $flag in $(grep -c -- " $flag\( \|\"\|$\)" <<<"$lines") commands"
      status=1
    fi
  done
}

all="${compile_flags[*]} ${link_flags[*]}"
unset CXXFLAGS LDFLAGS
check release "$all" "" -DCMAKE_BUILD_TYPE=Release
check relwithdebinfo "$all" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
check debug "" "$all" -DCMAKE_BUILD_TYPE=Debug
check sanitize "" "$all" -DCMAKE_BUILD_TYPE=Sanitize -DTOKEIRO_SANITIZE=ON
# A packager who wants FORTIFY at level 3, no stack protector and lazy
# binding keeps exactly that; the other kinds are still ours.
CXXFLAGS="-fno-stack-protector -D_FORTIFY_SOURCE=3" LDFLAGS="-Wl,-z,lazy" \
  check packager "-fstack-clash-protection -fcf-protection -pie -Wl,-z,relro" \
  "-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wl,-z,now" -DCMAKE_BUILD_TYPE=Release
exit "$status"
