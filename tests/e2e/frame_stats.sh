#!/usr/bin/env bash
# The window's frame loop with --stats: on exit it prints the figures of the
# whole run, and it draws a frame only when the logic made a new one (no
# frame drawn twice, never more frames presented than logic frames run).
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
echo "frame stats: ok"
