#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Runs Windows test programs under Wine against Debian's chronyd as an NTS
# server, all inside one sandbox of cmake/wine-sandbox.sh (a network namespace
# with only loopback, no CAP_SYS_TIME), so that they share its loopback:
#   with_nts_server.sh [--offset OFFSET] [--preload LIBRARY] [--address ADDRESS] RUNNER... -- PROGRAM.exe...
# OFFSET, LIBRARY and ADDRESS go to start_nts_server.sh (the server clock's
# shift, a library preloaded into chronyd, the one address it serves: ::1
# for IPv6). Each program runs through RUNNER, the cross
# build's emulator line (cmake/wine-run.sh, which checks the sandbox again and
# loads the clock guard), one after the other; the first failure ends the run.
# They learn the server from TOKEIRO_NTS_SERVER_KE_PORT, _NTP_PORT, _DIR and
# _CA_FILE (Windows paths), _OFFSET, _PRELOAD and _ADDRESS (as started).
# Wine's server makes the programs' sockets, so it must run in this namespace
# too: the programs run in a prefix of their own, with a Wine server of their
# own. (A copy of the caller's prefix would not do: its server writes the
# registry out only now and then, and OpenSSL's random source needs it.)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)

if [ "${1:-}" != --inside ]; then
  exec /bin/bash "$repo/cmake/wine-sandbox.sh" /bin/bash "$0" --inside "$@"
fi
shift

offset=+0
preload=""
address=127.0.0.1
while [ $# -gt 0 ]; do
  case $1 in
    --offset)
      offset=${2:?--offset needs a shift}
      shift 2
      ;;
    --preload)
      preload=${2:?--preload needs a library}
      shift 2
      ;;
    --address)
      address=${2:?--address needs an address}
      shift 2
      ;;
    *) break ;;
  esac
done
runner=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  runner+=("$1")
  shift
done
if [ $# -lt 2 ] || [ ${#runner[@]} -eq 0 ]; then
  echo "usage: $0 [--offset OFFSET] [--preload LIBRARY] [--address ADDRESS] RUNNER... -- PROGRAM.exe..." >&2
  exit 2
fi
shift

dir=$(mktemp -d "${TMPDIR:-/tmp}/tokeiro-nts-wine.XXXXXX")
# chronyd, once it has dropped to _chrony, must still reach its folder.
chmod 755 "$dir"
stop() {
  bash "$repo/cmake/wine-run.sh" wineserver -k >/dev/null 2>&1 || true
  bash "$repo/tests/sync/chrony/stop_chrony_server.sh" "$dir/server" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT
export WINEPREFIX=$dir/prefix
mkdir -p "$WINEPREFIX"
# Offscreen programs: this prefix's desktop stays off the caller's display.
unset TOKEIRO_WINE_DISPLAY
bash "$repo/cmake/wine-run.sh" wineboot >"$dir/wineboot.log" 2>&1 &
wineboot=$!

# Nothing else listens in this namespace: any ports will do.
ke_port=4460
ntp_port=12300
server=(--offset "$offset" --address "$address" "$ntp_port" "$ke_port" "$dir/server")
[ -n "$preload" ] && server+=("$preload")
if ! bash "$here/start_nts_server.sh" "${server[@]}" >"$dir/start.log" 2>&1; then
  echo "with_nts_server: chronyd did not start:" >&2
  cat "$dir/start.log" >&2
  exit 1
fi
if ! wait "$wineboot"; then
  echo "with_nts_server: wineboot failed:" >&2
  cat "$dir/wineboot.log" >&2
  exit 1
fi
windows_path() { echo "Z:${1//\//\\}"; }
export TOKEIRO_NTS_SERVER_KE_PORT=$ke_port
export TOKEIRO_NTS_SERVER_NTP_PORT=$ntp_port
TOKEIRO_NTS_SERVER_DIR=$(windows_path "$(cd "$dir/server" && pwd)")
export TOKEIRO_NTS_SERVER_DIR
export TOKEIRO_NTS_SERVER_CA_FILE=$TOKEIRO_NTS_SERVER_DIR\\cert.pem
export TOKEIRO_NTS_SERVER_OFFSET=$offset
export TOKEIRO_NTS_SERVER_PRELOAD=$preload
export TOKEIRO_NTS_SERVER_ADDRESS=$address
for program in "$@"; do
  "${runner[@]}" "$program"
done
