#!/usr/bin/env bash
# The Windows build (dist/windows, made by scripts/windows-build) under Wine:
# the menu shows and its music is heard (SDL's audio on its "disk" driver,
# which writes the mix to a file: this machine has no sound card for Wine to
# play on), Print Screen saves a screenshot through the save dialog,
# a click on PLAY starts a game on the lane, keys pause it,
# leave it and quit, the exit is clean and settings.ini is in the per-user
# folder of Windows (%APPDATA%\LanternWorks\ChromaLane). Skipped (status 77)
# only where Wine cannot start. CL_SHOTS=DIR keeps the screenshots there.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$root/dist/windows
. "$root/tests/support/e2e.sh"
[ -f "$dist/chromalane.exe" ] || e2e_fail "no $dist/chromalane.exe: scripts/windows-build makes it (make test runs it)"
if ! command -v wine >/dev/null || ! wine --version >/dev/null 2>&1; then
  echo "SKIP: Wine is not installed or cannot start here"
  exit 77
fi

E2E_TMP=$(mktemp -d)
# A fresh Wine prefix, without the .NET and browser add-ons it would offer.
export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix's server writes into it until it has stopped: stop it before
# the scratch folder goes.
wine_cleanup() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
    timeout 20 wineserver -w 2>/dev/null || true
  fi
  e2e_cleanup
}
trap wine_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
e2e_start_display
e2e_spawn "$E2E_TMP/wineboot.log" wineboot -i
boot=$E2E_PID
for _ in $(seq 1200); do e2e_group_alive "$boot" || break; sleep 0.1; done
if ! wait "$boot" || [ ! -d "$WINEPREFIX/drive_c/users" ]; then
  cat "$E2E_TMP/wineboot.log" >&2
  echo "SKIP: Wine cannot start here (wineboot failed)"
  exit 77
fi
prefs=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Roaming' | head -n 1)
[ -n "$prefs" ] || e2e_fail "no AppData\\Roaming in the Wine prefix"
settings="$prefs/LanternWorks/ChromaLane/settings.ini"

# Started in the scratch folder, which the save dialog then opens in.
cd "$E2E_TMP"
# The mix as SDL's disk driver writes it: float stereo at the 48 kHz the game asks for.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw
e2e_spawn "$E2E_TMP/log" wine "$dist/chromalane.exe"
E2E_GAME=$E2E_PID
# Wine's windows carry the program's name as their class.
E2E_WIN=$(timeout 60 xdotool search --sync --onlyvisible --classname chromalane.exe 2>/dev/null | head -n 1) || true
[ -n "$E2E_WIN" ] || { cat "$E2E_TMP/log" >&2; e2e_fail "the game window did not appear under Wine"; }
e2e_geometry

