#!/usr/bin/env bash
# The roll's loop menu in the Standalone under a virtual X server with openbox, driven with xdotool: a right-click on
# the ruler over bar 3 offers the loop menu, whose "Set loop markers on bar 3" loops beats 8 to 12: the ruler's flags
# hang at both ends (accent pixels under the ruler bottom at bar 3 and bar 4) and the note area past the loop end is
# dimmed; the Scrivet saved on quit holds the pattern's loop on from 8 with its markers' end at 12, and playback wraps
# there (the pattern's loop end and the processor's loop range, 8 to 12); a relaunch shows the flags again, and its
# end flag dragged from bar 4 to beat 14 moves the loop's end: the Scrivet saved then holds the loop from 8 to 14 and
# playback wraps there.
# The state starts with one note (beat 28) and a view of beats 0 to 32 over the note area (standalone-state.py put); where the
# note area lies comes from a paint probe.
# Usage: standalone-b3-loop-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The note area from a probe in the middle of the window: sets ox, oy (the roll in the window) and gx gy gw gh
find_note_area() { probe_roll_at 700 450 || fail "the note area was not found"; }

# The window x of a beat of the view of beats 0 to 32
beat_x() { echo $((ox + gx + gw * $1 / 32)); }

# The flags: "left right top bottom" of the accent pixels hanging under the ruler bottom over beats 0 to 16 (the
# note lies at beat 28)
flags() { picture accentbox $((ox + gx)) $((oy + gy + 1)) $((gw / 2)) 12 top; }
near() { [ "$1" -ge $(($2 - 8)) ] && [ "$1" -le $(($2 + 8)) ]; }
# flags_at START END: the start flag hangs at beat START and the end flag at beat END
flags_at() {
    local found
    found=$(flags)
    [ -n "$found" ] || return 1
    read -r left right _ <<<"$found"
    near "$left" "$(beat_x "$1")" && near "$right" "$(beat_x "$2")"
}

brightness() { picture pixel "$1" "$2" | python3 -c "import sys; print(sum(map(int, sys.stdin.read().split())))"; }

saved_loop() {
    python3 "$scripts/standalone-state.py" loops "$settings" | head -n 1
}
# loop_is START END: the saved loop is on from START with the end of its markers at END
loop_is() {
    local id gh s e raw man
    read -r id gh s e raw man <<<"$(saved_loop)"
    [ "$gh" = "0" ] && [ "$man" = "1" ] && python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) == float(sys.argv[3]) and float(sys.argv[2]) == float(sys.argv[4]) else 1)" "$s" "$raw" "$1" "$2"
}
# Where playback wraps: the pattern loop end that pattern and song playback read, and the processor loop range
# (wrap start and effective end) that the block wraps in
wrap_range() {
    local id gh s e raw man
    read -r id gh s e raw man <<<"$(saved_loop)"
    echo "$e $(python3 "$scripts/standalone-state.py" attrs "$settings" loopWrapStart loopEndEffective | tr "\n" " ")"
}
# wraps_at START END: the loop of the pattern ends at END and the processor wraps from END back to START
wraps_at() {
    python3 -c "import sys; v = list(map(float, sys.argv[3:6])); s, e = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if v == [e, s, e] else 1)" "$1" "$2" $(wrap_range) 2>/dev/null
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" "1:72:28:1" || fail "the state could not be prepared"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 900
sleep 1
find_note_area
echo "note area at $((ox + gx)),$((oy + gy)) ${gw}x$gh"
dim_x=$(beat_x 20); dim_y=$((oy + gy + gh / 2))
before=$(brightness "$dim_x" "$dim_y")
# Without a loop only the placeholder flag hangs, 16 px right of the loop start
read -r left right _ <<<"$(flags)"
[ -n "${right:-}" ] && [ "$right" -le $(($(beat_x 0) + 20)) ] || fail "before any loop the flags are \"$(flags)\", not the placeholder at $(($(beat_x 0) + 16))"
echo "only the placeholder flag hangs ($left-$right)"

# Right-click the ruler over bar 3 (beat 10), just above the note area, and take the menu item
xdotool mousemove --window "$w" "$(beat_x 10)" $((oy + gy - 6)) sleep 0.3 click 3
waits 5 popup_menu_shown || fail "a right-click on the ruler opened no menu"
xdotool key Down sleep 0.2 key Return
waits 5 flags_at 8 12 || fail "no loop flags at bars 3 and 4 (flags: $(flags), bar 3 at $(beat_x 8), bar 4 at $(beat_x 12))"
echo "the loop flags hang at $(flags)"
after=$(brightness "$dim_x" "$dim_y")
[ "$after" -lt "$before" ] || fail "the note area past the loop is not dimmed ($before -> $after)"
echo "past the loop the note area dims ($before -> $after)"

quit "$w" || fail "the window did not quit cleanly"
loop_is 8 12 || fail "the saved loop is \"$(saved_loop)\", not on from 8 with its markers at 12"
echo "saved loop: $(saved_loop)"
wraps_at 8 12 || fail "playback does not wrap in the loop: pattern loop end, processor wrap start and end \"$(wrap_range)\", not 12 8 12"
echo "playback wraps from beat 12 to beat 8 (pattern end, wrap start, wrap end: $(wrap_range))"

# The loop survives a reopen: the flags show again; the end flag dragged from bar 4 to beat 14 moves the loop end
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 900
sleep 1
find_note_area
waits 5 flags_at 8 12 || fail "the reopened roll shows no flags at bars 3 and 4 (flags: $(flags))"
flag_y=$((oy + gy + 7))
xdotool mousemove --window "$w" $(($(beat_x 12) - 4)) "$flag_y" sleep 0.3 mousedown 1 sleep 0.1 \
    mousemove --window "$w" "$(beat_x 13)" "$flag_y" sleep 0.1 \
    mousemove --window "$w" $(($(beat_x 14) + 2)) "$flag_y" sleep 0.2 mouseup 1
waits 5 flags_at 8 14 || fail "the dragged end flag does not hang at beat 14 (flags: $(flags), beat 14 at $(beat_x 14))"
echo "the dragged end flag hangs at $(flags)"
sleep 0.3
quit "$w" || fail "the reopened window did not quit cleanly"
loop_is 8 14 || fail "after the flag drag the reopened roll saved the loop \"$(saved_loop)\", not from 8 to 14"
wraps_at 8 14 || fail "after the flag drag the saved wrap range is \"$(wrap_range)\", not 14 8 14"
echo "saved loop after the flag drag: $(saved_loop)"
echo "PASS"
JOURNEY
