#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The Windows folder carries the notice of everything in it: every program,
# DLL, plugin and translation of the folder, and every archive the linker
# took code from into tokeiro.exe (the "Archive member included" part of its
# link map: our libraries, Qt's import libraries, OpenSSL, GCC's and
# MinGW-w64's runtime), has a rule in notices.txt, and the notices the rule
# names are in licenses/; so is every licence text a notice refers to.
#
#   check_windows_notices.sh FOLDER NOTICES LINK_MAP BUILD_DIR QT_PREFIX [OPENSSL_PREFIX]
set -u
if [ $# -lt 5 ]; then
  echo "usage: $0 FOLDER NOTICES LINK_MAP BUILD_DIR QT_PREFIX [OPENSSL_PREFIX]" >&2
  exit 2
fi
folder=$1
notices=$2
map=$3
build=$(realpath -m "$4")
qt=$(realpath -m "$5")
openssl=${6:-}
[ -n "$openssl" ] && openssl=$(realpath -m "$openssl")
licenses=$folder/licenses
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# The rules, their placeholders replaced; a rule of an absent part matches nothing.
patterns=()
covers=()
while read -r pattern rest; do
  pattern=${pattern//@BUILD@/$build}
  pattern=${pattern//@QT@/$qt}
  if [[ $pattern == *@OPENSSL@* ]]; then
    [ -n "$openssl" ] || continue
    pattern=${pattern//@OPENSSL@/$openssl}
  fi
  patterns+=("$pattern")
  covers+=("$rest")
done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$notices")

checked=0
# check_covered NAME: the first rule that matches NAME, and its notices there.
check_covered() {
  local name=$1 i notice
  checked=$((checked + 1))
  for i in "${!patterns[@]}"; do
    # shellcheck disable=SC2053 # the rule is a glob
    if [[ $name == ${patterns[$i]} ]]; then
      for notice in ${covers[$i]}; do
        [ -f "$licenses/$notice" ] || fail "$name needs licenses/$notice, which the folder lacks"
      done
      return
    fi
  done
  fail "no notice covers $name (windows/licenses/notices.txt has no rule for it)"
}

[ -f "$folder/tokeiro.exe" ] || { echo "FAIL: no $folder/tokeiro.exe" >&2; exit 1; }
[ -d "$licenses" ] || { echo "FAIL: the folder has no licenses/" >&2; exit 1; }
while IFS= read -r file; do
  check_covered "$file"
done < <(cd "$folder" && find . -type f \( -iname '*.dll' -o -iname '*.exe' -o -name '*.qm' \) | sed 's|^\./||' |
  LC_ALL=C sort)
folder_files=$checked

# "Archive member included to satisfy reference by file (symbol)", then one
# ARCHIVE(MEMBER) a line at the margin, with the reason indented below it.
if [ ! -f "$map" ]; then
  fail "no link map $map"
else
  archives=$(awk '/^Archive member included/ { inside = 1; next }
    inside && /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { exit }
    inside && /^[^ \t].*\.a\(/ { sub(/\(.*$/, ""); print }' "$map" | sort -u)
  [ -n "$archives" ] || fail "the link map $map names no archive"
  while IFS= read -r archive; do
    [ -n "$archive" ] || continue
    # Relative to the build tree, where the linker ran; ".." resolved.
    [[ $archive == /* ]] || archive=$build/$archive
    check_covered "$(realpath -m "$archive")"
  done <<<"$archives"
fi

# What the notices refer to as /usr/share/common-licenses/NAME is NAME.txt.
while read -r text; do
  [ -f "$licenses/$text.txt" ] || fail "a notice refers to the licence text $text, not in licenses/ as $text.txt"
done < <(find "$licenses" -name '*.txt' ! -name README.txt -exec grep -oh "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+-]" {} + |
  sed 's|.*/||' | sort -u)
[ -f "$licenses/README.txt" ] || fail "licenses/ has no README.txt"

[ $status -eq 0 ] &&
  echo "$folder_files files of the folder and $((checked - folder_files)) archives linked into tokeiro.exe, each with its notices"
exit $status
