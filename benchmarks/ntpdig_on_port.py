# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
"""Runs Debian's ntpdig against a time server on another port than 123.

ntpdig takes no port: it always asks getaddrinfo for port 123. This wrapper
rewrites that port to $TOKEIRO_NTP_PORT and allows numeric addresses only,
so that no name is ever resolved, then runs /usr/bin/ntpdig with the given
arguments. Run it with Debian's /usr/bin/python3, which has the ntp module.
"""

import os
import runpy
import socket
import sys

NTPDIG = "/usr/bin/ntpdig"
port = int(os.environ["TOKEIRO_NTP_PORT"])
system_getaddrinfo = socket.getaddrinfo


def getaddrinfo(host, service, family=0, type=0, proto=0, flags=0):
    if service in (123, "123", "ntp"):
        service = port
    return system_getaddrinfo(host, service, family, type, proto, flags | socket.AI_NUMERICHOST)


socket.getaddrinfo = getaddrinfo
sys.argv = [NTPDIG] + sys.argv[1:]
runpy.run_path(NTPDIG, run_name="__main__")
