#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Configures the parts without Qt by default and with TOKEIRO_WERROR=ON and
# checks the compile command of every file of ours: -Wall -Wextra always,
# -Werror only with the option. With OPTIONs, the whole build they describe
# (Qt, tests, benchmarks) once more with TOKEIRO_WERROR=ON: no target of ours
# may miss the project's flags.
#
# Usage: check_warning_options.sh CMAKE GENERATOR CXX_COMPILER SOURCE_DIR WORK_DIR [OPTION...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scratch_builds.sh"
start_scratch_builds "$@"
shift 5

# check NAME WERROR_EXPECTED(yes|no) [CMAKE_OPTION...]
check() {
  local name=$1 werror=$2
  shift 2
  local dir=$work/$name
  configure_scratch_build "$name" -DTOKEIRO_BUILD_TESTS=OFF "$@" || return 0
  local commands total warnings errors
  commands=$(grep '"command"' "$dir/compile_commands.json" | grep -F -- " -c $source/" || true)
  total=$(grep -c . <<<"$commands" || true)
  warnings=$(grep -c -- ' -Wall -Wextra ' <<<"$commands" || true)
  errors=$(grep -c -- ' -Werror ' <<<"$commands" || true)
  echo "$name: $total files of ours, $warnings with -Wall -Wextra, $errors with -Werror"
  if [ "$total" -lt 10 ]; then
    echo "FAIL ($name): only $total compile commands of ours in $dir/compile_commands.json"
    status=1
  fi
  if [ "$warnings" -ne "$total" ]; then
    echo "FAIL ($name): files without -Wall -Wextra:"
    grep -v -- ' -Wall -Wextra ' <<<"$commands" | sed 's/.* -c /  /; s/",$//'
    status=1
  fi
  local expected=0
  [ "$werror" = yes ] && expected=$total
  if [ "$errors" -ne "$expected" ]; then
    echo "FAIL ($name): $errors files with -Werror, expected $expected"
    status=1
  fi
}

whole=("$@")
check default no
check werror yes -DTOKEIRO_WERROR=ON
if [ ${#whole[@]} -gt 0 ]; then
  check whole yes -DTOKEIRO_WERROR=ON "${whole[@]}"
fi
exit "$status"
