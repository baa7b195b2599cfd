#!/bin/bash
# Builds the .deb with CPack into a throw-away directory and checks it without
# installing it: its files (dpkg-deb -c, dpkg -x), its dependencies
# (dpkg-deb -f), and that apt could satisfy them (apt-get install -s, a
# simulation that never installs anything).
#
# Usage: check_package.sh BUILD_DIR VERSION
# Exits 77 (skipped) when this machine has no apt package lists to simulate with.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR VERSION" >&2
  exit 2
fi
build=$1
version=$2
id=org.example.tokeiro.Tokeiro
work=$(mktemp -d /tmp/tokeiro-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
deb=$work/out/tokeiro_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $deb; CPack made: $(ls "$work/out")" >&2; exit 1; }

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/tokeiro ./usr/share/applications/$id.desktop \
  ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/metainfo/$id.metainfo.xml; do
  grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Package names alone, one a line: "libc6 (>= 2.34), a | b" gives libc6, a, b.
names=$(tr ',|' '\n\n' <<<"$depends" | awk 'NF { print $1 }')
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6dbus6 libqt6svg6 qt6-qpa-plugins \
  qt6-translations-l10n fonts-ipafont-gothic libc6 libstdc++6; do
  grep -Fxq "$package" <<<"$names" || fail "Depends lacks $package"
done
[ "$(dpkg-deb -f "$deb" Package)" = tokeiro ] || fail "the package is not named tokeiro"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"

dpkg -x "$deb" "$work/root"
[ -x "$work/root/usr/bin/tokeiro" ] || fail "usr/bin/tokeiro is not executable in the package"
if ! desktop-file-validate "$work/root/usr/share/applications/$id.desktop"; then fail "desktop-file-validate"; fi
if ! appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml"; then
  fail "appstreamcli validate"
fi

if ! compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
  echo "no apt package lists here (apt-get update has not run): the dependency simulation is skipped"
  [ $status -eq 0 ] && exit 77
  exit $status
fi
if apt-get install -s --no-install-recommends "$deb" >"$work/apt.log" 2>&1 &&
  grep -q '^Inst tokeiro ' "$work/apt.log"; then
  echo "apt-get install -s: the dependencies can be satisfied"
else
  cat "$work/apt.log" >&2
  fail "apt-get install -s cannot satisfy the package's dependencies"
fi
exit $status
