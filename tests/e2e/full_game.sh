#!/usr/bin/env bash
# A whole game in the real window: click PLAY, play with the keys until every
# life is lost, continue from the tally with Space, and find the menu back and
# the last score written to settings.ini.
set -euo pipefail
game=$1
. "$(dirname "$0")/../support/e2e.sh"
e2e_begin "$game"
sleep 2.5  # the menu is built after 30 frames and fades in

menu_shown() {
  local px r g
  px=$(e2e_pixel_room 540 900)  # the sun under the title
  r=${px%%,*}; g=${px#*,}; g=${g%%,*}
  [ "$r" -gt 150 ] && [ "$g" -gt 60 ]
}
menu_shown || e2e_fail "menu not shown before playing"

e2e_click_room 540 1420  # PLAY
sleep 0.5
# The click also asked for fullscreen. Without a window manager nothing acts
# on that (the game then only believes itself fullscreen), so do what one
# would: the window takes the whole screen.
xdotool windowsize "$E2E_WIN" "$E2E_SCREEN_W" "$E2E_SCREEN_H" windowmove "$E2E_WIN" 0 0
sleep 0.3
e2e_geometry
import -window root "$E2E_TMP/after-play.png"

# The menu's top row is back (its music toggle lit; during play and at the
# tally it is gone, and the running score does not reach it).
top_row_back() {
  local wx=$(( E2E_X + E2E_OX + 200 * E2E_SN / E2E_SD )) wy=$(( E2E_Y + E2E_OY + 40 * E2E_SN / E2E_SD ))
  local ww=$(( 70 * E2E_SN / E2E_SD )) wh=$(( 64 * E2E_SN / E2E_SD )) top
  top=$(import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage -colorspace gray \
    -format '%[fx:int(255*maxima)]' info: 2>/dev/null) || top=0
  [ "${top:-0}" -gt 80 ]
}

# Fire the three colours in turn while the game runs; misses cost lives, and
# once the tally's prompt is up, Space continues. Space before the prompt is
# ignored by the game; in the menu it plays, so after each Space the check
# looks for the menu coming back (it does 0.75 s after the continue) and
# presses nothing more once it has.
sleep 2
back=0
for i in $(seq 1 240); do
  case $((i % 4)) in
    0) e2e_key a ;;
    1) e2e_key s ;;
    2) e2e_key d ;;
    3) e2e_key space ;;
  esac
  sleep 0.25
  if [ $((i % 4)) -eq 3 ] && [ "$i" -gt 40 ]; then
    for _ in $(seq 8); do
      top_row_back && { back=1; break; }
      sleep 0.2
    done
    # The title and its sun fade in after the top row. A bright star of the
    # tally's sky passing where the toggle would be is no menu: then the
    # title does not come, and the check goes on.
    if [ "$back" -eq 1 ]; then
      for _ in $(seq 30); do
        menu_shown && break
        sleep 0.2
      done
      menu_shown && break
      back=0
    fi
  fi
done
import -window root "$E2E_TMP/end.png"
[ "$back" -eq 1 ] || { cp "$E2E_TMP/end.png" /tmp/chromalane-e2e-end.png; e2e_fail "the menu did not come back (screen in /tmp/chromalane-e2e-end.png)"; }

settings="$E2E_TMP/settings.ini"
[ -f "$settings" ] || e2e_fail "no settings.ini written"
grep -q '^global.gamescore=[0-9]' "$settings" || e2e_fail "last score not written: $(cat "$settings")"
grep -q '^global.sbuy1=1' "$settings" || e2e_fail "settings incomplete: $(cat "$settings")"
echo "full game: ok ($(grep '^global.gamescore=' "$settings"))"
