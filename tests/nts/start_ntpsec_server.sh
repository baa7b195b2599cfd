#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Starts ntpsec's ntpd, unpacked by scripts/setup into build-tools/ntpsec, as
# an NTS server on its fixed ports: the key exchange on 127.0.0.1:4460, NTP on
# 127.0.0.1:123, with a fresh self-signed certificate for 127.0.0.1 and
# localhost made in DIR (DIR/cert.pem, for the client to trust as its CA
# file). Its clock runs OFFSET seconds (signed: +3.25) ahead: libfaketime
# shifts its clock readings and PRELOAD_LIBRARY (shifted_receive_timestamps)
# the kernel's receive timestamps. Exits 0 once it answers a plain request
# from its orphan source (leap 0, stratum 8); DIR/ntpd.pid names it.
#
# ntpd calls ntp_adjtime even with `disable kernel`, so it runs only inside
# tests/nts/ntpsec_sandbox.sh: a network namespace with only loopback and no
# CAP_SYS_TIME, checked here before ntpd is started. Anywhere else it refuses.
#
# Usage: start_ntpsec_server.sh DIR OFFSET PRELOAD_LIBRARY
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../cmake/wine-sandbox.sh"

# The process that execs ntpd: checked once more after leaving the bounding set.
if [ "${1:-}" = --exec ]; then
  shift
  status=$(cat /proc/self/status)
  effective=$(awk '$1 == "CapEff:" { print $2 }' <<<"$status")
  bounding=$(awk '$1 == "CapBnd:" { print $2 }' <<<"$status")
  if [ -z "$effective" ] || [ -z "$bounding" ] || (((16#$effective >> 25) & 1)) || (((16#$bounding >> 25) & 1)); then
    echo "ntpd not started: CAP_SYS_TIME (bit 25) in CapEff ${effective:-?} or CapBnd ${bounding:-?}" >&2
    exit 125
  fi
  wine_sandbox_check || {
    echo "ntpd not started: not inside tests/nts/ntpsec_sandbox.sh" >&2
    exit 125
  }
  exec "$@"
fi

if [ $# -ne 3 ]; then
  echo "usage: $0 DIR OFFSET PRELOAD_LIBRARY" >&2
  exit 2
fi
dir=$1
offset=$2
preload=$3
case $offset in
  [+-]*) ;;
  *) offset="+$offset" ;;
esac

if ! wine_sandbox_check; then
  echo "ntpd not started: not inside tests/nts/ntpsec_sandbox.sh (${TOKEIRO_NTPSEC_SANDBOX:-not run through it})" >&2
  exit 125
fi
ntpd=${TOKEIRO_NTPD:-$here/../../build-tools/ntpsec/usr/sbin/ntpd}
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)
if [ ! -x "$ntpd" ] || [ -z "$faketime_lib" ] || [ ! -f "$preload" ]; then
  echo "missing ntpd ($ntpd), libfaketime or $preload (scripts/setup test unpacks and installs them)" >&2
  exit 1
fi
# ntpd is not ours: a sanitizer build's settings are not for it.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS LD_PRELOAD

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
bash "$here/make_test_certificate.sh" "$dir" 30 "IP:127.0.0.1,DNS:localhost"
# disable ntp: no clock discipline. orphanwait 0: the orphan source gives
# stratum 8 from ntpd's first second on (1 s later with orphanwait 1).
# restrict 127.0.0.1 without flags: otherwise ntpd stops answering loopback
# for good after a few requests in a row, as the tests send them.
cat >"$dir/ntp.conf" <<CONF
nts enable mintls TLS1.3
nts key $dir/key.pem
nts cert $dir/cert.pem
nts cookie $dir/cookies
disable ntp
disable kernel
tos orphan 8 orphanwait 0
driftfile $dir/ntp.drift
statsdir $dir/
restrict 127.0.0.1
CONF

rm -f "$dir/ntpd.pid" "$dir/ntpd.log"
setpriv --bounding-set -sys_time -- /bin/bash "$here/start_ntpsec_server.sh" --exec \
  env LD_PRELOAD="$preload:$faketime_lib" FAKETIME="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  TOKEIRO_RECEIVE_SHIFT_SEC="$offset" "$ntpd" -n -c "$dir/ntp.conf" -l "$dir/ntpd.log" \
  </dev/null >"$dir/ntpd.out" 2>&1 &
echo $! >"$dir/ntpd.pid"

# One 48-byte client request (version 4, mode 3); the reply must start with
# leap 0, version 4, mode 4 and stratum 8.
answers() {
  local head
  exec 3<>/dev/udp/127.0.0.1/123 || return 1
  { printf '\043'; head -c 47 /dev/zero; } | dd bs=48 count=1 iflag=fullblock status=none >&3 2>/dev/null || true
  timeout 0.5 dd bs=1024 count=1 status=none <&3 >"$dir/ready.reply" 2>/dev/null || true
  exec 3<&-
  [ "$(stat -c %s "$dir/ready.reply")" -ge 48 ] || return 1
  head=$(od -An -tx1 -N2 "$dir/ready.reply" | tr -s ' ' | sed 's/^ //; s/ $//')
  [ "$head" = "24 08" ]
}

for _ in $(seq 1 100); do
  if ! kill -0 "$(cat "$dir/ntpd.pid")" 2>/dev/null; then
    break
  fi
  if answers && (exec 3<>/dev/tcp/127.0.0.1/4460) 2>/dev/null; then
    exit 0
  fi
  sleep 0.1
done
echo "ntpd does not serve NTS on 127.0.0.1:4460 and 123 (last reply: $(od -An -tx1 -N2 "$dir/ready.reply" 2>/dev/null)):" >&2
cat "$dir/ntpd.out" "$dir/ntpd.log" >&2 2>/dev/null || true
kill "$(cat "$dir/ntpd.pid")" 2>/dev/null || true
exit 1
