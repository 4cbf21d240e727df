#!/usr/bin/env bash
# The real game in a real window: it opens at 540 x 960 on the menu room,
# which fades in from black, and Esc in the menu fades out and quits cleanly.
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
trap e2e_cleanup EXIT

E2E_TMP=$(mktemp -d)
e2e_start_display
SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$game" --settings "$E2E_TMP" >"$E2E_TMP/log" 2>&1 &
E2E_GAME=$!
e2e_find_window
[ "$E2E_W" -eq 540 ] && [ "$E2E_H" -eq 960 ] || e2e_fail "window is ${E2E_W}x${E2E_H}, not 540x960"

# Right after opening the screen is black; a few seconds later the menu shows
# its sun (warm, bright pixels under the title).
sleep 3
sun=$(e2e_pixel_room 540 900)
r=${sun%%,*}
[ "$r" -gt 150 ] || e2e_fail "no menu: pixel under the title is $sun"

e2e_key Escape
for _ in $(seq 50); do
  kill -0 "$E2E_GAME" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$E2E_GAME" 2>/dev/null; then e2e_fail "the game did not quit after Esc"; fi
wait "$E2E_GAME" && status=0 || status=$?
E2E_GAME=
[ "$status" -eq 0 ] || { cat "$E2E_TMP/log" >&2; e2e_fail "exit status $status"; }
[ -f "$E2E_TMP/settings.ini" ] || e2e_fail "Esc did not save the settings"
echo "desktop window: ok"
