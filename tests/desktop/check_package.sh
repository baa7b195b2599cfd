#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Builds the .deb with CPack into a throw-away directory and checks it without
# installing it: its files (dpkg-deb -c, dpkg -x) where the menu entry, the
# AppStream data and the manual page say they are, its dependencies
# (dpkg-deb -f), Debian's own checks (lintian: no error, no warning;
# hardening-check, and the hardening flags on the compile lines), both manual
# pages as man shows them, and that apt could satisfy its dependencies
# (apt-get install -s, a simulation that never installs anything).
#
# Usage: check_package.sh BUILD_DIR VERSION
#   BUILD_DIR  a Release or RelWithDebInfo build (the test command gives its Release build)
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

[ -f "$build/CPackConfig.cmake" ] || {
  echo "FAIL: $build is no configured build (scripts/test makes the Release build build-release/)" >&2
  exit 1
}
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
root=$work/root
[ -x "$root/usr/bin/tokeiro" ] || fail "usr/bin/tokeiro is not executable in the package"
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if ! desktop-file-validate "$desktop"; then fail "desktop-file-validate"; fi
if ! appstreamcli validate --no-net "$metainfo"; then fail "appstreamcli validate"; fi

# Each file where another names it: the menu entry's program and icon, the
# AppStream data's menu entry, program and icon, the manual page's program.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -n "$exec_name" ] && [ -x "$root/usr/bin/$exec_name" ] || fail "the menu entry starts '$exec_name', not in usr/bin"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the menu entry's icon '$icon' is not in hicolor"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the AppStream data launches '$launchable', not installed"
binary=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
[ -x "$root/usr/bin/$binary" ] || fail "the AppStream data provides the program '$binary', not in usr/bin"
stock_icon=$(sed -n 's|.*<icon type="stock">\(.*\)</icon>.*|\1|p' "$metainfo")
[ "$stock_icon" = "$icon" ] || fail "the AppStream icon '$stock_icon' is not the menu entry's '$icon'"
for page in man/man1/tokeiro.1.gz man/ja/man1/tokeiro.1.gz; do
  file=$root/usr/share/$page
  if [ ! -f "$file" ]; then
    fail "the package lacks usr/share/$page"
    continue
  fi
  # Debian's policy: gzip -9 without name or time stamp (CPack does not compress).
  [ "$(od -An -tx1 -j3 -N5 "$file" | tr -d ' ')" = 0000000000 ] || fail "$page carries a name or a time stamp"
  # The page's own name and section, and the program path it names.
  title=$(zcat "$file" | sed -n 's/^\.TH \([^ ]*\) \([^ ]*\) .*/\1(\2)/p')
  [ "$title" = "TOKEIRO(1)" ] || fail "$page is titled '$title', not TOKEIRO(1)"
  zcat "$file" | grep -q '/usr/bin/tokeiro' || fail "$page names no /usr/bin/tokeiro"
  [ -x "$root/usr/bin/tokeiro" ] || fail "$page names /usr/bin/tokeiro, which the package lacks"
