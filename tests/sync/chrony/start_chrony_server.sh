#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Starts Debian's chronyd as a time server on 127.0.0.1:PORT (or ADDRESS:PORT) whose clock runs
# OFFSET seconds (signed: +0.25, -1.5) away from this machine's clock. It
# never disciplines this machine's clock: always -x, never the default config.
# Exits 0 once the server answers a request as it should; DIR holds its config,
# log and pid.
#
# Usage: start_chrony_server.sh [--no-source] [--extra-config FILE] [--address ADDRESS] PORT DIR OFFSET [PRELOAD_LIBRARY]
#   --no-source: no `local stratum`, so the server has no time source and
#   answers unsynchronised (leap 3, stratum 0) as chronyd does until it syncs.
#   --extra-config FILE: lines added to the config (the NTS server's).
#   --address ADDRESS: the one address it serves and allows, 127.0.0.1 by
#   default; ::1 serves on IPv6 alone.
#   PRELOAD_LIBRARY: the test's no_kernel_timestamps library; without it,
#   offsets below 1 s come out halved.
set -euo pipefail

source_line="local stratum 8"
expected_head="24 08"
extra_config=""
address=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-source)
      source_line="# no time source"
      expected_head="e4 00"
      shift
      ;;
    --extra-config)
      extra_config=${2:?--extra-config needs a file}
      shift 2
      ;;
    --address)
      address=${2:?--address needs an address}
      shift 2
      ;;
    *) break ;;
  esac
done
if [ $# -lt 3 ]; then
  echo "usage: $0 [--no-source] [--extra-config FILE] [--address ADDRESS] PORT DIR OFFSET [PRELOAD_LIBRARY]" >&2
  exit 2
fi
port=$1
dir=$2
offset=$3
preload=${4:-}

# libfaketime reads an unsigned value as an absolute date.
case $offset in
  [+-]*) ;;
  *) offset="+$offset" ;;
esac

# Beside another time service, scripts/setup unpacks chronyd into build-tools/.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
chronyd=${TOKEIRO_CHRONYD:-}
if [ -z "$chronyd" ]; then
  for candidate in "$(command -v chronyd || true)" /usr/sbin/chronyd "$here/../../../build-tools/chrony/usr/sbin/chronyd"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      chronyd=$candidate
      break
    fi
  done
fi
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)
if [ -z "$chronyd" ] || [ -z "$faketime_lib" ]; then
  echo "missing chronyd or libfaketime (scripts/setup installs them)" >&2
  exit 1
fi
if [ -n "$preload" ] && [ ! -f "$preload" ]; then
  echo "missing preload library $preload" >&2
  exit 1
fi
# A sanitizer runtime must be the first library of a process: preloaded into
# chronyd, it stops chronyd at start-up.
if [ -n "$preload" ] && readelf -d "$preload" 2>/dev/null | grep -Eq 'NEEDED.*lib(a|ub|l|t)san'; then
  echo "the preload library $preload needs a sanitizer runtime; build it without sanitizers" >&2
  exit 1
fi
# chronyd is not ours: a sanitizer build's settings are not for it.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS LD_PRELOAD

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
rm -f "$dir/chronyd.pid" "$dir/chronyd.log"
# bindcmdaddress / keeps it off the system chronyd's command socket.
cat >"$dir/chronyd.conf" <<CONF
port $port
bindaddress $address
allow $address
$source_line
cmdport 0
bindcmdaddress /
pidfile $dir/chronyd.pid
driftfile $dir/chrony.drift
CONF
if [ -n "$extra_config" ]; then
  cat "$extra_config" >>"$dir/chronyd.conf"
fi

# -4 keeps an IPv4 server off IPv6; an IPv6 server takes neither option.
family=(-4)
case $address in *:*) family=() ;; esac

preloads=$faketime_lib${preload:+:$preload}
if [ "$(id -u)" -eq 0 ] && id _chrony >/dev/null 2>&1; then
  # chronyd drops to _chrony after start-up and must still reach its files.
  chown _chrony: "$dir"
  launcher=()
  user_args=()
elif [ "$(id -u)" -eq 0 ]; then
  # An unpacked chronyd has no _chrony user to drop to.
  launcher=()
  user_args=(-u root)
else
  # chronyd refuses to start unless it is root: give it a user namespace in
  # which it is, and let it keep that identity.
  launcher=(unshare -r)
  user_args=(-u root)
fi

"${launcher[@]}" env LD_PRELOAD="$preloads" FAKETIME="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  "$chronyd" -x "${family[@]}" -f "$dir/chronyd.conf" -l "$dir/chronyd.log" "${user_args[@]}" \
  </dev/null >"$dir/chronyd.out" 2>&1 || {
  echo "chronyd did not start:" >&2
  cat "$dir/chronyd.out" "$dir/chronyd.log" >&2 2>/dev/null || true
  exit 1
}

# One 48-byte client request (version 4, mode 3) as a single datagram; the
# first two bytes of the reply must show the state the caller asked for:
# leap 0 and stratum 8 from the local source, leap 3 and stratum 0 without one.
answers() {
  local head
  exec 3<>"/dev/udp/$address/$port" || return 1
  { printf '\043'; head -c 47 /dev/zero; } | dd bs=48 count=1 iflag=fullblock status=none >&3 2>/dev/null || true
  timeout 0.5 dd bs=1024 count=1 status=none <&3 >"$dir/ready.reply" 2>/dev/null || true
  exec 3<&-
  [ "$(stat -c %s "$dir/ready.reply")" -ge 48 ] || return 1
  head=$(od -An -tx1 -N2 "$dir/ready.reply" | tr -s ' ' | sed 's/^ //; s/ $//')
  [ "$head" = "$expected_head" ]
}

for _ in $(seq 1 20); do
  # A port already taken is not fatal to chronyd: it only logs it.
  if grep -q "Could not open NTP socket" "$dir/chronyd.log" 2>/dev/null; then
    break
  fi
  if answers; then
    exit 0
  fi
  sleep 0.1
done

echo "chronyd does not answer on $address port $port with $expected_head (last reply: $(od -An -tx1 -N2 "$dir/ready.reply" 2>/dev/null)):" >&2
cat "$dir/chronyd.log" >&2 2>/dev/null || true
"$here/stop_chrony_server.sh" "$dir" || true
exit 1
