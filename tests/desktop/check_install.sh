#!/bin/bash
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
# Nothing but the program and its desktop files: no tests, no libraries, no headers.
extra=$(cd "$root/usr" && find . -type f ! -path ./bin/tokeiro ! -path "./share/applications/$id.desktop" \
  ! -path "./share/icons/hicolor/scalable/apps/$id.svg" ! -path "./share/metainfo/$id.metainfo.xml")
[ -z "$extra" ] || fail "installed besides the program: $extra"

desktop=$root/usr/share/applications/$id.desktop
if ! desktop-file-validate "$desktop"; then fail "desktop-file-validate"; fi
for key in 'Name=' 'Name\[ja\]=' 'Comment=' 'Comment\[ja\]=' "Icon=$id\$" 'Exec=tokeiro$' \
  'Categories=Utility;Settings;$'; do
  grep -q "^$key" "$desktop" || fail "the .desktop file has no line $key"
done
if ! appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"; then fail "appstreamcli validate"; fi
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not name version $version"
# The metadata, the menu entry and the icon as one installed tree.
if ! appstreamcli validate-tree --no-net "$root"; then fail "appstreamcli validate-tree"; fi

exit $status
