# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Shared by the scripts; sourced, not run.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# scripts/test: every target, warnings as errors.
build=${TOKEIRO_BUILD_DIR:-$repo/build}
# scripts/run: the program alone. A directory of its own, so that neither
# command reconfigures the other's build.
run_build=${TOKEIRO_RUN_BUILD_DIR:-$repo/build-run}
# scripts/test: the program as packagers build it (Release), warnings as errors.
release_build=${TOKEIRO_RELEASE_BUILD_DIR:-$repo/build-release}

# The user who ran "sudo scripts/...", when the tree is theirs to build in.
invoking_user() {
  [ "$(id -u)" -eq 0 ] || return 1
  [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] || return 1
  id -u "$SUDO_USER" >/dev/null 2>&1 || return 1
  sudo -u "$SUDO_USER" test -w "$repo" || return 1
  echo "$SUDO_USER"
}

# Runs a command as the invoking user when started through sudo, else as is.
as_user() {
  local user name
  if user=$(invoking_user); then
    # sudo drops most of the environment; an empty XAUTHORITY would hide ~/.Xauthority.
    local keep=()
    for name in DISPLAY WAYLAND_DISPLAY XAUTHORITY XDG_RUNTIME_DIR; do
      [ -n "${!name:-}" ] && keep+=("$name=${!name}")
    done
    sudo -u "$user" -H -- env "${keep[@]}" "$@"
  else
    "$@"
  fi
}

# build_tree DIR [CMAKE_OPTION...] [-- TARGET...]
# Configures DIR with Ninja and the options and builds the targets (every
# target without any), on all cores. Returns non-zero when either step fails,
# also where the caller's set -e does not apply.
build_tree() {
  local dir=$1
  shift
  local options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  local user
  if user=$(invoking_user) && [ -e "$dir" ]; then
    # An earlier run as root may have left files the user cannot replace.
    chown -R "$user:" "$dir" || return
  fi
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    echo "$dir was configured with another generator; configuring it again with Ninja."
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  as_user cmake -S "$repo" -B "$dir" -G Ninja "${options[@]}" || return
  # Test discovery runs the test programs during the build, outside ctest's
  # environment: they must not look for a display then either.
  as_user env QT_QPA_PLATFORM=offscreen cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}

# Configures build/ for the tests and builds the given targets (every target without one).
# Its package test checks the .deb of the Release build (scripts/test builds it).
build_targets() {
  build_tree "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOKEIRO_WERROR=ON \
    -DTOKEIRO_PACKAGE_BUILD_DIR="$release_build" -- "$@"
}
