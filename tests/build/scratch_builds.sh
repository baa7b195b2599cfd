# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Sourced by the build checks (bash), which configure the project in scratch
# build directories and read what CMake wrote there:
#
#   start_scratch_builds CMAKE GENERATOR CXX_COMPILER SOURCE_DIR WORK_DIR
#       sets cmake, generator, compiler, source, work and status=0; empties WORK_DIR
#   configure_scratch_build NAME [CMAKE_OPTION...]
#       configures $work/NAME without Qt or benchmarks and with
#       compile_commands.json, unless the options say otherwise, its output in
#       $work/NAME.log; when that fails, prints the output, sets status=1 and
#       returns 1

start_scratch_builds() {
  cmake=$1
  generator=$2
  compiler=$3
  source=$4
  work=$5
  rm -rf "$work"
  mkdir -p "$work"
  status=0
}

configure_scratch_build() {
  local name=$1
  shift
  local dir=$work/$name
  if ! "$cmake" -S "$source" -B "$dir" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" -DTOKEIRO_QT=OFF \
    -DTOKEIRO_BUILD_BENCHMARKS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >"$dir.log" 2>&1; then
    echo "FAIL ($name): the configure failed:"
    cat "$dir.log"
    status=1
    return 1
  fi
}
