# Shared by the end-to-end checks: a private X server and helpers to drive the
# real game window with xdotool and look at it with ImageMagick.

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every lasting process of a check (the X server, the game) runs in a process
# group of its own, and the check ends each group whole when it exits: the
# game's message box lives in a process the game forks, and one left behind
# would go on to cover the window of the next check.
E2E_GROUPS=()

# Runs a command in the background in a new session and process group, its
# output going to the file given first; its pid, which is also the group's
# id, goes to E2E_PID. (setsid forks only when it is a group leader already,
# which a background job of a script is not.)
e2e_spawn() {
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 &
  E2E_PID=$!
  E2E_GROUPS+=("$E2E_PID")
  local pgid
  for _ in $(seq 100); do
    pgid=$(ps -o pgid= -p "$E2E_PID" 2>/dev/null | tr -d ' ') || true
    [ "$pgid" = "$E2E_PID" ] && return 0
    [ -z "$pgid" ] && return 0  # ended already; the caller finds out
    sleep 0.01
  done
  e2e_fail "$1 did not start in a process group of its own"
}

# Whether any process of the group is still running (zombies do not count).
e2e_group_alive() {
  ps -eo pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}

# Ends every group the check started: TERM first, then KILL whatever is left
# after a second (SDL turns TERM into a quit event, which a game that hangs
# never reads), and waits until none of them runs.
e2e_end_groups() {
  local g left signal
  [ ${#E2E_GROUPS[@]} -eq 0 ] && return 0
  for g in "${E2E_GROUPS[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  for signal in KILL none; do
    for _ in $(seq 20); do
      left=
      for g in "${E2E_GROUPS[@]}"; do e2e_group_alive "$g" && left="$left $g"; done
      [ -z "$left" ] && break
      sleep 0.05
    done
    [ -z "$left" ] && break
    [ "$signal" = KILL ] && for g in $left; do kill -KILL -- "-$g" 2>/dev/null || true; done
  done
  wait 2>/dev/null || true
  E2E_GROUPS=()
  [ -z "$left" ] || echo "e2e: process groups$left would not end" >&2
}

# Starts Xvfb on a free display, at the given size (1280x1024 unless told),
# and exports DISPLAY; E2E_SCREEN_W and E2E_SCREEN_H hold the size.
e2e_start_display() {
  local n size=${1:-1280x1024}
  E2E_SCREEN_W=${size%x*} E2E_SCREEN_H=${size#*x}
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      e2e_spawn /dev/null Xvfb ":${n}" -screen 0 "${size}x24" -nolisten tcp
      E2E_XVFB=$E2E_PID
      export DISPLAY=":${n}"
      for _ in $(seq 50); do
        kill -0 "$E2E_XVFB" 2>/dev/null || break
        # The server that answers must be ours: another check may have taken
        # the same number a moment earlier.
        if [ "$(tr -d ' ' <"/tmp/.X${n}-lock" 2>/dev/null)" = "$E2E_XVFB" ] && xdpyinfo >/dev/null 2>&1; then
          return 0
        fi
        sleep 0.1
      done
      kill -KILL -- "-$E2E_XVFB" 2>/dev/null || true
    fi
  done
  e2e_fail "no free X display"
}

# Starts the game in a process group of its own, with the sound off and the
# settings in the check's folder; its pid goes to E2E_GAME. Arguments: the
# game, its log file.
e2e_start_game() {
  SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null e2e_spawn "$2" "$1" --settings "$E2E_TMP"
  E2E_GAME=$E2E_PID
}

e2e_cleanup() {
  e2e_end_groups
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
  return 0
}

# Runs e2e_cleanup however the check ends, a signal included.
e2e_trap() {
  trap e2e_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# Waits for the game's window and stores its id, position and size. The
# window is found by the process that owns it (_NET_WM_PID), not by its
# title, whose encoding depends on what the machine has installed.
e2e_find_window() {
  E2E_WIN=$(timeout 20 xdotool search --sync --onlyvisible --pid "$E2E_GAME" 2>/dev/null | head -n 1) || true
  [ -n "$E2E_WIN" ] || e2e_fail "the game window did not appear"
  e2e_geometry
}

# The ids of the top-level windows on the screen (mapped, as decimal numbers).
e2e_shown_windows() {
  local w
  for w in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-fA-F]*\) .*/\1/p'); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo $((w))
  done
  return 0
}

# Waits up to 20 s for a window on the screen that is not the game's own
# and prints its id. On the check's own display that is a message box of the
# game, whichever kind SDL shows: zenity's carries zenity's pid, SDL's own
# X11 box carries neither a pid nor a class, and its title may be in an
# encoding that xdotool cannot read.
e2e_find_other_window() {
  local game w
  for _ in $(seq 200); do
    game=" $(xdotool search --pid "$E2E_GAME" 2>/dev/null | tr '\n' ' ') "
    for w in $(e2e_shown_windows); do
      case "$game" in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
    done
    sleep 0.1
  done
  return 0
}

# Reads the window's place and size again (it goes fullscreen on a click), and
# the letterbox in which the room is shown.
e2e_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
  E2E_X=$X E2E_Y=$Y E2E_W=$WIDTH E2E_H=$HEIGHT
  # Room pixels to window pixels: scale by min(W/1080, H/1920), centred.
  if [ $(( E2E_W * 1920 )) -le $(( E2E_H * 1080 )) ]; then
    E2E_SN=$E2E_W E2E_SD=1080
  else
    E2E_SN=$E2E_H E2E_SD=1920
  fi
  E2E_OX=$(( (E2E_W - 1080 * E2E_SN / E2E_SD) / 2 ))
  E2E_OY=$(( (E2E_H - 1920 * E2E_SN / E2E_SD) / 2 ))
}

# Clicks at a point given in room pixels.
e2e_click_room() {
  local wx=$(( E2E_OX + $1 * E2E_SN / E2E_SD )) wy=$(( E2E_OY + $2 * E2E_SN / E2E_SD ))
  xdotool mousemove --window "$E2E_WIN" "$wx" "$wy" click 1
}

e2e_key() {
  xdotool key --window "$E2E_WIN" "$@"
}

# Prints the colour of a room pixel of the window as "r,g,b" (0-255).
e2e_pixel_room() {
  local wx=$(( E2E_X + E2E_OX + $1 * E2E_SN / E2E_SD ))
  local wy=$(( E2E_Y + E2E_OY + $2 * E2E_SN / E2E_SD ))
  import -window root -crop "1x1+${wx}+${wy}" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1,\2,\3/p' | head -n 1 |
    awk -F, '{printf "%d,%d,%d\n", $1, $2, $3}'
}

# Waits out the studio splash the game opens on (about 3.6 s), up to 30 s:
# until the menu's top row of controls lights up, where the splash is dark.
# (Skipping it with a held click would also ask for fullscreen on release.)
e2e_wait_menu() {
  local top wx wy ww wh
  wx=$(( E2E_X + E2E_OX )) wy=$(( E2E_Y + E2E_OY + 40 * E2E_SN / E2E_SD ))
  ww=$(( 1080 * E2E_SN / E2E_SD )) wh=$(( 64 * E2E_SN / E2E_SD ))
  for _ in $(seq 150); do
    top=$(import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage -colorspace gray \
      -format '%[fx:int(255*maxima)]' info: 2>/dev/null) || top=0
    [ "${top:-0}" -gt 80 ] && return 0
    sleep 0.2
  done
  e2e_fail "the menu did not follow the splash within 30 s"
}

# Waits up to SECONDS (default 5) for the game to end and leaves its exit
# status in E2E_STATUS; fails with "the game did not WHAT" if it goes on.
e2e_wait_end() {
  local what=$1 tenths=$(( ${2:-5} * 10 ))
  for _ in $(seq "$tenths"); do
    kill -0 "$E2E_GAME" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$E2E_GAME" 2>/dev/null; then e2e_fail "the game did not $what"; fi
  wait "$E2E_GAME" && E2E_STATUS=0 || E2E_STATUS=$?
  E2E_GAME=
}

# Presses Esc in the menu and expects the game to fade out and end with
# status 0 within 5 s.
e2e_quit_with_esc() {
  e2e_key Escape
  e2e_wait_end "quit after Esc"
  [ "$E2E_STATUS" -eq 0 ] || { cat "$E2E_TMP/log" >&2; e2e_fail "exit status $E2E_STATUS"; }
}

# The start every check shares: strict mode is the caller's; this takes the
# game's path, sets up the cleanup and a scratch folder (E2E_TMP), starts a
# private X server and the game on it, waits for the game's window and then
# for the menu after the splash.
e2e_begin() {
  E2E_GAME_PATH=$1
  e2e_trap
  E2E_TMP=$(mktemp -d)
  e2e_start_display
  e2e_start_game "$E2E_GAME_PATH" "$E2E_TMP/log"
  e2e_find_window
  e2e_wait_menu
}

# Starts a window manager (openbox) on the display, as players have one, and
# waits until it says it runs.
e2e_start_wm() {
  e2e_spawn "$E2E_TMP/wm.log" openbox
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  e2e_fail "the window manager did not start"
}

# A room pixel as "r,g,b", read from the window's own picture: under a window
# manager its frame moves the window on the screen by more than the window's
# position says.
e2e_window_pixel() {
  local x=$(( E2E_OX + $1 * E2E_SN / E2E_SD )) y=$(( E2E_OY + $2 * E2E_SN / E2E_SD ))
  import -window "$E2E_WIN" -crop "1x1+${x}+${y}" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1,\2,\3/p' | head -n 1 |
    awk -F, '{printf "%d,%d,%d\n", $1, $2, $3}'
}

# Waits up to 30 s for the menu, once its top row of controls lights up in
# the window's own picture (the splash is dark there), then for its fade-in.
e2e_wait_menu_in_window() {
  local top=0
  for _ in $(seq 150); do
    top=$(import -window "$E2E_WIN" -crop "$(( 1080 * E2E_SN / E2E_SD ))x$(( 64 * E2E_SN / E2E_SD ))+${E2E_OX}+$(( E2E_OY + 40 * E2E_SN / E2E_SD ))" \
      +repage -colorspace gray -format '%[fx:int(255*maxima)]' info: 2>/dev/null) || top=0
    [ "${top:-0}" -gt 80 ] && break
    sleep 0.2
  done
  [ "${top:-0}" -gt 80 ] || e2e_fail "no menu after 30 s"
  sleep 1  # faded in
}

# Waits up to 5 s for the window to take the size $1; fails saying $2.
e2e_expect_size() {
  for _ in $(seq 50); do
    e2e_geometry
    [ "${E2E_W}x${E2E_H}" = "$1" ] && return 0
    sleep 0.1
  done
  cat "$E2E_TMP/log" >&2
  e2e_fail "$2: the window is ${E2E_W}x${E2E_H}, not $1"
}
