# Shared by scripts/run and scripts/test; sourced, not run.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TOKEIRO_BUILD_DIR:-$repo/build}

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

# Configures build/ and builds the given targets (every target without one), on all cores.
build_targets() {
  local user
  if user=$(invoking_user) && [ -e "$build" ]; then
    # An earlier run as root may have left files the user cannot replace.
    chown -R "$user:" "$build"
  fi
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
    echo "build/ was configured with another generator; configuring it again with Ninja."
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  as_user cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  # Test discovery runs the test programs during the build, outside ctest's
  # environment: they must not look for a display then either.
  as_user env QT_QPA_PLATFORM=offscreen cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
}
