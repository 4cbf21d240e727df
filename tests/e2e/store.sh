#!/usr/bin/env bash
# The skin store in the real window: with glintras in a prepared settings
# file, click the counter in the menu's top row, turn the carousel once to
# the right and buy skin 2, then quit with Esc and find the purchase in
# settings.ini.
set -euo pipefail
game=$1
. "$(dirname "$0")/../support/e2e.sh"
e2e_trap
E2E_TMP=$(mktemp -d)
printf '[mydata]\nglobal.glintras=7\n' >"$E2E_TMP/settings.ini"
e2e_start_display
e2e_start_game "$game" "$E2E_TMP/log"
e2e_find_window
e2e_wait_menu
sleep 1  # the top row fades in

e2e_click_room 684 72  # the glintra counter
sleep 0.3
# The click also asked for fullscreen; do what a window manager would.
xdotool windowsize "$E2E_WIN" "$E2E_SCREEN_W" "$E2E_SCREEN_H" windowmove "$E2E_WIN" 0 0
sleep 0.3
e2e_geometry
sleep 2  # the store page slides in
import -window root "$E2E_TMP/store.png"
e2e_click_room 940 1500  # the right arrow: skin 2, for 3 glintras
sleep 0.5
e2e_click_room 540 1420  # the buy button's caption
sleep 0.5
grep -q '^global.sbuy2=1' "$E2E_TMP/settings.ini" ||
  { cp "$E2E_TMP/store.png" /tmp/chromalane-e2e-store.png
    e2e_fail "skin 2 not bought (screen in /tmp/chromalane-e2e-store.png): $(cat "$E2E_TMP/settings.ini")"; }

e2e_quit_with_esc
settings="$E2E_TMP/settings.ini"
grep -q '^global.sbuy2=1' "$settings" || e2e_fail "the purchase is not in settings.ini: $(cat "$settings")"
grep -q '^global.glintras=4' "$settings" || e2e_fail "the price was not paid: $(cat "$settings")"
echo "store: ok"
