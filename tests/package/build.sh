#!/usr/bin/env bash
# The Debian package made anew from the build (cpack, as make package runs
# it) into OUT, unpacked in OUT/root, for the package checks that follow.
#
#   tests/package/build.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; echo "FAIL: cpack failed" >&2; exit 1; }
debs=("$out"/chromalane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}" >&2; exit 1; }
dpkg-deb -x "${debs[0]}" "$out/root"
echo "package: $(basename "${debs[0]}")"
