#!/bin/bash
# Starts a private session bus in DIR and, unless MODE is "none", a
# StatusNotifierWatcher on it (python3-dbusmock with status_notifier_watcher.py).
# Prints the bus address once the watcher owns its name. Stop both with
# tests/desktop/stop_mock_timedated.sh DIR.
#
# Usage: start_tray_watcher.sh DIR MODE
#   host      a watcher with a host registered: Qt's icon takes the D-Bus path
#   no-host   a watcher without a host: Qt's icon stays with XEmbed
#   none      the bus alone
# DIR receives bus.sock, bus.pid, mock.pid, mock.log (one line per call) and
# mock.out.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 DIR host|no-host|none" >&2
  exit 2
fi
mkdir -p "$1"
dir=$(cd "$1" && pwd)
mode=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python=/usr/bin/python3  # Debian's: a python3 elsewhere on PATH may lack dbusmock
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS LD_PRELOAD
address="unix:path=$dir/bus.sock"

rm -f "$dir/bus.sock" "$dir/bus.pid" "$dir/mock.pid" "$dir/mock.log" "$dir/mock.out"
cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$address</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

printed=$(dbus-daemon --config-file="$dir/bus.conf" --fork --print-address=1 --print-pid=1 </dev/null)
sed -n 2p <<<"$printed" >"$dir/bus.pid"
[ -S "$dir/bus.sock" ] || { echo "dbus-daemon did not start" >&2; exit 1; }

case $mode in
  none) echo "$address"; exit 0 ;;
  host) parameters='{"host": true}' ;;
  no-host) parameters='{"host": false}' ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

env DBUS_SESSION_BUS_ADDRESS="$address" setsid "$python" -m dbusmock --session \
  -t "$here/status_notifier_watcher.py" -p "$parameters" -l "$dir/mock.log" </dev/null >"$dir/mock.out" 2>&1 &
echo $! >"$dir/mock.pid"

owned() {
  dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true
}
for _ in $(seq 1 100); do
  if owned; then
    echo "$address"
    exit 0
  fi
  kill -0 "$(cat "$dir/mock.pid")" 2>/dev/null || break
  sleep 0.1
done
echo "the StatusNotifierWatcher mock did not come up:" >&2
cat "$dir/mock.out" >&2 || true
"$here/../desktop/stop_mock_timedated.sh" "$dir" || true
exit 1
