#!/usr/bin/env bash
# Installing: `cmake --install` into a prefix lays out the game and the
# runner in games/, their assets under share/ (the fonts as links to the font
# packages' files), the menu entry starting the installed game and the icon
# in every hicolor size; the Debian package (CPack) holds the same files
# under /usr and names the libraries and the font packages the game runs on;
# and the game from the unpacked package finds its assets under its prefix,
# shows the menu and quits cleanly on Esc.
set -euo pipefail
build=$3
. "$(dirname "$0")/../support/e2e.sh"
e2e_trap
E2E_TMP=$(mktemp -d)

cmake --install "$build" --prefix "$E2E_TMP/prefix" >"$E2E_TMP/install.log" 2>&1 ||
  { cat "$E2E_TMP/install.log" >&2; e2e_fail "cmake --install failed"; }
layout() {
  local p=$1 f
  for f in games/chromalane games/chromalane-sim share/chromalane/assets/config.ini share/chromalane/assets/fonts \
           share/chromalane/assets/sprites share/chromalane/assets/sounds \
           share/applications/chromalane.desktop; do
    [ -e "$p/$f" ] || e2e_fail "$f missing under $p"
  done
  for s in 16 24 32 48 64 128 256; do
    f=$p/share/icons/hicolor/${s}x${s}/apps/chromalane.png
    [ -f "$f" ] || e2e_fail "no ${s}x${s} icon under $p"
    [ "$(identify -format '%wx%h' "$f")" = "${s}x${s}" ] || e2e_fail "the ${s}x${s} icon is $(identify -format '%wx%h' "$f")"
  done
  [ -z "$(find "$p" -name '*.stamp')" ] || e2e_fail "build stamps installed under $p"
  grep -qx "Exec=$2/games/chromalane" "$p/share/applications/chromalane.desktop" ||
    e2e_fail "the menu entry does not start $2/games/chromalane: $(grep ^Exec= "$p/share/applications/chromalane.desktop")"
  for f in "$p"/share/chromalane/assets/fonts/*; do
    [ -L "$f" ] || e2e_fail "$f is a copy, not a link to the font package's file"
  done
}
layout "$E2E_TMP/prefix" "$E2E_TMP/prefix"
# Installed under any prefix, the links reach the font packages' files.
for f in "$E2E_TMP"/prefix/share/chromalane/assets/fonts/*; do
  [ -f "$f" ] || e2e_fail "$f leads nowhere: $(readlink "$f")"
done

(cd "$build" && cpack -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1) ||
  { cat "$E2E_TMP/cpack.log" >&2; e2e_fail "cpack failed"; }
deb=$(find "$E2E_TMP/package" -maxdepth 1 -name 'chromalane_*.deb' | head -n 1)
[ -n "$deb" ] || e2e_fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libstdc++6 fonts-bebas-neue fonts-league-spartan; do
  case "$depends" in *"$lib"*) ;; *) e2e_fail "the package does not depend on $lib: $depends" ;; esac
done
dpkg-deb -x "$deb" "$E2E_TMP/root"
layout "$E2E_TMP/root/usr" /usr
# The font packages the package depends on, where dpkg would have put them.
ln -s /usr/share/fonts "$E2E_TMP/root/usr/share/fonts"

# The installed game, away from the build: its assets come from share/.
e2e_start_display
cd "$E2E_TMP"
e2e_start_game "$E2E_TMP/root/usr/games/chromalane" "$E2E_TMP/log"
e2e_find_window
e2e_wait_menu  # the studio splash comes first
menu=
for _ in $(seq 40); do
  sleep 0.5
  px=$(e2e_pixel_room 540 900)
  if [ "${px%%,*}" -gt 150 ]; then menu=yes; break; fi
done
[ -n "$menu" ] || { cat "$E2E_TMP/log" >&2; e2e_fail "the installed game shows no menu"; }
e2e_key Escape
e2e_wait_end "quit on Esc (installed)"
[ "$E2E_STATUS" -eq 0 ] || { cat "$E2E_TMP/log" >&2; e2e_fail "the installed game ended with status $E2E_STATUS"; }
echo "install: ok ($(basename "$deb"), Depends: $depends)"
