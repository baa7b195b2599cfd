# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The part shared by the scripts that build a library for Windows from a
# Debian source package into a cache outside the clone (build-qt-windows,
# build-openssl-windows); sourced after common.sh, not run. The caller sets
# `tool` (its name, for messages) and `jobs`.

say() { echo "$tool: $*" >&2; }

# require_tools "PACKAGE FILE-OR-COMMAND"...: names every missing one with its
# Debian package, all at once, and fails; installs nothing.
require_tools() {
  local requirement package thing missing=()
  for requirement in "$@"; do
    read -r package thing <<<"$requirement"
    if [[ $thing == /* ]]; then
      [ -e "$thing" ] && continue
    else
      command -v "$thing" >/dev/null 2>&1 && continue
    fi
    say "missing: $thing (Debian package $package)"
    [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "install them first: apt-get install ${missing[*]} (scripts/setup test does)"
    return 1
  fi
}

# The sources come through a private sources list made from the machine's
# own Debian entries; the system's apt configuration is never changed.
fetch_sources() { # DIR PACKAGE=VERSION...
  local dir=$1
  shift
  local apt_dir=$dir/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/sources"
  # The machine's own Debian entries, for source packages.
  if [ -r /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt_dir/debian-src.sources"
  elif [ -r /etc/apt/sources.list ]; then
    sed -n -e 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/debian-src.list"
  fi
  if ! cat "$apt_dir"/debian-src.* 2>/dev/null | grep -q .; then
    say "found no Debian entries (/etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list) to take the sources from"
    return 1
  fi
  local apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=true)
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    # apt downloads as _apt, which must be able to write there.
    chown _apt "$dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  fi
  say "reading Debian's source package lists (private sources list in $apt_dir)"
  "${apt[@]}" update >"$dir/apt-update.log" 2>&1 || {
    cat "$dir/apt-update.log" >&2
    return 1
  }
  local package
  for package in "$@"; do
    say "fetching the source package $package"
    (cd "$dir/sources" && "${apt[@]}" source --download-only "$package") >"$dir/apt-source.log" 2>&1 || {
      cat "$dir/apt-source.log" >&2
      say "apt-get could not fetch the source package $package from this machine's Debian entries"
      return 1
    }
  done
}

unpack_source() { # DSC DIR
  # apt checked the files against Debian's signed lists; dpkg-source checks
  # them against the .dsc and applies Debian's patches.
  dpkg-source --no-copy -x "$1" "$2" >"$2.unpack.log" 2>&1 || {
    cat "$2.unpack.log" >&2
    return 1
  }
}

sha() { sha256sum | cut -c1-12; }

# build_into_cache CACHE KEY MANIFEST BUILD_FUNCTION
# Prints CACHE/KEY when MANIFEST (a path inside it) exists. Otherwise, under a
# lock per key (a second run waits and then finds it built), runs
# BUILD_FUNCTION WORK PREFIX, which installs into WORK/stage/PREFIX, and makes
# the build visible with one rename only when whole. A failed build keeps its
# logs in WORK until the next run; leftovers of interrupted runs are removed.
# With --check instead of BUILD_FUNCTION it only says whether it is built.
build_into_cache() {
  local cache=$1 key=$2 manifest=$3 build_function=$4
  prefix=$cache/$key
  if [ -f "$prefix/$manifest" ]; then
    say "built: $prefix"
    echo "$prefix"
    return 0
  fi
  if [ "$build_function" = --check ]; then
    say "not built yet: $prefix"
    return 1
  fi
  mkdir -p "$cache"
  exec 9>"$cache/.lock-$key"
  if ! flock -n 9; then
    say "another run builds $key; waiting for it"
    flock 9
  fi
  if [ -f "$prefix/$manifest" ]; then
    say "built: $prefix"
    echo "$prefix"
    return 0
  fi
  if [ -e "$prefix" ]; then
    # Never taken for a build: not made by a finished run.
    say "removing $prefix, which no finished build left"
    rm -rf "$prefix"
  fi
  local stale stale_key
  for stale in "$cache"/.work-*; do
    [ -d "$stale" ] || continue
    stale_key=${stale#"$cache/.work-"}
    stale_key=${stale_key%.*}
    if [ "$stale_key" = "$key" ] || flock -n "$cache/.lock-$stale_key" true 2>/dev/null; then
      rm -rf "$stale"
    fi
  done

  work=$(mktemp -d "$cache/.work-$key.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  set -E
  trap 'say "failed; the logs stay in $work until the next run"; build_failed_hint; trap - EXIT' ERR

  local start ticks cpu wall
  say "building into $prefix"
  start=$(date +%s)
  ticks=$(child_ticks)
  "$build_function" "$work" "$prefix"
  cpu=$((($(child_ticks) - ticks) / $(getconf CLK_TCK)))
  wall=$(($(date +%s) - start))
  echo "build: $wall s wall, $cpu s CPU (user and system), $jobs jobs, $(nproc) cores" >>"$work/stage$prefix/$manifest"
  after_build "$work"
  # The one step that makes the build visible, and only when it is whole.
  mv -T "$work/stage$prefix" "$prefix"
  trap - ERR
  say "built in $wall s wall, $cpu s CPU (user and system), with $jobs jobs"
  say "built: $prefix"
  echo "$prefix"
}

# Overridden by a caller that can say more about a failed build.
build_failed_hint() { :; }
# Overridden by a caller that keeps something of the work directory (given
# as its argument) before it goes; runs only after a whole build.
after_build() { :; }

# CPU time of the finished children (the compilers), in clock ticks.
child_ticks() { awk '{ print $16 + $17 }' "/proc/$$/stat"; }
