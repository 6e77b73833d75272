#!/usr/bin/env bash
# Pitch Simplify in the Standalone under a virtual X server with openbox, driven through its test control channel
# (the slider drags too, where the windows tell their tracks lie). The saved state holds one
# recorded note at pitch 72 (the one row in view) with a dense pitch curve of 80 points.
# The Standalone's Simplify key is Ctrl+Shift+Q (its Ctrl+Q quits).
# 1. A press on the note selects it and gives the roll the keys; Ctrl+Shift+Q opens the Pitch Simplify window. Its
#    STRENGTH slider is dragged towards its right end, and APPLY keeps the thinned curve: the state saved on quitting
#    holds fewer pitch points, still from the start of the note to its end.
# 2. A second launch on the same dense note: Ctrl+Shift+Q, the slider, Enter applies and Ctrl+Z takes it back: the
#    state saved on quitting holds all 80 points again.
# 3. A note whose pitch curve is a flat line of 2 points and whose pressure curve holds 40 points, the expression
#    panel open on its Pressure tab: Ctrl+Shift+Q finds the pitch already simple and opens the count-based Simplify
#    window in the middle of the roll. Its Points slider is dragged down to 11 and APPLY keeps the thinned curve: the state
#    saved on quitting holds 11 of the 40 pressure points, still from the start of the note to its end. A second
#    launch opens the window with the panel's SIMP button instead, drags the slider again and Esc cancels: all 40
#    points are saved as they were.
# Where the roll puts its beats, the panel's tabs and buttons come from the window report.
# Usage: standalone-c2-simplify-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
count_points() { state points "$settings" | grep -c "^1 "; }
# The running Standalone's pitch and pressure points of the note
live_points() { control_text state | python3 "$scripts/standalone-state.py" points - | grep -c "^1 "; }
live_pressure() { control_text state | python3 "$scripts/standalone-state.py" pressure - | grep -c "^1 "; }
# Waits up to 10 s until the count ($1, a function) passes the test ($2 $3, as for [); sets now to the last count
count_becomes() {
    local counter="$1" test="$2" wanted="$3"
    counted() { now=$("$counter"); [ "${now:-0}" "$test" "$wanted" ]; }
    waits 10 counted
}
# The point at the fraction $3 along the track $2 (a rectangle of its state) of the tool window $1, at its middle
# height, in the window's own coordinates
track_point() {
    control find id="$1" | python3 -c "import json, sys
tx, ty, tw, th = json.load(sys.stdin)['state'][sys.argv[1]]
f = float(sys.argv[2]); print(round(tx + tw * f, 2), round(ty + th / 2, 2))" "$2" "$3"
}
# A drag on the tool window $1 from the point "x y" $2 to $3 (its own coordinates), in ten moves
drag_on() {
    control press id="$1" x="${2% *}" y="${2#* }" to_x="${3% *}" to_y="${3#* }" steps=10 | grep -q '"pressed": true'
}

# The dense note: 80 points of a vibrato over a slow rise
seed_note() {
    state put "$settings" 1:72:4:8 || fail "the saved state takes no note"
    state bend "$settings" 1 $(python3 -c "import math; print(\" \".join(\"%.4f:%.4f\" % (i / 79, 0.3 * math.sin(i * 0.9) + 0.5 * i / 79) for i in range(80)))") \
        || fail "the saved note takes no pitch points"
    [ "$(count_points)" -eq 80 ] || fail "the seeded note does not hold 80 pitch points"
}

# Launches on the seeded notes and reads where the roll puts its beats (view)
launch() {
    control_launch "$home/standalone.log"
    waits 10 roll_view || fail "the window report tells nothing of the roll's view"
}

# Selects the note (beats 4 to 12: a press on its middle) and waits until the roll has it selected
select_note() {
    roll_press 8 72 || fail "the press on the note did not reach the roll"
    report_has "^roll_selection notes=1 ids=1 " || fail "the press on the note did not select it"
}

# Escape leaves the note unselected, so that the Ctrl+Q of quitting is the Standalone one
deselect_and_quit() {
    control key key=Escape >/dev/null
    report_has "^roll_selection notes=0 " || fail "Escape left the note selected"
    control_quit || fail "the window did not quit cleanly"
}

# Launches on the seeded note, selects it and opens the Pitch Simplify window with Ctrl+Shift+Q
open_simplify() {
    launch
    select_note
    control key key=ctrl+shift+q >/dev/null
    control_wait 10 find id=roll.pitch_simplify -- showing=true >/dev/null || {
        standalone_alive "Ctrl+Shift+Q"
        fail "Ctrl+Shift+Q opened no Pitch Simplify window"
    }
    kill -0 "$pid" 2>/dev/null || fail "Ctrl+Shift+Q quit instead of opening the Pitch Simplify window"
}

