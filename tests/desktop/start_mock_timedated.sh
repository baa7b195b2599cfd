#!/bin/bash
# Starts a private D-Bus daemon in DIR and, on it, python3-dbusmock's
# systemd-timedated template (through timedated_template.py, which can hold
# SetTime's answers back). Prints the bus address once the mock owns its
# name. The mock is given the private address explicitly, so nothing here can
# reach the machine's system bus; the bus activates no services.
#
# Usage: start_mock_timedated.sh DIR [PARAMETERS_JSON | --no-timedated]
#   PARAMETERS_JSON  the template's parameters, for example '{"NTP": false}';
#                    '{"HoldSetTime": true}' keeps each SetTime unanswered
#                    until ReleaseSetTime (see timedated_template.py)
#   --no-timedated   the bus alone, as on a machine without timedated
# DIR receives sys.sock, bus.pid, mock.pid, mock.log (one line per call) and
# mock.out. Stop both with stop_mock_timedated.sh DIR.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 DIR [PARAMETERS_JSON | --no-timedated]" >&2
  exit 2
fi
mkdir -p "$1"
dir=$(cd "$1" && pwd)
parameters=${2:-}
python=/usr/bin/python3  # Debian's: a python3 elsewhere on PATH may lack dbusmock
# dbus-daemon and python are not ours: a sanitizer build's settings are not for them.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS LD_PRELOAD
address="unix:path=$dir/sys.sock"

rm -f "$dir/sys.sock" "$dir/bus.pid" "$dir/mock.pid" "$dir/mock.log" "$dir/mock.out"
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

# --fork: the daemon prints its address and pid, then leaves the foreground.
printed=$(dbus-daemon --config-file="$dir/bus.conf" --fork --print-address=1 --print-pid=1 </dev/null)
sed -n 2p <<<"$printed" >"$dir/bus.pid"
[ -S "$dir/sys.sock" ] || { echo "dbus-daemon did not start" >&2; exit 1; }

if [ "$parameters" = --no-timedated ]; then
  echo "$address"
  exit 0
fi

template="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/timedated_template.py"
mock_args=(-m dbusmock --system -t "$template" -l "$dir/mock.log")
[ -n "$parameters" ] && mock_args+=(-p "$parameters")
env -u DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS="$address" \
  setsid "$python" "${mock_args[@]}" </dev/null >"$dir/mock.out" 2>&1 &
echo $! >"$dir/mock.pid"

owned() {
  dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.timedate1 2>/dev/null | grep -q true
}
for _ in $(seq 1 100); do
  if owned; then
    echo "$address"
    exit 0
  fi
  kill -0 "$(cat "$dir/mock.pid")" 2>/dev/null || break
  sleep 0.1
done
echo "the timedated mock did not come up:" >&2
cat "$dir/mock.out" >&2 || true
"$(dirname "${BASH_SOURCE[0]}")/stop_mock_timedated.sh" "$dir" || true
exit 1
