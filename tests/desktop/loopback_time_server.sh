# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Sourced by the desktop tests that run the program itself as another user
# against chronyd on loopback (bash):
#
#   make_work_dir NAME               sets `work`, a fresh /tmp/tokeiro-NAME.XXXXXX
#                                    that others may enter; at exit the function
#                                    before_work_removal runs (when the test has
#                                    one), the time server stops, `work` goes
#   start_loopback_time_server OFFSET BUILD_DIR
#                                    chronyd in $work/chrony on a free loopback
#                                    port, `port`, its clock OFFSET s ahead (-x:
#                                    it never sets this machine's); exits 1 when
#                                    none starts
#   write_program_settings DIR KEY=VALUE...
#                                    基本設定.ini in CP932 with these [Client]
#                                    lines, and ServerAddr.ini naming the server

loopback_chrony_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../sync/chrony" && pwd)

remove_work_dir() {
  if declare -F before_work_removal >/dev/null; then before_work_removal || true; fi
  bash "$loopback_chrony_scripts/stop_chrony_server.sh" "$work/chrony" || true
  rm -rf "$work"
}

make_work_dir() {
  work=$(mktemp -d "/tmp/tokeiro-$1.XXXXXX")
  chmod 755 "$work"
  trap remove_work_dir EXIT
}

start_loopback_time_server() {
  local offset=$1 build=$2
  # A port another test holds makes the start fail: try a few.
  for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    bash "$loopback_chrony_scripts/start_chrony_server.sh" "$port" "$work/chrony" "$offset" \
      "$build/tests/sync/libtokeiro_no_kernel_timestamps.so" && return 0
  done
  echo "FAIL: no time server on loopback" >&2
  exit 1
}

write_program_settings() {
  local dir=$1
  shift
  mkdir -p "$dir"
  { printf '[Client]\r\n' && printf '%s\r\n' "$@"; } | iconv -f UTF-8 -t CP932 >"$dir/基本設定.ini"
  printf '127.0.0.1:%s' "$port" >"$dir/ServerAddr.ini"
}
