#!/usr/bin/env bash
# The keys in the real window, under a window manager as players have one: a
# click asks for fullscreen; F11 brings the window back, and from then on a
# click leaves it a window (the choice stored in settings.ini); Enter in the
# menu plays, with no click.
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

# The sun under the title: lit while the menu shows, gone once a game runs.
sun_shown() {
  local px r g
  px=$(e2e_window_pixel 540 900)
  r=${px%%,*}; g=${px#*,}; g=${g%%,*}
  [ "${r:-0}" -gt 150 ] && [ "${g:-0}" -gt 60 ]
}
e2e_wait_menu_in_window

e2e_click_room 540 300  # above the buttons: nothing but the fullscreen rule
e2e_expect_size 1280x1024 "after a click"
xdotool key F11
e2e_expect_size "$window_size" "after F11 in fullscreen"
# The choice is stored on the frame the window comes back, or soon after.
for _ in $(seq 30); do
  grep -q '^global.windowed=1' "$E2E_TMP/settings.ini" 2>/dev/null && break
  sleep 0.1
done
grep -q '^global.windowed=1' "$E2E_TMP/settings.ini" 2>/dev/null ||
  e2e_fail "the choice was not stored: $(cat "$E2E_TMP/settings.ini" 2>/dev/null)"
e2e_click_room 540 300
e2e_click_room 540 300
sleep 1.5  # time for a fullscreen the click might have asked for
e2e_expect_size "$window_size" "after clicks in the window F11 brought back"

# Enter plays: the title and its sun fade out with the menu.
sun_shown || e2e_fail "the menu went before Enter"
# Sent to the game's window itself, whichever window has the focus after
# the fullscreen changes.
e2e_key Return
for _ in $(seq 50); do
  sun_shown || break
  sleep 0.1
done
sun_shown && e2e_fail "Enter did not start a game"
echo "keys: ok"
