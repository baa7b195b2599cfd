# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# A private D-Bus daemon for the tests' mocks, sourced by start_mock_timedated.sh
# and tests/ui/start_tray_watcher.sh. The bus activates no services and is
# reached only through its own socket, never the machine's buses. Stop it and
# its mock with stop_mock_timedated.sh DIR.

python=/usr/bin/python3  # Debian's: a python3 elsewhere on PATH may lack dbusmock
# dbus-daemon and python are not ours: a sanitizer build's settings are not for them.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS LD_PRELOAD

# start_private_bus DIR SOCKET: a bus listening on DIR/SOCKET, its pid in
# DIR/bus.pid; sets `address`. Clears what an earlier run left in DIR.
start_private_bus() {
  local dir=$1 socket=$2 printed
  address="unix:path=$dir/$socket"
  rm -f "$dir/$socket" "$dir/bus.pid" "$dir/mock.pid" "$dir/mock.log" "$dir/mock.out"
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
  [ -S "$dir/$socket" ] || { echo "dbus-daemon did not start" >&2; exit 1; }
}

# await_bus_name DIR NAME WHAT: once the mock of DIR/mock.pid owns NAME on the
# bus, prints the address and exits 0; when it ends or takes 10 s, shows its
# output, stops both and exits 1.
await_bus_name() {
  local dir=$1 name=$2 what=$3
  for _ in $(seq 1 100); do
    if dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q true; then
      echo "$address"
      exit 0
    fi
    kill -0 "$(cat "$dir/mock.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "the $what mock did not come up:" >&2
  cat "$dir/mock.out" >&2 || true
  "$(dirname "${BASH_SOURCE[0]}")/stop_mock_timedated.sh" "$dir" || true
  exit 1
}
