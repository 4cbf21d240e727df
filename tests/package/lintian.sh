#!/usr/bin/env bash
# Debian's own check of the package: no error and no warning (the tags that
# are wrong for this package are overridden in the package, each with its
# reason). Its version is the project's.
#
#   tests/package/lintian.sh OUT_DIR PROJECT_VERSION
set -euo pipefail
out=$1 version=$2
deb=$(echo "$out"/chromalane_*.deb)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  { echo "FAIL: the package is version $(dpkg-deb -f "$deb" Version), the project $version" >&2; exit 1; }
[ "$(basename "$deb")" = "chromalane_${version}_amd64.deb" ] || [ "$(dpkg --print-architecture)" != amd64 ] ||
  { echo "FAIL: the package is named $(basename "$deb")" >&2; exit 1; }
# Lintian says it runs as root; the report is what counts.
set +e
lintian --fail-on error,warning --display-level '>=info' "$deb" 2>&1 | grep -v '^running with root privileges'
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { echo "FAIL: lintian found errors or warnings (status $status)" >&2; exit 1; }
echo "lintian: no error, no warning"
