#!/usr/bin/env bash
# The Windows folder and zip (scripts/windows-build, make windows): the
# .exe carries the drawn icon at every size (read back from its resources
# and compared with the host build's drawing) and a version resource with
# the project's version; the zip is named with that version and holds the
# licence texts and the README with the version and the keys. Skipped
# (status 77) where the Windows build has not been made.
#
#   tests/package/windows.sh SOURCE_DIR HOST_BUILD_DIR PROJECT_VERSION
set -euo pipefail
src=$1 host=$2 version=$3
dist=$src/dist/windows
exe=$dist/chromalane.exe
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$exe" ] || { echo "SKIP: no $exe (make windows builds it)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The icon: its group is the .exe's first, the one Explorer shows.
wrestool -l "$exe" >"$tmp/resources" || fail "wrestool cannot read $exe"
grep -q -- '--type=14 --name=1 ' "$tmp/resources" || { cat "$tmp/resources" >&2; fail "no icon group 1 in $exe"; }
wrestool -x --type=14 --name=1 -o "$tmp/icon.ico" "$exe"
sizes=$(icotool -l "$tmp/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16x16 24x24 32x32 48x48 64x64 128x128 256x256 " ] || fail "the icon's sizes are $sizes"
mkdir "$tmp/icons"
icotool -x -o "$tmp/icons" "$tmp/icon.ico"
for s in 16 48 256; do
  got=$(find "$tmp/icons" -name "*_${s}x${s}x32.png" | head -n 1)
  [ -n "$got" ] || fail "no ${s}x${s} picture in the icon"
  diff=$(compare -metric AE "$got" "$host/icons/hicolor/${s}x${s}/apps/chromalane.png" null: 2>&1 || true)
  [ "$diff" = 0 ] || fail "the ${s}x${s} icon differs from the drawn one in $diff pixels"
done

# The version resource, its strings in UTF-16.
grep -q -- '--type=16 ' "$tmp/resources" || fail "no version resource in $exe"
wrestool -x --raw --type=16 "$exe" >"$tmp/version.res"
strings -n 3 -el "$tmp/version.res" >"$tmp/version.txt"
for key in FileVersion ProductVersion; do
  grep -A1 -x "$key" "$tmp/version.txt" | tail -n 1 | grep -qx "$version" ||
    { cat "$tmp/version.txt" >&2; fail "$key is not $version"; }
done
grep -qx "Chroma Lane" "$tmp/version.txt" || fail "the version resource does not name Chroma Lane"

# The zip and what it holds beside the game.
zip=$src/dist/chromalane-$version-windows.zip
[ -f "$zip" ] || fail "no $zip: $(ls "$src/dist")"
unzip -q "$zip" -d "$tmp/zip"
w=$tmp/zip/windows
for f in chromalane.exe README.txt licences/ChromaLane.txt licences/SDL2/LICENSE.txt licences/SDL2/debian-copyright.txt \
         licences/SDL2_ttf/LICENSE.txt licences/FreeType/FTL.txt licences/FreeType/debian-copyright.txt \
         licences/BebasNeue/debian-copyright.txt licences/LeagueSpartan/debian-copyright.txt \
         licences/stb/debian-copyright.txt licences/winpthreads/debian-copyright.txt; do
  [ -s "$w/$f" ] || fail "the zip has no $f"
done
for dll in "$w"/*.dll; do
  case $(basename "$dll") in
    SDL2.dll) [ -d "$w/licences/SDL2" ] ;;
    SDL2_ttf.dll) [ -d "$w/licences/SDL2_ttf" ] && [ -d "$w/licences/FreeType" ] ;;
    libwinpthread-1.dll) [ -d "$w/licences/winpthreads" ] ;;
    OpenAL32.dll|soft_oal.dll) [ -d "$w/licences/OpenAL-Soft" ] ;;
    *) false ;;
  esac || fail "the zip carries $(basename "$dll") without its licence"
done
grep -q "OFL-1.1" "$w/licences/BebasNeue/debian-copyright.txt" || fail "the Bebas Neue licence is not the OFL"
readme=$(tr -d '\r' <"$w/README.txt")
grep -qx "Version $version" <<<"$readme" || fail "README.txt does not say version $version"
# Every key the game answers to, and what a wrong colour costs (the text
# taken as one line, its spaces squeezed).
flat=$(tr -s '\n ' '  ' <<<"$readme")
for key in "A or Left" "S or Down" "D or Right" Esc Backspace Space Enter "Arrow keys" F11 Alt+Enter \
           "Print Screen" "X or D-pad left" "A or D-pad down" "B or D-pad right" Start Back \
           "another colour costs 10 points and a life"; do
  [[ "$flat" == *"$key"* ]] || fail "README.txt does not name '$key'"
done
echo "windows: the icon and version $version in chromalane.exe; $(basename "$zip") with its licences and README"
