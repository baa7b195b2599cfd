#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Installs the build into a throw-away prefix and checks that a desktop finds
# the program where it looks: the executable, the menu entry, the icon in the
# hicolor theme and the AppStream metadata, each valid by the desktop's tools.
#
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR VERSION" >&2
  exit 2
fi
build=$1
version=$2
id=org.example.tokeiro.Tokeiro
root=$(mktemp -d /tmp/tokeiro-install.XXXXXX)
trap 'rm -rf "$root"' EXIT

cmake --install "$build" --prefix "$root/usr" >"$root/install.log" || { cat "$root/install.log"; exit 1; }

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

for file in bin/tokeiro share/applications/$id.desktop share/icons/hicolor/scalable/apps/$id.svg \
  share/metainfo/$id.metainfo.xml; do
  [ -f "$root/usr/$file" ] || fail "not installed: usr/$file"
done
[ -x "$root/usr/bin/tokeiro" ] || fail "usr/bin/tokeiro is not executable"
# The manual pages and the package's documents, compressed where gzip is.
docs=(share/man/man1/tokeiro.1 share/man/ja/man1/tokeiro.1 share/doc/tokeiro/changelog)
suffix=""
command -v gzip >/dev/null && suffix=.gz
for file in "${docs[@]}" share/doc/tokeiro/copyright; do
  [[ $file == */copyright ]] || file=$file$suffix
  [ -f "$root/usr/$file" ] || fail "not installed: usr/$file"
done
# Nothing but the program, its desktop files and those: no tests, no libraries, no headers.
extra=$(cd "$root/usr" && find . -type f ! -path ./bin/tokeiro ! -path "./share/applications/$id.desktop" \
  ! -path "./share/icons/hicolor/scalable/apps/$id.svg" ! -path "./share/metainfo/$id.metainfo.xml" \
  ! -path "./share/man/man1/tokeiro.1$suffix" ! -path "./share/man/ja/man1/tokeiro.1$suffix" \
  ! -path "./share/doc/tokeiro/changelog$suffix" ! -path ./share/doc/tokeiro/copyright)
[ -z "$extra" ] || fail "installed besides the program: $extra"
# Both pages name this version.
for page in share/man/man1/tokeiro.1 share/man/ja/man1/tokeiro.1; do
  [ -f "$root/usr/$page$suffix" ] || continue
  if [ -n "$suffix" ]; then title=$(zcat "$root/usr/$page$suffix" | grep '^\.TH '); else title=$(grep '^\.TH ' "$root/usr/$page"); fi
  grep -qF "\"Tokeiro $version\"" <<<"$title" || fail "usr/$page is not of version $version: $title"
done

desktop=$root/usr/share/applications/$id.desktop
if ! desktop-file-validate "$desktop"; then fail "desktop-file-validate"; fi
for key in 'Name=' 'Name\[ja\]=' 'Comment=' 'Comment\[ja\]=' "Icon=$id\$" 'Exec=tokeiro$' \
  'Categories=Utility;Settings;$'; do
  grep -q "^$key" "$desktop" || fail "the .desktop file has no line $key"
done
if ! appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"; then fail "appstreamcli validate"; fi
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo does not name version $version"
# The metadata's licence is the one the file itself says it is under; the
# project's is MIT.
file_licence=$(sed -n 's/.*SPDX-License-Identifie[r]: \([^ ]*\) -->.*/\1/p' "$metainfo")
metadata_licence=$(sed -n 's|.*<metadata_license>\(.*\)</metadata_license>.*|\1|p' "$metainfo")
[ -n "$file_licence" ] && [ "$metadata_licence" = "$file_licence" ] ||
  fail "the metainfo's metadata_license '$metadata_licence' is not its own licence '$file_licence'"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo has no project_license MIT"
# The metadata, the menu entry and the icon as one installed tree.
if ! appstreamcli validate-tree --no-net "$root"; then fail "appstreamcli validate-tree"; fi

exit $status
