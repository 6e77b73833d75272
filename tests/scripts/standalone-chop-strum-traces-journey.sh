#!/usr/bin/env bash
# Chop and Strum leave nothing behind but what they were asked for, in the Standalone under a virtual X server with
# openbox, driven through its test control channel (the windows' buttons and the notes from the window report). The
# state holds a chord of three notes (60, 64, 67 at beat 1, two beats long, no pitch points), all selected with Ctrl+A.
#  1. Ctrl+G opens Strum; a press on its amount slider previews a strum; Cancel puts the chord back, and a
#     Ctrl+Z after it changes nothing (the preview took no undo step).
#  2. Ctrl+K opens Chop; CANCEL leaves the notes as they were (no pitch points, no chop).
#  3. Ctrl+K again; BAKE cuts the notes into pieces; one Ctrl+Z gives the three notes back as they were.
# Usage: standalone-chop-strum-traces-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 200 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

chord="roll_note 1 60 1.0000 2.0000 points=0 chop=0 
roll_note 2 64 1.0000 2.0000 points=0 chop=0 
roll_note 3 67 1.0000 2.0000 points=0 chop=0 "
notes() { window_report | grep "^roll_note " | sed "s/ group=.*//"; }
is_chord() { [ "$(notes | tr "\n" "|")" = "$(echo "$chord" | sed "s/ $//" | tr "\n" "|")" ]; }
not_chord() { ! is_chord; }
window_open() { window_report | grep -q "^roll_tool_window $1 "; }
window_gone() { ! window_open "$1"; }
key() { control key key="$1" >/dev/null; }
# Presses the button labelled $2 of the tool window $1, as the report places it
press_button() {
    local at
    at=$(window_report | sed -n "s/^roll_tool_window_button $1 at \([0-9,]* [0-9x]*\) $2$/\1/p" | head -n 1)
    [ -n "$at" ] || fail "the $1 window shows no $2 button: $(window_report | grep "^roll_tool_window_button $1 ")"
    read -r bx by < <(python3 -c "import sys; p, s = sys.argv[1].split(); x, y = map(int, p.split(\",\")); w, h = map(int, s.split(\"x\")); print(x + w // 2, y + h // 2)" "$at")
    control_press_in_window roll "$bx" "$by" || fail "the $2 button of the $1 window took no press"
}
select_chord() {
    key ctrl+a
    waits 5 selected || fail "Ctrl+A did not select the chord: $(window_report | grep "^roll_selection ")"
}
selected() { window_report | grep -q "^roll_selection notes=3 ids=1,2,3 "; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" 1:60:1:2 2:64:1:2 3:67:1:2 || fail "the chord could not be written"
control_launch "$home/traces.log"
waits 10 is_chord || fail "the Standalone does not start on the chord: $(notes)"

# 1. Strum: a preview, Cancel, then Ctrl+Z changes nothing
select_chord
key ctrl+g
waits 5 window_open strum || fail "Ctrl+G opened no Strum window"
slider=$(window_report | sed -n "s/^roll_tool_window_slider strum at \([0-9,]* [0-9x]*\) .*/\1/p" | head -n 1)
[ -n "$slider" ] || fail "the Strum window shows no amount slider: $(window_report | grep "^roll_tool_window")"
# A press at three quarters of the slider sets a larger amount
read -r sx sy < <(python3 -c "import sys; p, s = sys.argv[1].split(); x, y = map(int, p.split(\",\")); w, h = map(int, s.split(\"x\")); print(x + w * 3 // 4, y + h // 2)" "$slider")
control_press_in_window roll "$sx" "$sy" || fail "the amount slider took no press"
waits 5 not_chord || fail "the amount slider previewed no strum: $(notes)"
press_button strum Cancel
waits 5 window_gone strum || fail "Cancel left the Strum window open"
waits 5 is_chord || fail "Cancel did not put the chord back: $(notes)"
key ctrl+z
sleep 0.5
is_chord || fail "the Ctrl+Z after the cancelled Strum changed the notes (its preview left an undo step): $(notes)"
echo "Strum's preview and Cancel left no undo step"

# 2. Chop: CANCEL leaves the notes untouched
select_chord
key ctrl+k
waits 5 window_open chop || fail "Ctrl+K opened no Chop window"
press_button chop CANCEL
waits 5 window_gone chop || fail "CANCEL left the Chop window open"
waits 5 is_chord || fail "CANCEL did not leave the chord as it was: $(notes)"
echo "Chop's CANCEL left the chord as it was"

# 3. Chop: BAKE, then one Ctrl+Z
select_chord
key ctrl+k
waits 5 window_open chop || fail "Ctrl+K opened no second Chop window"
press_button chop BAKE
waits 5 window_gone chop || fail "BAKE left the Chop window open"
[ "$(notes | wc -l)" -gt 3 ] || fail "BAKE cut the chord into no pieces: $(notes)"
key ctrl+z
waits 5 is_chord || fail "one Ctrl+Z did not take the BAKE back: $(notes)"
echo "one Ctrl+Z took Chop's BAKE back"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
