#!/usr/bin/env bash
# What software centres and menus read, as the package installs it: the
# AppStream metadata passes appstreamcli (no network: its screenshots'
# addresses are not fetched) with no error or warning, its release is the
# project's version and it launches the menu entry the package holds; the
# menu entry passes desktop-file-validate, starts a program the package
# installs and names an icon it installs.
#
#   tests/package/metadata.sh OUT_DIR PROJECT_VERSION
set -euo pipefail
root=$1/root version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(echo "$metainfo" | wc -w)" -eq 1 ] || fail "metainfo files: $metainfo"
# (A warning fails it as an error does.)
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli: $metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's releases do not hold $version"
[ "$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1)" = "<release version=\"$version\"" ] ||
  fail "the newest release in the metainfo is not $version"
launch=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
entry=$root/usr/share/applications/$launch
[ -f "$entry" ] || fail "the metainfo launches $launch, which the package does not hold"

desktop-file-validate "$entry" || fail "desktop-file-validate: $entry"
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
case "$exec" in /*) ;; *) fail "Exec=$exec is not a full path" ;; esac
[ -x "$root$exec" ] || fail "Exec=$exec is not a program of the package"
icon=$(sed -n 's/^Icon=//p' "$entry")
for s in 16 32 48 256; do
  [ -f "$root/usr/share/icons/hicolor/${s}x${s}/apps/$icon.png" ] || fail "no ${s}x${s} icon named $icon"
done
echo "metadata: $(basename "$metainfo") and $launch pass appstreamcli and desktop-file-validate"
