#!/usr/bin/env bash
# Adjust Timing in the Standalone under a virtual X server with openbox, driven through its test control channel. One note on the one row
# in view (pitch 72 from beat 4, eight beats long) is clicked to select it; Ctrl+Shift+T opens the Adjust Timing
# panel, a press on its "Move to" segment switches the mode, "3.2.240" is typed into its field and Return applies.
# 1. Quit: the saved state holds the note starting at beat 9.25 (bar 3, beat 2, tick 240 in 4/4).
# 2. A new launch on the same note does the same, then Ctrl+Z: the saved state holds the note at beat 4 again.
# Where the note lies comes from the window report's roll_view line, the panel's controls from its roll_panel_area
# lines (the mode segments "mode0" Move by and "mode1" Move to), the panel open from its roll_panel_open line.
# Usage: standalone-c2-timing-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 170 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
report=
# The middle of the report's roll_panel_area adjust_timing $1, pressed
click_area() {
    local area ax ay aw ah
    area=$(sed -n "s/^roll_panel_area adjust_timing $1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$report" | head -n 1)
    [ -n "$area" ] || fail "the report places no $1 on the Adjust Timing panel: $(grep "^roll_panel" <<<"$report" | tr "\n" ";")"
    read -r ax ay aw ah <<<"$area"
    roll_press_at $((ax + aw / 2)) $((ay + ah / 2)) || fail "the $1 of the Adjust Timing panel took no press"
}

# Launches on the one note and selects it with a press on its middle (beat 8 of 4 to 12)
launch_on_note() {
    state put "$settings" 1:72:4:8 || fail "the saved state takes no note"
    control_launch "$home/standalone.log"
    roll_view || fail "the window report tells nothing of the roll's view"
    roll_press 8 72 || fail "the note took no press"
    control_wait 5 report -- "text=~^roll_selection notes=1\\b" >/dev/null || fail "the press did not select the note"
}

# Ctrl+Shift+T, the Move to segment, the typed position and Return
adjust_to_position() {
    control key key=ctrl+shift+t >/dev/null
    control_wait 10 report -- "text=~^roll_panel_open Adjust_Timing\$" "text=~^roll_panel_area adjust_timing mode1 " \
        >/dev/null || fail "Ctrl+Shift+T opened no Adjust Timing panel"
    report=$(window_report)
    click_area mode1
    control key key=ctrl+a >/dev/null
    control type text=3.2.240 >/dev/null
    control key key=Return >/dev/null
    control_wait 10 report -- "text!=" "text=~\\A(?![\\s\\S]*^roll_panel_open Adjust_Timing\$)" >/dev/null \
        || fail "Return left the Adjust Timing panel open"
}

start_of_note() { state notes "$settings" | awk "\$1 == 1 { print \$3 }"; }
# The note's start in the state the Standalone would save now
start_now() { control_text state | python3 "$scripts/standalone-state.py" notes - | awk "\$1 == 1 { print \$3 }"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"

# 1. Move to 3.2.240 and quit
launch_on_note
adjust_to_position
control_quit || fail "the window did not quit cleanly"
echo "saved notes: $(state notes "$settings" | tr "\n" ";")"
start=$(start_of_note)
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 9.25) < 1e-6 else 1)" "${start:-x}" 2>/dev/null \
    || fail "the note does not start at beat 9.25 after Move to 3.2.240: ${start:-none}"
echo "the note starts at beat 9.25"

# 2. The same again, then Ctrl+Z takes the move back
launch_on_note
adjust_to_position
moved() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 9.25) < 1e-6 else 1)" "$(start_now)" 2>/dev/null; }
waits 5 moved || fail "the second Move to did not move the note to beat 9.25: $(start_now)"
control key key=ctrl+z >/dev/null
back() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 4.0) < 1e-6 else 1)" "$(start_now)" 2>/dev/null; }
waits 5 back || true
control_quit || fail "the window did not quit cleanly after the undo"
echo "saved notes: $(state notes "$settings" | tr "\n" ";")"
start=$(start_of_note)
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 4.0) < 1e-6 else 1)" "${start:-x}" 2>/dev/null \
    || fail "Ctrl+Z does not bring the note back to beat 4: ${start:-none}"
echo "Ctrl+Z brings the note back to beat 4"
echo "PASS"
JOURNEY
