# Shared by the end-to-end checks: a private X server and helpers to drive the
# real game window with xdotool and look at it with ImageMagick.

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display and exports DISPLAY; stops it on exit.
e2e_start_display() {
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      E2E_XVFB=$!
      export DISPLAY=":${n}"
      for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
      done
      kill "$E2E_XVFB" 2>/dev/null
    fi
  done
  e2e_fail "no free X display"
}

e2e_cleanup() {
  [ -n "${E2E_GAME:-}" ] && kill "$E2E_GAME" 2>/dev/null
  [ -n "${E2E_XVFB:-}" ] && kill "$E2E_XVFB" 2>/dev/null
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
  return 0
}

# Waits for the game's window and stores its id, position and size.
e2e_find_window() {
  E2E_WIN=$(timeout 20 xdotool search --sync --onlyvisible --name "Chroma Lane" | head -n 1)
  [ -n "$E2E_WIN" ] || e2e_fail "the game window did not appear"
  e2e_geometry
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
