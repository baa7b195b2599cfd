#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Puts into a Windows program folder the licences and notices of what it
# holds and what tokeiro.exe links, as FOLDER/licenses/: our MIT licence, the
# copyright files of the Debian packages the parts come from (Qt, Qt's
# translations, OpenSSL, GCC's runtime, MinGW-w64), every licence text those
# name from /usr/share/common-licenses (which a Windows user does not have),
# and a README.txt that says which notice covers which file and where Qt's
# source is. Nothing is downloaded. windows/licenses/notices.txt says which
# notices a file needs; tests/windows/check_windows_notices.sh checks it.
#
#   windows-licenses.sh REPO FOLDER VERSION
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 REPO FOLDER VERSION" >&2
  exit 2
fi
repo=$1
folder=$2
version=$3
dest=$folder/licenses
docs=/usr/share/doc
common=/usr/share/common-licenses

# Each notice: its file name in licenses/, where it comes from, and the
# Debian package that has it.
notices=(
  "Tokeiro.txt $repo/LICENSE -"
  "Qt.txt $docs/libqt6core6/copyright libqt6core6"
  "Qt-translations.txt $docs/qt6-translations-l10n/copyright qt6-translations-l10n"
  "OpenSSL.txt $docs/libssl3/copyright libssl3"
  "GCC-runtime.txt $docs/gcc-mingw-w64-x86-64-posix-runtime/copyright gcc-mingw-w64-x86-64-posix-runtime"
  "MinGW-w64.txt $docs/mingw-w64-x86-64-dev/copyright mingw-w64-x86-64-dev"
)
# The texts of Qt's licences and OpenSSL's, and then whatever the copyright
# files refer to.
texts=(LGPL-3 GPL-3 Apache-2.0)

rm -rf "$dest"
mkdir -p "$dest"
status=0
for notice in "${notices[@]}"; do
  read -r name source package <<<"$notice"
  if [ ! -f "$source" ]; then
    echo "windows-licenses.sh: no $source (Debian package $package)" >&2
    status=1
    continue
  fi
  cp "$source" "$dest/$name"
  # "/usr/share/common-licenses/GPL-3." names GPL-3.
  while read -r text; do
    texts+=("$text")
  done < <(grep -o "$common/[A-Za-z0-9.+-]*[A-Za-z0-9+-]" "$source" | sed "s|^$common/||" | sort -u)
done
for text in $(printf '%s\n' "${texts[@]}" | sort -u); do
  if [ -f "$common/$text" ]; then
    # GPL and LGPL are links to the newest version: copied as what they are.
    cp -L "$common/$text" "$dest/$text.txt"
  else
    echo "windows-licenses.sh: a copyright file names $common/$text, which this machine lacks" >&2
    status=1
  fi
done

{
  echo "Tokeiro $version for Windows: licences and notices"
  echo
  echo "Tokeiro is under the MIT licence (Tokeiro.txt). It comes with the"
  echo "libraries below; each file of this folder and what tokeiro.exe links is"
  echo "covered by the notices named beside it. The Debian copyright files name"
  echo "their licences' texts as /usr/share/common-licenses/NAME: here NAME.txt."
  echo
  echo "Qt's source, from which its DLLs here were built, with the configure line"
  echo "and the build scripts: Tokeiro-$version-windows-x64-sources.tar, published"
  echo "beside this program's zip and installer. Replacing the Qt DLLs in this"
  echo "folder with others built from it (or from a changed Qt) relinks Tokeiro"
  echo "with them."
  echo
  echo "What                                    Notices"
  awk '{ sub(/#.*/, "") } NF {
      what = $1
      if (what == "@BUILD@/*.a") what = "Tokeiro (static libraries)"
      else if (what == "@QT@/lib/*.a") what = "Qt (import libraries)"
      else if (what ~ /^@OPENSSL@/) what = "OpenSSL (linked statically)"
      else if (what ~ /^\/usr\/lib\/gcc\//) what = "GCC runtime (linked statically)"
      else if (what ~ /^\/usr\/x86_64-w64-mingw32\//) what = "MinGW-w64 runtime (linked statically)"
      $1 = ""
      printf "%-40s%s\n", what, $0
    }' "$repo/windows/licenses/notices.txt"
} | sed 's/$/\r/' >"$dest/README.txt"
exit "$status"