sun_lit() {
  local px=$(e2e_pixel_room 540 900) r g
  r=${px%%,*}; g=${px#*,}; g=${g%%,*}
  [ "$r" -gt 150 ] && [ "$g" -gt 60 ]
}
shot() {
  import -window root "$E2E_TMP/$1.png"
  if [ -n "${CL_SHOTS:-}" ]; then
    mkdir -p "$CL_SHOTS"
    convert "$E2E_TMP/$1.png" -crop "${E2E_W}x${E2E_H}+${E2E_X}+${E2E_Y}" +repage "$CL_SHOTS/$1.png"
  fi
}

e2e_wait_menu  # the studio splash comes first
menu=
for _ in $(seq 60); do
  sleep 0.5
  if sun_lit; then menu=yes; break; fi
done
[ -n "$menu" ] || { shot menu; e2e_fail "no menu drawn after 30 s: pixel under the title $(e2e_pixel_room 540 900)"; }
sleep 1
shot windows-menu
lit=$(convert "$E2E_TMP/windows-menu.png" -crop "${E2E_W}x${E2E_H}+${E2E_X}+${E2E_Y}" +repage \
  -colorspace gray -threshold 20% -format '%[fx:int(100*mean)]' info:)
[ "$lit" -ge 3 ] || e2e_fail "the menu is nearly black: ${lit}% of its pixels lit"

# The menu's music, mixed by the game: seconds of it, heard, under full scale.
raw=$E2E_TMP/audio.raw
[ -s "$raw" ] || e2e_fail "the game wrote no sound through SDL's disk driver: $(cat "$E2E_TMP/log")"
grep -q "no sound" "$E2E_TMP/log" && e2e_fail "the game has no sound: $(cat "$E2E_TMP/log")"
sound_seconds=$(( $(stat -c %s "$raw") / (48000 * 8) ))
[ "$sound_seconds" -ge 1 ] || e2e_fail "only $(stat -c %s "$raw") bytes of sound after the menu showed"
sound_stats=$(sox -t f32 -r 48000 -c 2 "$raw" -n stats 2>&1)
sound_rms=$(awk '/^RMS lev dB/ {print $4}' <<<"$sound_stats")
sound_peak=$(awk '/^Pk lev dB/ {print $4}' <<<"$sound_stats")
awk -v r="$sound_rms" -v p="$sound_peak" 'BEGIN { exit !(r > -50 && p < -0.5) }' ||
  e2e_fail "the menu's sound is off: RMS $sound_rms dB, peak $sound_peak dB"

# Print Screen asks where to save through the Windows save dialog (a second
# window of the program), which opens in the working folder.
e2e_key Print 2>/dev/null
dialog=
for _ in $(seq 100); do
  for w in $(xdotool search --onlyvisible --classname chromalane.exe 2>/dev/null); do
    [ "$w" != "$E2E_WIN" ] && dialog=$w
  done
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || e2e_fail "Print Screen showed no save dialog"
sleep 1
xdotool key --window "$dialog" ctrl+a 2>/dev/null
xdotool type --window "$dialog" --delay 20 shot.png 2>/dev/null
xdotool key --window "$dialog" Return 2>/dev/null
for _ in $(seq 100); do [ -s "$E2E_TMP/shot.png" ] && break; sleep 0.1; done
[ -s "$E2E_TMP/shot.png" ] || { shot dialog; e2e_fail "the save dialog saved no screenshot as shot.png"; }
[ "$(identify -format '%w' "$E2E_TMP/shot.png")" -gt 0 ] || e2e_fail "the screenshot is no PNG"
sleep 0.5

e2e_click_room 540 1420  # PLAY (and the click asks for fullscreen)
sleep 0.5
e2e_geometry
# The menu fades out and the lane takes its place.
lane=
for _ in $(seq 40); do
  sleep 0.25
  if ! sun_lit; then lane=yes; break; fi
done
[ -n "$lane" ] || { shot stuck; e2e_fail "PLAY did not leave the menu"; }
for k in s d a; do e2e_key "$k" 2>/dev/null; sleep 0.6; done
shot windows-lane
kill -0 "$E2E_GAME" 2>/dev/null || e2e_fail "the game ended while playing: $(cat "$E2E_TMP/log")"

# Esc pauses; again (after three seconds of pause) it leaves the game; in
# the menu it quits.
e2e_key Escape 2>/dev/null
sleep 3.5
e2e_key Escape 2>/dev/null
menu=
for _ in $(seq 40); do
  sleep 0.25
  if sun_lit; then menu=yes; break; fi
done
[ -n "$menu" ] || { shot stuck; e2e_fail "Esc twice did not go back to the menu"; }
sleep 1
e2e_key Escape 2>/dev/null
e2e_wait_end "quit on Esc in the menu" 10
[ "$E2E_STATUS" -eq 0 ] || { cat "$E2E_TMP/log" >&2; e2e_fail "exit status $E2E_STATUS under Wine"; }
[ -f "$settings" ] || e2e_fail "no settings.ini in the per-user folder ($(find "$prefs" -name settings.ini))"
grep -q '^global\.' "$settings" || e2e_fail "settings.ini holds no settings: $(cat "$settings")"
grep -q '^global\.scr_num=1' "$settings" || e2e_fail "the screenshot was not counted: $(grep scr_num "$settings")"
echo "windows smoke: ok (menu ${lit}% lit, ${sound_seconds} s of sound at RMS $sound_rms dB, peak $sound_peak dB, settings in AppData\\Roaming\\LanternWorks\\ChromaLane)"
