#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Runs a command where neither it nor Wine under it can set this machine's
# clock or reach the network: in a network namespace of its own with only
# loopback up, without CAP_SYS_TIME and the other capabilities that reach the
# clock another way or lead out of the namespace, and with no_new_privs, so
# that no set-user-ID program gives them back. As root the capabilities leave
# the bounding set; any other user runs in a user namespace of its own and
# keeps none. The command's own servers and Windows programs share its
# loopback:
#
#   cmake/wine-sandbox.sh COMMAND [ARG...]
#   cmake/wine-sandbox.sh --check    exits 0 when this process is inside one
#
# Inside one already, it runs the command there after the same checks.
# Sourced, it only defines wine_sandbox_check and wine_clock_guard_library.

# CAP_NET_ADMIN 12, CAP_SYS_MODULE 16, CAP_SYS_RAWIO 17, CAP_SYS_PTRACE 19,
# CAP_SYS_ADMIN 21, CAP_SYS_TIME 25.
wine_sandbox_dropped=(net_admin sys_module sys_rawio sys_ptrace sys_admin sys_time)
wine_sandbox_dropped_bits=(12 16 17 19 21 25)

# Checks the shell that runs this ($$), which is the process that execs the
# command: the capabilities gone from its effective and bounding sets,
# no_new_privs set, and no network interface but loopback.
wine_sandbox_check() {
  local status_file=/proc/$$/status key value effective="" bounding="" no_new_privs="" status
  # In one read: bash's read takes a file in small pieces, and the kernel makes
  # the text anew for each, so a figure that changes in between (memory under
  # load) shifts the lines and a field can be missed.
  status=$(cat "$status_file")
  while read -r key value; do
    case $key in
      CapEff:) effective=$value ;;
      CapBnd:) bounding=$value ;;
      NoNewPrivs:) no_new_privs=$value ;;
    esac
  done <<<"$status"
  if [ -z "$effective" ] || [ -z "$bounding" ] || [ -z "$no_new_privs" ]; then
    echo "wine-sandbox: cannot read the capabilities in $status_file" >&2
    return 1
  fi
  local i bit
  for i in "${!wine_sandbox_dropped_bits[@]}"; do
    bit=${wine_sandbox_dropped_bits[$i]}
    if (((16#$effective >> bit) & 1)) || (((16#$bounding >> bit) & 1)); then
      echo "wine-sandbox: this process still has CAP_${wine_sandbox_dropped[$i]^^} (bit $bit of CapEff $effective / CapBnd $bounding)" >&2
      return 1
    fi
  done
  if [ "$no_new_privs" != 1 ]; then
    echo "wine-sandbox: no_new_privs is not set" >&2
    return 1
  fi
  local interfaces
  interfaces=$(awk -F: 'NR > 2 { gsub(/ /, "", $1); if ($1 != "lo") print $1 }' "/proc/$$/net/dev" | tr '\n' ' ')
  if [ -n "$interfaces" ]; then
    echo "wine-sandbox: this network namespace has interfaces besides loopback: $interfaces" >&2
    return 1
  fi
}

# Prints the path of the clock guard (wine_clock_guard.c beside this file),
# building it into DIR with the host's C compiler when that source or compiler
# has not been built there yet.
wine_clock_guard_library() { # DIR
  local dir=$1 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  local source=$here/wine_clock_guard.c compiler=${TOKEIRO_WINE_GUARD_CC:-cc}
  if ! command -v "$compiler" >/dev/null; then
    echo "wine-sandbox: needs a C compiler ($compiler; Debian package gcc) to build the clock guard" >&2
    return 1
  fi
  local hash
  hash=$({ cat "$source" && "$compiler" --version; } | sha256sum | cut -c1-16) || return 1
  local library=$dir/tokeiro-clock-guard-$hash.so
  if [ ! -f "$library" ]; then
    mkdir -p "$dir" &&
      "$compiler" -shared -fPIC -O2 -fno-delete-null-pointer-checks -Wall -Wextra \
        -o "$library.$$.tmp" "$source" >&2 &&
      mv -f "$library.$$.tmp" "$library" || return 1
  fi
  echo "$library"
}

# Prints the path of ip(8), which brings a new namespace's loopback up.
wine_sandbox_ip() {
  local candidate
  for candidate in "$(command -v ip || true)" /usr/sbin/ip /sbin/ip /usr/bin/ip; do
    [ -n "$candidate" ] && [ -x "$candidate" ] && echo "$candidate" && return 0
  done
  return 1
}

# In a new network namespace, still with the capabilities to bring its
# loopback up: brings it up, then runs "SCRIPT --verified ARG..." without those
# capabilities for good.
wine_sandbox_enter() { # SCRIPT ARG...
  local script=$1 ip drop
  shift
  if ! ip=$(wine_sandbox_ip); then
    echo "wine-sandbox: needs ip (Debian package iproute2) to bring loopback up" >&2
    return 1
  fi
  "$ip" link set lo up
  drop=$(printf -- '-%s,' "${wine_sandbox_dropped[@]}")
  exec setpriv --no-new-privs --bounding-set "${drop%,}" --inh-caps=-all --ambient-caps=-all \
    -- /bin/bash "$script" --verified "$@"
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then
  return 0
fi

set -euo pipefail
self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")


case ${1:-} in
  "")
    echo "usage: $0 COMMAND [ARG...] | --check" >&2
    exit 2
    ;;
  --check)
    wine_sandbox_check
    exit
    ;;
  --enter)
    shift
    wine_sandbox_enter "$self" "$@"
    ;;
  --verified)
    shift
    if ! wine_sandbox_check; then
      echo "wine-sandbox: refusing to run $1" >&2
      exit 125
    fi
    exec "$@"
    ;;
esac

if wine_sandbox_check 2>/dev/null; then
  exec "$@"
fi
for tool in unshare setpriv; do
  if ! command -v "$tool" >/dev/null; then
    echo "wine-sandbox: needs $tool (Debian package util-linux)" >&2
    exit 125
  fi
done
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net -- /bin/bash "$self" --enter "$@"
fi
# An ordinary user makes the network namespace inside a user namespace of its
# own, mapped to itself, whose capabilities count for nothing outside it.
exec unshare --user --map-current-user --keep-caps --net -- /bin/bash "$self" --enter "$@"
