#!/usr/bin/env bash
# Adjust Timing in the Standalone under a virtual X server with openbox, driven with xdotool. One note on the one row
# in view (pitch 72 from beat 4, eight beats long) is clicked to select it; Ctrl+Shift+T opens the Adjust Timing
# panel, a press on its "Move to" segment switches the mode, "3.2.240" is typed into its field and Return applies.
# 1. Quit: the saved state holds the note starting at beat 9.25 (bar 3, beat 2, tick 240 in 4/4).
# 2. A new launch on the same note does the same, then Ctrl+Z: the saved state holds the note at beat 4 again.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click); the panel lies where the roll places it.
# Usage: standalone-c2-timing-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 170 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# Launches on the one note, finds the roll and selects the note with a click
launch_on_note() {
    state put "$settings" 1:72:4:8 || fail "the saved state takes no note"
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1000 650
    sleep 1
    probe_roll_at 500 330 || fail "no roll geometry"
    # The note spans beats 4 to 12 of the 32 in view: its middle lies at a quarter of the note area
    nx=$((ox + gx + gw / 4)); ny=$((oy + gy + gh / 2))
    xdotool mousemove --window "$w" "$nx" "$ny" sleep 0.3 click 1 sleep 0.5
}

# Ctrl+Shift+T, the Move to segment, the typed position and Return
adjust_to_position() {
    xdotool key --delay 150 ctrl+shift+t
    sleep 0.8
    # The panel: 440 wide (the roll less 40 when narrower), 333 high for notes, centred across the roll, its top 60
    # down (less on a short roll); its mode row 50 below its top, Move to the right half of the content
    local pw ph px0 py0 mx my
    pw=$(( rw - 40 < 440 ? rw - 40 : 440 ))
    ph=333
    px0=$(( (rw - pw) / 2 ))
    py0=$(( rh - ph - 8 ))
    [ "$py0" -lt 8 ] && py0=8
    [ "$py0" -gt 60 ] && py0=60
    mx=$(( ox + px0 + 18 + (pw - 36) * 3 / 4 )); my=$(( oy + py0 + 63 ))
    echo "Move to at $mx,$my"
    xdotool mousemove --window "$w" "$mx" "$my" sleep 0.3 click 1 sleep 0.6
    xdotool key --delay 100 ctrl+a
    xdotool type --delay 80 "3.2.240"
    sleep 0.4
    xdotool key Return
    sleep 0.8
}

start_of_note() { state notes "$settings" | awk "\$1 == 1 { print \$3 }"; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"

# 1. Move to 3.2.240 and quit
launch_on_note
adjust_to_position
quit "$w" || fail "the window did not quit cleanly"
echo "saved notes: $(state notes "$settings" | tr "\n" ";")"
start=$(start_of_note)
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 9.25) < 1e-6 else 1)" "${start:-x}" 2>/dev/null \
    || fail "the note does not start at beat 9.25 after Move to 3.2.240: ${start:-none}"
echo "the note starts at beat 9.25"

# 2. The same again, then Ctrl+Z takes the move back
launch_on_note
adjust_to_position
xdotool key --delay 150 ctrl+z
sleep 0.8
quit "$w" || fail "the window did not quit cleanly after the undo"
echo "saved notes: $(state notes "$settings" | tr "\n" ";")"
start=$(start_of_note)
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 4.0) < 1e-6 else 1)" "${start:-x}" 2>/dev/null \
    || fail "Ctrl+Z does not bring the note back to beat 4: ${start:-none}"
echo "Ctrl+Z brings the note back to beat 4"
echo "PASS"
JOURNEY
