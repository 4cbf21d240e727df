#!/usr/bin/env bash
# The window carries the game's icon: the window manager reads it from
# _NET_WM_ICON, where the game puts the art tool's 64 x 64 icon, the lane's
# violet tile with its red, green and blue blocks.
set -euo pipefail
game=$1
. "$(dirname "$0")/../support/e2e.sh"
e2e_begin "$game"

icon=$(xprop -id "$E2E_WIN" -notype 32c _NET_WM_ICON 2>/dev/null || true)
case $icon in
  *"_NET_WM_ICON ="*) ;;
  *) e2e_fail "the window has no icon: ${icon:-xprop said nothing}" ;;
esac
# The property is the width, the height, then a pixel (ARGB) a number.
read -r -a cells <<<"$(printf '%s\n' "${icon#*=}" | tr -d ',')"
[ "${cells[0]:-0}" -eq 64 ] && [ "${cells[1]:-0}" -eq 64 ] ||
  e2e_fail "the icon is ${cells[0]:-?} x ${cells[1]:-?}, not 64 x 64"
[ "${#cells[@]}" -ge $((2 + 64 * 64)) ] || e2e_fail "the icon holds ${#cells[@]} numbers, not 2 + 64 * 64"
# Its pixels: opaque ones (the tile), and among them a red, a green and a
# blue one (the blocks), as the art tool draws it.
red=0 green=0 blue=0 opaque=0
for v in "${cells[@]:2:4096}"; do
  a=$(((v >> 24) & 255)) r=$(((v >> 16) & 255)) g=$(((v >> 8) & 255)) b=$((v & 255))
  [ "$a" -gt 200 ] || continue
  opaque=$((opaque + 1))
  [ "$r" -gt 180 ] && [ "$g" -lt 120 ] && [ "$b" -lt 140 ] && red=$((red + 1))
  [ "$g" -gt 180 ] && [ "$r" -lt 120 ] && green=$((green + 1))
  [ "$b" -gt 180 ] && [ "$r" -lt 120 ] && [ "$g" -lt 200 ] && blue=$((blue + 1))
done
[ "$opaque" -gt 2000 ] || e2e_fail "only $opaque of the icon's pixels are opaque"
[ "$red" -gt 20 ] && [ "$green" -gt 20 ] && [ "$blue" -gt 20 ] ||
  e2e_fail "the icon lacks its blocks: $red red, $green green, $blue blue pixels"
echo "window icon: ok ($opaque opaque pixels; $red red, $green green, $blue blue)"
