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

# The menu, once its top row of controls lights up (the splash is dark
# there), seen in the window's own picture.
for _ in $(seq 150); do
  top=$(import -window "$E2E_WIN" -crop "$(( 1080 * E2E_SN / E2E_SD ))x$(( 64 * E2E_SN / E2E_SD ))+${E2E_OX}+$(( E2E_OY + 40 * E2E_SN / E2E_SD ))" \
    +repage -colorspace gray -format '%[fx:int(255*maxima)]' info: 2>/dev/null) || top=0
  [ "${top:-0}" -gt 80 ] && break
  sleep 0.2
done
[ "${top:-0}" -gt 80 ] || e2e_fail "no menu after 30 s"
sleep 1  # faded in

# Waits up to 5 s for the window to take the size given.
expect_size() {
  for _ in $(seq 50); do
    e2e_geometry
    [ "${E2E_W}x${E2E_H}" = "$1" ] && return 0
    sleep 0.1
  done
  cat "$E2E_TMP/log" >&2
  e2e_fail "$2: the window is ${E2E_W}x${E2E_H}, not $1"
}

e2e_click_room 540 300  # above the buttons: nothing but the fullscreen rule
expect_size 1280x1024 "after a click"
# Letterboxed: black bars left and right, the room's sky in the middle.
left=$(e2e_window_pixel -20 960)
[ "$left" = "0,0,0" ] || e2e_fail "the bar beside the room is $left, not black"
e2e_click_room 540 300
expect_size 1280x1024 "after a second click (fullscreen stays)"
for keys in F11 alt+Return; do
  xdotool key "$keys"
  expect_size "$window_size" "after $keys in fullscreen"
  xdotool key "$keys"
  expect_size 1280x1024 "after $keys in the window"
done
xdotool key F11
expect_size "$window_size" "after F11 at the end"
e2e_quit_with_esc
echo "fullscreen: ok"
