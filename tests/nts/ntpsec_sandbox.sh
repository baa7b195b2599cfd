#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Runs a test program where it and the ntpd it starts (start_ntpsec_server.sh)
# share a network namespace of their own with only loopback up, without
# CAP_SYS_TIME and the other capabilities that cmake/wine-sandbox.sh drops,
# and in a PID namespace whose init is the program: when it ends, however it
# ends, the kernel ends ntpd too. ntpd binds the fixed ports 123 and 4460, so
# it cannot share the machine's own loopback. Any user but root gets a user
# namespace mapped to root inside, which counts for nothing outside it.
#
#   ntpsec_sandbox.sh PROGRAM [ARG...]
#
# Where no namespace can be made, the program runs as it is with
# TOKEIRO_NTPSEC_SANDBOX saying why; start_ntpsec_server.sh then refuses to
# start ntpd, and the tests skip.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../cmake/wine-sandbox.sh"

case ${1:-} in
  "")
    echo "usage: $0 PROGRAM [ARG...]" >&2
    exit 2
    ;;
  --enter)
    shift
    wine_sandbox_enter "$here/ntpsec_sandbox.sh" "$@"
    ;;
  --verified)
    shift
    if ! wine_sandbox_check; then
      echo "ntpsec-sandbox: refusing to run $1" >&2
      exit 125
    fi
    exec env TOKEIRO_NTPSEC_SANDBOX=ok "$@"
    ;;
esac

why=""
for tool in unshare setpriv; do
  command -v "$tool" >/dev/null || why="needs $tool (Debian package util-linux)"
done
wine_sandbox_ip >/dev/null || why="needs ip (Debian package iproute2)"
namespaces=(--net --pid --fork --kill-child --mount-proc)
[ "$(id -u)" -eq 0 ] || namespaces+=(--map-root-user)
if [ -z "$why" ] && ! unshare "${namespaces[@]}" true 2>/dev/null; then
  why="cannot make a network and PID namespace here (unshare ${namespaces[*]})"
fi
if [ -n "$why" ]; then
  exec env TOKEIRO_NTPSEC_SANDBOX="$why" "$@"
fi
exec unshare "${namespaces[@]}" -- /bin/bash "$here/ntpsec_sandbox.sh" --enter "$@"
