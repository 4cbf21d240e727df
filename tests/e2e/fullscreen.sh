#!/usr/bin/env bash
# Fullscreen on a desktop with a window manager, as players have: a click
# asks for fullscreen; F11 and Alt+Enter, typed as a player types them (both
# keys down and up within a frame), switch between fullscreen and the window
# at its size. The room stays letterboxed in the middle of the screen.
set -euo pipefail
game=$1
. "$(dirname "$0")/../support/e2e.sh"
e2e_trap
E2E_TMP=$(mktemp -d)
e2e_start_display 1280x1024
e2e_start_wm
e2e_start_game "$game" "$E2E_TMP/log"
e2e_find_window
window_size="${E2E_W}x${E2E_H}"

e2e_wait_menu_in_window

e2e_click_room 540 300  # above the buttons: nothing but the fullscreen rule
e2e_expect_size 1280x1024 "after a click"
# Letterboxed: black bars left and right, the room's sky in the middle.
left=$(e2e_window_pixel -20 960)
[ "$left" = "0,0,0" ] || e2e_fail "the bar beside the room is $left, not black"
e2e_click_room 540 300
e2e_expect_size 1280x1024 "after a second click (fullscreen stays)"
for keys in F11 alt+Return; do
  xdotool key "$keys"
  e2e_expect_size "$window_size" "after $keys in fullscreen"
  xdotool key "$keys"
  e2e_expect_size 1280x1024 "after $keys in the window"
done
xdotool key F11
e2e_expect_size "$window_size" "after F11 at the end"
e2e_quit_with_esc
echo "fullscreen: ok"
