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
# The menu, once its top row of controls lights up (the splash is dark
# there; its own colours could pass for the sun).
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
xdotool key F11
expect_size "$window_size" "after F11 in fullscreen"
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
expect_size "$window_size" "after clicks in the window F11 brought back"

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
