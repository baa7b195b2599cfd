#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Starts Debian's chronyd as an NTS server on loopback the way the time-server
# tests start it (start_chrony_server.sh: -x, its own config, libfaketime):
# NTP on 127.0.0.1:NTP_PORT, the key exchange on 127.0.0.1:KE_PORT, with a
# fresh self-signed certificate for 127.0.0.1 and localhost made in DIR
# (DIR/cert.pem, for the client to trust as its CA file). Exits 0 once the
# key-exchange port accepts connections; stop it with stop_chrony_server.sh DIR.
# Usage: start_nts_server.sh [--offset OFFSET] [--ntp-server ADDRESS] [--address ADDRESS] NTP_PORT KE_PORT DIR [PRELOAD_LIBRARY]
#   --offset OFFSET: the server's clock shift as libfaketime takes it (+0 by default).
#   --ntp-server ADDRESS: the NTP server the key exchange names to clients
#   (none by default: the key-exchange host); NTP is still served on 127.0.0.1.
#   --address ADDRESS: serve NTP and the key exchange on this address alone
#   (127.0.0.1 by default; ::1 for IPv6), the certificate naming it and localhost.
set -euo pipefail
offset=+0
ntp_server=""
address=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --offset)
      offset=${2:?--offset needs a shift}
      shift 2
      ;;
    --ntp-server)
      ntp_server=${2:?--ntp-server needs an address}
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
  echo "usage: $0 [--offset OFFSET] [--ntp-server ADDRESS] [--address ADDRESS] NTP_PORT KE_PORT DIR [PRELOAD_LIBRARY]" >&2
  exit 2
fi
ntp_port=$1
ke_port=$2
dir=$3
preload=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

mkdir -p "$dir/nts"
dir=$(cd "$dir" && pwd)
bash "$here/make_test_certificate.sh" "$dir" 30 "IP:$address,DNS:localhost"
cat >"$dir/nts.conf" <<CONF
ntsserverkey $dir/key.pem
ntsservercert $dir/cert.pem
ntsport $ke_port
ntsdumpdir $dir/nts
CONF
if [ -n "$ntp_server" ]; then
  echo "ntsntpserver $ntp_server" >>"$dir/nts.conf"
fi
if [ "$(id -u)" -eq 0 ] && id _chrony >/dev/null 2>&1; then
  chown -R _chrony: "$dir"
fi

bash "$here/../sync/chrony/start_chrony_server.sh" --extra-config "$dir/nts.conf" --address "$address" "$ntp_port" "$dir" "$offset" $preload

for _ in $(seq 1 50); do
  if (exec 3<>"/dev/tcp/$address/$ke_port") 2>/dev/null; then
    exit 0
  fi
  sleep 0.1
done
echo "chronyd does not accept key exchanges on $address port $ke_port:" >&2
cat "$dir/chronyd.log" >&2 2>/dev/null || true
bash "$here/../sync/chrony/stop_chrony_server.sh" "$dir" || true
exit 1
