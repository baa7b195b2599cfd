#!/bin/bash
# Runs a Windows test program under Wine against Debian's chronyd as an NTS
# server, both inside one sandbox of cmake/wine-sandbox.sh (a network
# namespace with only loopback, no CAP_SYS_TIME), so that they share its
# loopback. The program learns the server from TOKEIRO_NTS_SERVER_KE_PORT,
# TOKEIRO_NTS_SERVER_NTP_PORT and TOKEIRO_NTS_SERVER_CA_FILE (a Windows path).
#   with_nts_server.sh RUNNER... PROGRAM.exe [ARG...]
# RUNNER is the cross build's emulator line (cmake/wine-run.sh, which checks
# the sandbox again and loads the clock guard). Wine's server makes the
# program's sockets, so it must run in this namespace too: the program runs in
# a prefix of its own, with a Wine server of its own. (A copy of the caller's
# prefix would not do: its server writes the registry out only now and then.)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)

if [ "${1:-}" != --inside ]; then
  exec /bin/bash "$repo/cmake/wine-sandbox.sh" /bin/bash "$0" --inside "$@"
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
bash "$repo/cmake/wine-run.sh" wineboot >"$dir/wineboot.log" 2>&1 || {
  echo "with_nts_server: wineboot failed:" >&2
  cat "$dir/wineboot.log" >&2
  exit 1
}

# Nothing else listens in this namespace: any ports will do.
ke_port=4460
ntp_port=12300
if ! bash "$here/start_nts_server.sh" "$ntp_port" "$ke_port" "$dir/server" >"$dir/start.log" 2>&1; then
  echo "with_nts_server: chronyd did not start:" >&2
  cat "$dir/start.log" >&2
  exit 1
fi
export TOKEIRO_NTS_SERVER_KE_PORT=$ke_port
export TOKEIRO_NTS_SERVER_NTP_PORT=$ntp_port
ca_file=$(cd "$dir/server" && pwd)/cert.pem
export TOKEIRO_NTS_SERVER_CA_FILE="Z:${ca_file//\//\\}"
"$@"