done
changelog=$root/usr/share/doc/tokeiro/changelog.gz
if [ -f "$changelog" ]; then
  zcat "$changelog" >"$work/changelog"
  [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's last entry is not version $version"
else
  fail "the package lacks usr/share/doc/tokeiro/changelog.gz"
fi
head -n 1 "$root/usr/share/doc/tokeiro/copyright" 2>/dev/null |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "usr/share/doc/tokeiro/copyright is not machine-readable (DEP-5)"
long=$(dpkg-deb -f "$deb" Description | awk 'NR > 1 && (length($0) >= 80 || /^ ;/)')
[ -z "$long" ] || fail "description lines of 80 characters or more, or starting with ';': $long"

# man reads both pages from the unpacked tree; the Japanese one in a Japanese
# locale, made privately when the system has none.
LC_ALL=C.UTF-8 MANPATH=$root/usr/share/man MANWIDTH=80 man --warnings tokeiro >"$work/man.en" 2>"$work/man.en.err" ||
  fail "man tokeiro: $(cat "$work/man.en.err")"
[ -s "$work/man.en.err" ] && fail "man tokeiro warns: $(cat "$work/man.en.err")"
for heading in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "$heading" "$work/man.en" || fail "the English manual page has no section $heading"
done
locale_env=(LC_ALL=ja_JP.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  mkdir "$work/locale"
  localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
  locale_env+=(LOCPATH="$work/locale")
fi
env "${locale_env[@]}" MANPATH="$root/usr/share/man" MANWIDTH=80 man --warnings tokeiro >"$work/man.ja" \
  2>"$work/man.ja.err" || fail "man tokeiro in ja_JP.UTF-8: $(cat "$work/man.ja.err")"
[ -s "$work/man.ja.err" ] && fail "man tokeiro in ja_JP.UTF-8 warns: $(cat "$work/man.ja.err")"
for heading in 名前 書式 説明 ファイル 環境変数 終了ステータス; do
  grep -qx "$heading" "$work/man.ja" || fail "the Japanese manual page has no section $heading"
done

# Debian's checks of what is shipped: a Release or RelWithDebInfo build, which
# has the hardening (cmake/Hardening.cmake); a sanitizer build's is not.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
hardened=true
case $(cache_value CMAKE_BUILD_TYPE) in Release | RelWithDebInfo) ;; *) hardened=false ;; esac
[ "$(cache_value TOKEIRO_HARDENING)" = ON ] || hardened=false
for option in TOKEIRO_SANITIZE TOKEIRO_FUZZ; do
  [ "$(cache_value $option)" = ON ] && hardened=false
done

shipped_checks() {
  # Debian's own checks. No overrides: every tag is fixed where it arises.
  # lintian refuses to run as root unless told; it unpacks the package itself.
  local lintian_status=0 errors warnings
  lintian --allow-root --no-cfg "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
  errors=$(grep -c '^E: ' "$work/lintian.log" || true)
  warnings=$(grep -c '^W: ' "$work/lintian.log" || true)
  echo "lintian: $errors errors, $warnings warnings"
  # Status 1 is for error tags, counted above; anything higher, lintian failed.
  if [ "$errors" -ne 0 ] || [ "$warnings" -ne 0 ] || [ "$lintian_status" -gt 1 ]; then
    cat "$work/lintian.log" >&2
    fail "lintian (status $lintian_status): $errors errors, $warnings warnings"
  fi

  # Two of hardening-check's checks fail for any program built on Debian 12:
  # FORTIFY for one that calls only functions FORTIFY cannot protect ("only
  # unprotected functions found", as this one does), and control-flow
  # protection, as crt1.o carries no CET note. The flags of both are checked on
  # the compile lines instead, below.
  if ! hardening-check --nofortify --nocfprotection "$root/usr/bin/tokeiro" >"$work/hardening.log" 2>&1; then
    cat "$work/hardening.log" >&2
    fail "hardening-check on usr/bin/tokeiro"
  fi
  # Every file of the program's own compiled with the hardening flags, and the
  # program linked as a PIE bound at start-up.
  local source commands total flag missing link
  source=$(cd "$(dirname "$0")/../.." && pwd)
  commands=$(grep '"command"' "$build/compile_commands.json" | grep -F -- " -c $source/src/" || true)
  total=$(grep -c . <<<"$commands" || true)
  [ "$total" -ge 10 ] || fail "only $total compile lines of src/ in $build/compile_commands.json"
  for flag in -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection \
    -fcf-protection; do
    missing=$(grep -vc -- " $flag " <<<"$commands" || true)
    [ "$missing" -eq 0 ] || fail "$missing of $total compile lines of src/ lack $flag"
  done
  # Position-independent: the program's own file -fPIE, the libraries' -fPIC.
  missing=$(grep -vcE -- ' -f(PIE|PIC) ' <<<"$commands" || true)
  [ "$missing" -eq 0 ] || fail "$missing of $total compile lines of src/ are not position-independent"
  link=$(awk '/^build src\/app\/tokeiro:/ { found = 1 } found && /LINK_FLAGS/ { print; exit }' "$build/build.ninja")
  for flag in -pie -Wl,-z,relro -Wl,-z,now; do
    grep -q -- " $flag\( \|\$\)" <<<"$link" || fail "the program's link line lacks $flag: $link"
  done
  echo "hardening flags on all $total compile lines of src/ and on the program's link line"
}
if $hardened; then
  shipped_checks
else
  echo "a $(cache_value CMAKE_BUILD_TYPE) build without the hardening: lintian and the hardening checks are left out"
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
