#!/usr/bin/env bash
# The real game in a real window: it opens at 540 x 960 on the studio splash,
# which hands over to the menu room, which fades in from black, and Esc in the menu fades out and quits cleanly.
# Without its assets it says which file is missing and ends with status 1,
# and TERM while its message box shows ends both. On a smaller screen the
# window is smaller, so that all of it shows.
set -euo pipefail
game=$1
. "$(dirname "$0")/../support/e2e.sh"
e2e_begin "$game"
[ "$E2E_W" -eq 540 ] && [ "$E2E_H" -eq 960 ] || e2e_fail "window is ${E2E_W}x${E2E_H}, not 540x960"

# Right after opening the screen is black; about two seconds later the menu
# shows its sun (warm, bright pixels under the title). A loaded machine may
# take longer, so look again for a while before giving up.
menu=
for _ in $(seq 40); do
  sleep 0.5
  # The whole window area, from a screenshot of the screen, and the sun.
  import -window root "$E2E_TMP/shot.png"
  brightest=$(convert "$E2E_TMP/shot.png" -crop "${E2E_W}x${E2E_H}+${E2E_X}+${E2E_Y}" +repage \
    -colorspace gray -format '%[fx:int(255*maxima)]' info:)
  sun=$(e2e_pixel_room 540 900)
  if [ "$brightest" -gt 40 ] && [ "${sun%%,*}" -gt 150 ]; then
    menu=yes
    break
  fi
done
[ -n "$menu" ] || e2e_fail "no menu after 20 s: brightest grey $brightest, pixel under the title $sun"

e2e_quit_with_esc
[ -f "$E2E_TMP/settings.ini" ] || e2e_fail "Esc did not save the settings"
# Without its assets folder the game names the missing file on stderr and in
# a message box, and ends with status 1 once the box is closed.
mkdir "$E2E_TMP/bare"
cp "$game" "$E2E_TMP/bare/chromalane"
e2e_start_game "$E2E_TMP/bare/chromalane" "$E2E_TMP/bare.log"
box=$(e2e_find_other_window)
[ -n "$box" ] || e2e_fail "no message box for the missing assets"
xdotool windowfocus --sync "$box"
xdotool key Return
e2e_wait_end "end after its message box"
[ "$E2E_STATUS" -eq 1 ] || { cat "$E2E_TMP/bare.log" >&2; e2e_fail "missing assets: exit status $E2E_STATUS, not 1"; }
grep -qF "$E2E_TMP/bare/assets/sprites/spr_cursor.png" "$E2E_TMP/bare.log" ||
  { cat "$E2E_TMP/bare.log" >&2; e2e_fail "the missing file is not named"; }
# TERM sent to the game alone (as a session's end or `kill` sends it) while
# the box shows ends the game and takes the box with it.
e2e_start_game "$E2E_TMP/bare/chromalane" "$E2E_TMP/bare-term.log"
group=$E2E_GAME
box=$(e2e_find_other_window)
[ -n "$box" ] || e2e_fail "no message box for the missing assets"
kill -TERM "$E2E_GAME"
e2e_wait_end "end on TERM while its message box showed"
[ "$E2E_STATUS" -eq 143 ] || { cat "$E2E_TMP/bare-term.log" >&2; e2e_fail "TERM: exit status $E2E_STATUS, not 143"; }
for _ in $(seq 50); do
  e2e_group_alive "$group" || break
  sleep 0.1
done
! e2e_group_alive "$group" || e2e_fail "the message box outlived the game: $(ps -o pid=,args= -g "$group" | tr '\n' ' ')"
[ -z "$(e2e_shown_windows)" ] || e2e_fail "a window is left on the screen after TERM"

# On a laptop's 1366 x 768 screen the window is smaller: the room's shape, as
# tall as the screen allows with room left for a title bar, centred.
e2e_start_display 1366x768
e2e_start_game "$game" "$E2E_TMP/laptop.log"
e2e_find_window
[ $(( E2E_H - E2E_W * 16 / 9 )) -ge -1 ] && [ $(( E2E_H - E2E_W * 16 / 9 )) -le 1 ] ||
  e2e_fail "on 1366x768 the window is ${E2E_W}x${E2E_H}, not of the room's shape"
[ "$E2E_Y" -ge 24 ] && [ $(( E2E_Y + E2E_H )) -le 768 ] && [ "$E2E_H" -ge 690 ] ||
  e2e_fail "on 1366x768 the window is ${E2E_W}x${E2E_H} at y $E2E_Y: it should fit under a title bar"
[ $(( 2 * E2E_X + E2E_W - 1366 )) -ge -2 ] && [ $(( 2 * E2E_X + E2E_W - 1366 )) -le 2 ] ||
  e2e_fail "on 1366x768 the window stands at x $E2E_X, not centred"
echo "desktop window: ok"
