#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Checks the guard around Wine (cmake/wine-sandbox.sh, cmake/wine-run.sh,
# cmake/wine_clock_guard.c) without starting a Windows program: inside the
# sandbox CAP_SYS_TIME is gone from the effective and bounding sets,
# no_new_privs is set, loopback works and nothing else is reachable; the guard
# answers every clock call with EPERM and records it; Wine's server runs
# inside with the guard loaded; and the runner refuses to start Wine where the
# checks fail. As root it checks an ordinary user's sandbox too (nobody).
# Nothing here can set a clock: the probe's calls are of forms that set
# nothing even with every capability, and it makes none while it holds
# CAP_SYS_TIME. Sends nothing off loopback: the one non-loopback address is
# only connected to (a route look-up), never sent to.
#
#   windows/wine_sandbox_test.sh     prints "N passed, M failed"
set -uo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sandbox=$repo/cmake/wine-sandbox.sh
source "$sandbox"

work=$(mktemp -d "${TMPDIR:-/tmp}/tokeiro-wine-sandbox-test.XXXXXX")
chmod 755 "$work"
# The checks run in subshells; the server they may start is ended here.
server_prefix=$work/prefix
cleanup() {
  if [ -d "$server_prefix" ]; then
    WINEPREFIX=$server_prefix bash "$repo/cmake/wine-run.sh" wineserver -k >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() { # NAME COMMAND...
  local name=$1
  shift
  local output
  if output=$("$@" 2>&1); then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
    sed -e 's/^/     /' <<<"$output"
  fi
}

cc -Wall -Wextra -O2 -o "$work/clock_call_probe" "$repo/windows/clock_call_probe.c" || exit 1
guard=$(wine_clock_guard_library "$work") || exit 1
chmod 755 "$work/clock_call_probe" "$guard"

# What a command inside the sandbox sees of itself.
inside_state() {
  bash "$sandbox" /bin/bash -c '
    set -e
    status=/proc/$$/status
    effective=$(awk "/^CapEff:/ { print \$2 }" $status)
    bounding=$(awk "/^CapBnd:/ { print \$2 }" $status)
    (( ((16#$effective >> 25) & 1) == 0 )) || { echo "CAP_SYS_TIME effective: $effective"; exit 1; }
    (( ((16#$bounding >> 25) & 1) == 0 )) || { echo "CAP_SYS_TIME in the bounding set: $bounding"; exit 1; }
    grep -qx "NoNewPrivs:[[:space:]]*1" $status || { echo "no_new_privs not set"; exit 1; }
    interfaces=$(awk -F: "NR > 2 { gsub(/ /, \"\", \$1); print \$1 }" /proc/$$/net/dev | tr "\n" " ")
    [ "$interfaces" = "lo " ] || { echo "interfaces: $interfaces"; exit 1; }
  '
}

# A datagram over loopback between two sockets, and a route look-up for an
# address off this machine (192.0.2.1, reserved for documentation), which
# must find no route. connect() on a UDP socket sends nothing.
network_state() {
  bash "$sandbox" /usr/bin/python3 -c '
import errno, socket
receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
receiver.bind(("127.0.0.1", 0))
receiver.settimeout(5)
sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sender.sendto(b"tokeiro", receiver.getsockname())
assert receiver.recv(64) == b"tokeiro", "no datagram over loopback"
outside = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
try:
    outside.connect(("192.0.2.1", 9))
except OSError as error:
    assert error.errno == errno.ENETUNREACH, error
else:
    raise AssertionError("a route leads off loopback")
'
}

# Every call answered EPERM by the guard and recorded, where the kernel
# itself answers EINVAL or reads.
guard_refuses() {
  local log=$work/clock-calls.log
  rm -f "$log"
  local expected="clock_settime -1 EPERM
settimeofday -1 EPERM
adjtimex -1 EPERM
clock_adjtime -1 EPERM
ntp_adjtime -1 EPERM
adjtime -1 EPERM"
  local answers
  answers=$(bash "$sandbox" env LD_PRELOAD="$guard" TOKEIRO_WINE_CLOCK_LOG="$log" "$work/clock_call_probe") || return 1
  [ "$answers" = "$expected" ] || {
    echo "answers: $answers"
    return 1
  }
  local records
  records=$(grep -c "^refused .* exe $work/clock_call_probe$" "$log")
  [ "$records" -eq 6 ] || {
    echo "records:"
    cat "$log"
    return 1
  }
  grep -q "^refused clock_settime(clock 1, " "$log" && grep -q "^refused settimeofday(0 s + -1 us)" "$log"
}

# The same calls without the guard reach the kernel, which answers otherwise:
# the EPERM above is the guard's.
kernel_answers() {
  local answers
  answers=$(bash "$sandbox" "$work/clock_call_probe") || return 1
  grep -qx "clock_settime -1 EINVAL" <<<"$answers" && grep -qx "settimeofday -1 EINVAL" <<<"$answers"
}

# The probe makes no call at all while it holds CAP_SYS_TIME.
probe_refuses_with_the_capability() {
  [ "$(id -u)" -eq 0 ] || return 0
  local output status=0
  output=$("$work/clock_call_probe" 2>&1) || status=$?
  [ "$status" -eq 2 ] && grep -q "holds CAP_SYS_TIME" <<<"$output"
}

# Wine's server, started through the runner, sits in another network
# namespace than this test, without the capability, with the guard loaded.
wine_server_state() {
  mkdir -p "$server_prefix"
  WINEPREFIX=$server_prefix bash "$repo/cmake/wine-run.sh" wineserver -p </dev/null >/dev/null 2>&1 || return 1
  local pid="" candidate
  for candidate in /proc/[0-9]*; do
    [[ "$(readlink "$candidate/exe" 2>/dev/null)" == */wineserver* ]] || continue
    tr '\0' '\n' <"$candidate/environ" 2>/dev/null | grep -qx "WINEPREFIX=$server_prefix" || continue
    pid=${candidate#/proc/}
    break
  done
  [ -n "$pid" ] || {
    echo "no wineserver found for $server_prefix"
    return 1
  }
  [ "$(readlink "/proc/$pid/ns/net")" != "$(readlink /proc/$$/ns/net)" ] || {
    echo "wineserver shares this test's network namespace"
    return 1
  }
  local bounding
  bounding=$(awk '/^CapBnd:/ { print $2 }' "/proc/$pid/status")
  (((16#$bounding >> 25) & 1)) && {
    echo "wineserver has CAP_SYS_TIME in its bounding set: $bounding"
    return 1
  }
  grep -q "tokeiro-clock-guard-.*\.so" "/proc/$pid/maps" || {
    echo "the clock guard is not loaded into wineserver"
    return 1
  }
}

# Where the checks fail, the runner does not start Wine: the marker of an
# outer sandbox is set, but this process is not in one.
runner_refuses_outside() {
  if wine_sandbox_check 2>/dev/null; then
    echo "(this test runs inside a sandbox already; nothing to refuse)"
    return 0
  fi
  local output status=0
  output=$(WINEPREFIX=$work/refused TOKEIRO_WINE_SANDBOXED=1 bash "$repo/cmake/wine-run.sh" wineboot 2>&1) ||
    status=$?
  [ "$status" -eq 125 ] && grep -q "refusing to start Wine" <<<"$output" && [ ! -e "$work/refused/system.reg" ]
}

# The checks themselves fail outside the sandbox (as root: the capability;
# as any user: the network interfaces), when there is anything to fail.
check_fails_outside() {
  if [ "$(id -u)" -ne 0 ] && ! awk -F: 'NR > 2 { gsub(/ /, "", $1); if ($1 != "lo") found = 1 } END { exit !found }' /proc/$$/net/dev; then
    echo "(no interface besides loopback here and no capability: nothing to fail)"
    return 0
  fi
  ! bash "$sandbox" --check 2>/dev/null
}

check "inside: no CAP_SYS_TIME, no_new_privs, loopback only" inside_state
check "inside: loopback carries a datagram, no route leads off it" network_state
check "the guard refuses and records every clock call" guard_refuses
check "without the guard the kernel answers those calls itself" kernel_answers
check "the probe calls nothing while it holds CAP_SYS_TIME" probe_refuses_with_the_capability
check "wineserver runs inside, with the guard" wine_server_state
check "the runner refuses to start Wine outside the sandbox" runner_refuses_outside
check "the checks fail outside the sandbox" check_fails_outside
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  as_nobody() { runuser -u nobody -- env HOME="$work" TMPDIR="$work" "$@"; }
  check "as nobody: inside, no CAP_SYS_TIME, no_new_privs, loopback only" \
    as_nobody /bin/bash -c "source '$sandbox'; $(declare -f inside_state); sandbox='$sandbox'; inside_state"
  check "as nobody: the guard refuses the clock calls" \
    as_nobody /bin/bash -c "out=\$(bash '$sandbox' env LD_PRELOAD='$guard' '$work/clock_call_probe') && [ \$(grep -c ' -1 EPERM\$' <<<\"\$out\") -eq 6 ]"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
