#!/usr/bin/env bash
# The song's end in the Standalone under a virtual X server with openbox, driven with xdotool: the loop menu's "Set
# loop markers on bar 3" bounds the song at beat 12 with an explicit end; with the Brush (key B) a right press on the
# end flag makes the song endless: the Scrivet saved on quit holds the pattern's loop ghosted ("gh" 1) with its
# explicit end kept at 12, and the processor's loop range is endless (999999). A relaunch drags the faded end flag
# from beat 12 to beat 14: the end is explicit at 14 and the song bounded again ("gh" 0), and playback wraps there.
# The state starts with one note (beat 28) and a view of beats 0 to 32 over the note area (standalone-state.py put);
# where the note area lies comes from a paint probe.
# Usage: standalone-song-end-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

find_note_area() { probe_roll_at 700 450 || fail "the note area was not found"; }

# The window x of a beat of the view of beats 0 to 32
beat_x() { echo $((ox + gx + gw * $1 / 32)); }

# The accent pixels hanging under the ruler bottom over beats 0 to 16: "left right top bottom"
flags() { picture accentbox $((ox + gx)) $((oy + gy + 1)) $((gw / 2)) 12 top; }
near() { [ "$1" -ge $(($2 - 8)) ] && [ "$1" -le $(($2 + 8)) ]; }
flags_at() {
    local found
    found=$(flags)
    [ -n "$found" ] || return 1
    read -r left right _ <<<"$found"
    near "$left" "$(beat_x "$1")" && near "$right" "$(beat_x "$2")"
}

saved_loop() { python3 "$scripts/standalone-state.py" loops "$settings" | head -n 1; }
# song_is GHOSTED END: the saved pattern loop is ghosted (1: endless) or not (0), with its explicit end at END
song_is() {
    local id gh s e raw man
    read -r id gh s e raw man <<<"$(saved_loop)"
    [ "$gh" = "$1" ] && [ "$man" = "1" ] && python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) == float(sys.argv[2]) else 1)" "$raw" "$2"
}
wrap_end() { python3 "$scripts/standalone-state.py" attrs "$settings" loopEndEffective | head -n 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" "1:72:28:1" || fail "the state could not be prepared"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 900
sleep 1
find_note_area
echo "note area at $((ox + gx)),$((oy + gy)) ${gw}x$gh"

# The loop menu bounds the song: markers on bar 3, the end explicit at beat 12
xdotool mousemove --window "$w" "$(beat_x 10)" $((oy + gy - 6)) sleep 0.3 click 3
waits 5 popup_menu_shown || fail "a right-click on the ruler opened no menu"
xdotool key Down sleep 0.2 key Return
waits 5 flags_at 8 12 || fail "no loop flags at bars 3 and 4 (flags: $(flags))"
echo "the song ends at beat 12: flags $(flags)"

# The Brush, then a right press on the end flag: the song becomes endless
xdotool mousemove --window "$w" "$(beat_x 20)" $((oy + gy + gh / 2)) sleep 0.3
xdotool key --delay 200 b
flag_y=$((oy + gy + 7))
xdotool mousemove --window "$w" $(($(beat_x 12) - 4)) "$flag_y" sleep 0.3 click 3
sleep 0.5
popup_menu_shown && fail "the right press on the song end opened a menu instead of flipping the song"
quit "$w" || fail "the window did not quit cleanly"
song_is 1 12 || fail "after the right press the saved loop is \"$(saved_loop)\", not endless with its end kept at 12"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) == 999999.0 else 1)" "$(wrap_end)" || fail "the endless song's processor loop end is \"$(wrap_end)\", not 999999"
echo "saved endless song: $(saved_loop), loop end $(wrap_end)"

# A relaunch: the faded end flag dragged from beat 12 to beat 14 bounds the song there
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 900
sleep 1
find_note_area
flag_y=$((oy + gy + 7))
xdotool mousemove --window "$w" $(($(beat_x 12) - 4)) "$flag_y" sleep 0.3 mousedown 1 sleep 0.1 \
    mousemove --window "$w" "$(beat_x 13)" "$flag_y" sleep 0.1 \
    mousemove --window "$w" $(($(beat_x 14) + 2)) "$flag_y" sleep 0.2 mouseup 1
waits 5 flags_at 8 14 || fail "the dragged end flag does not hang at beat 14 (flags: $(flags), beat 14 at $(beat_x 14))"
sleep 0.3
quit "$w" || fail "the reopened window did not quit cleanly"
song_is 0 14 || fail "after the drag the saved loop is \"$(saved_loop)\", not bounded with its end at 14"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) == 14.0 else 1)" "$(wrap_end)" \
    || fail "after the drag the processor's loop end is \"$(wrap_end)\", not 14"
echo "saved bounded song: $(saved_loop), loop end $(wrap_end)"
echo "PASS"
JOURNEY
