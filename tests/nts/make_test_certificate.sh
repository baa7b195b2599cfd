#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Makes a fresh self-signed server certificate and its key in DIR (cert.pem,
# key.pem) for the names given, valid DAYS days from now. A test trusts it
# only through the client's CA-file argument, never the system's store.
# Usage: make_test_certificate.sh DIR DAYS SUBJECT_ALT_NAMES
#   e.g. make_test_certificate.sh /tmp/x 30 IP:127.0.0.1,DNS:localhost
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 DIR DAYS SUBJECT_ALT_NAMES" >&2
  exit 2
fi
dir=$1
days=$2
names=$3
mkdir -p "$dir"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" -days "$days" -subj "/CN=tokeiro test server" \
  -addext "subjectAltName=$names" -addext "basicConstraints=critical,CA:FALSE" \
  -addext extendedKeyUsage=serverAuth 2>"$dir/openssl.out" || {
  cat "$dir/openssl.out" >&2
  exit 1
}