# STRENGTH: a drag along its track from a tenth to its right end; the preview thins the curve
strength_at_end() { control_wait 10 find id=roll.pitch_simplify -- "state.strength=~^(0\.9|1)" >/dev/null; }
drag_strength() {
    drag_on roll.pitch_simplify "$(track_point roll.pitch_simplify strength_track 0.09)" \
        "$(track_point roll.pitch_simplify strength_track 0.99)" || fail "the STRENGTH track took no drag"
    strength_at_end || fail "the drag did not take STRENGTH to its right end: $(control_field state.strength find id=roll.pitch_simplify)"
    count_becomes live_points -lt 80 || fail "the preview did not thin the curve: $now points"
}

# The pressure note: a 2-point pitch line and 40 pressure points of a swell with a tremolo
pressure_curve=$(python3 -c "import math; print(\" \".join(\"%.4f:%.4f\" % (i / 39, 0.5 + 0.3 * math.sin(i * 0.45) + 0.15 * math.sin(i * 1.7)) for i in range(40)))")
count_pressure() { state pressure "$settings" | grep -c "^1 "; }
pressure_pairs() { state pressure "$settings" | awk "\$1 == 1 { printf \"%s:%s \", \$3, \$4 }"; }
# Whether the saved pressure points are seeded ones in their order, the first and the last among them; all of them
# when $1 is "all"
pressure_from_seed() {
    python3 -c "
import sys
pairs = lambda text: [tuple(map(float, p.split(\":\"))) for p in text.split()]
seeded, saved = pairs(sys.argv[1]), pairs(sys.argv[2])
at = [next((i for i, s in enumerate(seeded) if abs(s[0] - p[0]) < 1e-6 and abs(s[1] - p[1]) < 1e-6), -1) for p in saved]
ok = -1 not in at and at == sorted(set(at)) and at[:1] == [0] and at[-1:] == [len(seeded) - 1]
sys.exit(0 if ok and (sys.argv[3] != \"all\" or len(at) == len(seeded)) else 1)
" "$pressure_curve" "$(pressure_pairs)" "${1:-}"
}
seed_pressure_note() {
    state put "$settings" 1:72:4:8:PP=0/0,1/0 || fail "the saved state takes no note"
    state press "$settings" 1 $pressure_curve || fail "the saved note takes no pressure points"
    state set "$settings" exprPanelOpen=1 || fail "the saved state takes no open expression panel"
    [ "$(count_pressure)" -eq 40 ] || fail "the seeded note does not hold 40 pressure points"
    [ "$(count_points)" -eq 2 ] || fail "the seeded note does not hold 2 pitch points"
}

# Launches on the pressure note with the expression panel open, shows its Pressure tab, selects the note and opens
# the count-based Simplify window with Ctrl+Shift+Q, or with the SIMP button of the panel when $1 is "simp"
open_count_simplify() {
    local at
    launch
    report_has "^roll_expression open=1 " || fail "the expression panel is not open: $(window_report | grep "^roll_expression")"
    at=$(report_middle "roll_lane_tab 1") || fail "the panel shows no Pressure tab"
    roll_press_at ${at% *} ${at#* } || fail "the press on the Pressure tab did not reach the roll"
    report_has "^roll_expression open=1 tab=1 " || fail "the Pressure tab did not show"
    select_note
    if [ "${1:-}" = simp ]; then
        at=$(report_middle "roll_lane_button simp") || fail "the panel shows no SIMP button"
        roll_press_at ${at% *} ${at#* } || fail "the press on SIMP did not reach the roll"
    else
        control key key=ctrl+shift+q >/dev/null
    fi
    control_wait 10 find id=roll.simplify -- showing=true >/dev/null || {
        standalone_alive "${1:-Ctrl+Shift+Q}"
        fail "${1:-Ctrl+Shift+Q} opened no Simplify window"
    }
    kill -0 "$pid" 2>/dev/null || fail "Ctrl+Shift+Q quit instead of opening the Simplify window"
    # The window is 340 wide and 196 high at a UI scale of 100, centred across the roll with its middle at 72 % of
    # the roll height
    python3 - "$(control find id=roll)" "$(control find id=roll.simplify)" <<'PY' || fail "the Simplify window is not in the middle of the roll"
import json, sys
roll, window = json.loads(sys.argv[1]), json.loads(sys.argv[2])
rx, ry, rw, rh = roll["in_window"]; x, y, w, h = window["in_window"]
expected = ((rw - w) / 2, rh * 0.72 - h / 2)
print("Simplify window at", x - rx, y - ry, "of the roll, expected", expected)
assert (w, h) == (340, 196), window
assert abs(x - rx - expected[0]) <= 2 and abs(y - ry - expected[1]) <= 2, (roll, window)
PY
}

# Points: a drag along its track from the first target, 30, down to 11
target_point() {
    control find id=roll.simplify | python3 -c "import json, sys
s = json.load(sys.stdin)['state']
tx, ty, tw, th = s['slider']; u = th / 18
# The target runs from 2 at 7 units in from the slider's ends to the largest at 7 in from its right
f = (int(sys.argv[1]) - 2) / (s['max_target'] - 2); px = tx + 7 * u + (tw - 14 * u) * f
print(round(px, 2), round(ty + th / 2, 2))" "$1"
}
points_at_11() { control_wait 10 find id=roll.simplify -- state.target=11 >/dev/null; }
drag_points() {
    control_wait 5 find id=roll.simplify -- state.target=30 >/dev/null || fail "the Simplify window does not start at 30 points"
    drag_on roll.simplify "$(target_point 30)" "$(target_point 11)" || fail "the Points slider took no drag"
    points_at_11 || fail "the drag did not take Points to 11: $(control_field state.target find id=roll.simplify)"
    count_becomes live_pressure -eq 11 || fail "the preview did not thin the pressure curve to 11: $now points"
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"

# 1. Ctrl+Q, the slider, APPLY
seed_note
open_simplify
drag_strength
control press id=roll.pitch_simplify at=apply | grep -q '"pressed": true' || fail "APPLY took no press"
control_wait 10 find id=roll.pitch_simplify -- "showing!=true" >/dev/null || fail "APPLY left the Pitch Simplify window open"
deselect_and_quit
after=$(count_points)
echo "pitch points after APPLY: $after"
[ "$after" -ge 2 ] && [ "$after" -lt 80 ] || fail "the saved note does not hold fewer pitch points: $after"
first_t=$(state points "$settings" | awk "\$1 == 1 { print \$3; exit }")
last_t=$(state points "$settings" | awk "\$1 == 1 { t = \$3 } END { print t }")
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1])) < 1e-6 and abs(float(sys.argv[2]) - 1) < 1e-6 else 1)" \
    "$first_t" "$last_t" || fail "the thinned curve does not run from 0 to 1: $first_t .. $last_t"

# 2. Ctrl+Q, the slider, Enter, then Ctrl+Z
seed_note
open_simplify
drag_strength
control key key=Return >/dev/null
control_wait 10 find id=roll.pitch_simplify -- "showing!=true" >/dev/null || fail "Enter left the Pitch Simplify window open"
count_becomes live_points -lt 80 || fail "Enter did not keep the thinned curve: $now points"
control key key=ctrl+z >/dev/null
count_becomes live_points -eq 80 || fail "Ctrl+Z did not bring the 80 points back to the roll: $now"
deselect_and_quit
undone=$(count_points)
echo "pitch points after Enter and Ctrl+Z: $undone"
[ "$undone" -eq 80 ] || fail "Ctrl+Z did not bring the 80 points back: $undone"

# 3. The pressure note: Ctrl+Q, the Points slider and APPLY; then SIMP, the slider and Esc
seed_pressure_note
open_count_simplify
drag_points
control press id=roll.simplify at=apply | grep -q '"pressed": true' || fail "APPLY took no press"
control_wait 10 find id=roll.simplify -- "showing!=true" >/dev/null || fail "APPLY left the Simplify window open"
deselect_and_quit
thinned=$(count_pressure)
echo "pressure points after APPLY: $thinned"
[ "$thinned" -eq 11 ] || fail "the saved note does not hold 11 pressure points: $thinned"
[ "$(count_points)" -eq 2 ] || fail "the pitch line changed: $(count_points) points"
[ "$(state note "$settings" 1 prEd)" = "1" ] || fail "the thinned pressure curve is not marked as edited"
pressure_from_seed || fail "the thinned pressure curve is not the seeded points from the first to the last: $(pressure_pairs)"

seed_pressure_note
open_count_simplify simp
drag_points
control key key=Escape >/dev/null
control_wait 10 find id=roll.simplify -- "showing!=true" >/dev/null || fail "Esc left the Simplify window open"
count_becomes live_pressure -eq 40 || fail "Esc did not bring the 40 pressure points back to the roll: $now"
deselect_and_quit
echo "pressure points after Esc: $(count_pressure)"
pressure_from_seed all || fail "Esc did not keep the 40 pressure points as they were: $(pressure_pairs)"
echo "PASS"
JOURNEY
