#!/usr/bin/env bash
# The window's frame loop with --stats: on exit it prints the figures of the
# whole run, and it draws a frame only when the logic made a new one (no
# frame drawn twice, never more frames presented than logic frames run).
# Then --demo-wave: the automatic player plays on from a later wave in the
# window, and nothing of it is saved.
set -euo pipefail
game=$1
. "$(dirname "$0")/../support/e2e.sh"
e2e_trap
E2E_TMP=$(mktemp -d)
e2e_start_display
SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null e2e_spawn "$E2E_TMP/log" "$game" --settings "$E2E_TMP" --stats
E2E_GAME=$E2E_PID
e2e_find_window
e2e_wait_menu
sleep 1
e2e_quit_with_esc
line=$(grep -o 'stats whole run.*' "$E2E_TMP/log") || { cat "$E2E_TMP/log" >&2; e2e_fail "no statistics on exit"; }
echo "$line"
figure() { sed -n "s/.* $1 \([0-9]*\).*/\1/p" <<<"$line"; }
for part in logic draw present; do
  grep -Eq "$part ms median [0-9.]+ p99 [0-9.]+ max [0-9.]+" <<<"$line" || e2e_fail "no $part times in: $line"
done
presented=$(figure presented) logic=$(figure logic) repeated=$(figure repeated)
[ "$repeated" -eq 0 ] || e2e_fail "$repeated frames drawn again with nothing new"
[ "$presented" -gt 60 ] || e2e_fail "only $presented frames presented"
[ "$presented" -le "$logic" ] || e2e_fail "$presented frames presented for $logic logic frames"
[ -f "$E2E_TMP/settings.ini" ] || e2e_fail "the game saved no settings.ini (the demo's check below needs one)"

demo=$E2E_TMP/demo
mkdir "$demo"
SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null e2e_spawn "$E2E_TMP/demo.log" "$game" --settings "$demo" --stats --demo-wave 5
E2E_GAME=$E2E_PID
e2e_find_window
sleep 6  # the player loses no life to speak of there: still playing
kill -0 "$E2E_GAME" 2>/dev/null || { cat "$E2E_TMP/demo.log" >&2; e2e_fail "the demo ended by itself"; }
kill -TERM "$E2E_GAME"
e2e_wait_end "end on TERM"
[ "$E2E_STATUS" -eq 0 ] || { cat "$E2E_TMP/demo.log" >&2; e2e_fail "demo exit status $E2E_STATUS"; }
grep -q 'stats whole run' "$E2E_TMP/demo.log" || e2e_fail "no statistics from the demo"
end=$(grep -o 'demo ended in wave .*' "$E2E_TMP/demo.log") || e2e_fail "the demo did not say where it ended"
echo "$end"
wave=$(sed -n 's/demo ended in wave \([0-9]*\),.*/\1/p' <<<"$end")
[ "${wave:-0}" -ge 5 ] || e2e_fail "the demo did not play from wave 5: $end"
grep -q 'game over 0$' <<<"$end" || e2e_fail "the automatic player lost the demo: $end"
[ -z "$(ls -A "$demo")" ] || e2e_fail "the demo saved files: $(ls -A "$demo")"
echo "frame stats: ok"
