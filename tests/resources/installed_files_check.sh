#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop and a
# software centre read from it: the store metadata (valid, with a
# screenshot and an entry for this release), the menu entry and the manual
# page.
# Usage: installed_files_check.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "FAIL: $*"; failed=1; }

metainfo=$prefix/share/metainfo/com.corvanel.Shelfy.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo at $metainfo"
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net --no-color "$metainfo" || fail "appstreamcli refuses the metainfo"
  grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo shows no default screenshot"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release entry for $version"
fi

entry=$prefix/share/applications/com.corvanel.Shelfy.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
# The entry starts the installed program by its full path.
program=$(sed -n 's/^Exec=\(.*\) %f$/\1/p' "$entry")
[ "$program" = "$prefix/bin/shelfy" ] || fail "the menu entry starts '$program', not $prefix/bin/shelfy"
answer=$("$prefix/bin/shelfy" --version) || fail "the installed program does not answer --version"
[ "$answer" = "shelfy $version" ] || fail "the installed program says '$answer'"

page=$prefix/share/man/man6/shelfy.6
if [ -f "$page" ]; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
  grep -qF -- '\-\-version' "$page" || fail "the manual page does not describe --version"
else
  fail "no manual page at $page"
fi

for file in share/mime/packages/shelfy.xml share/icons/hicolor/48x48/apps/shelfy.png share/shelfy/help/index.html; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done

[ "$failed" = 0 ] && echo "installed files: all checks passed"
exit "$failed"
