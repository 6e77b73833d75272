#!/usr/bin/env bash
# Pitch Simplify in the Standalone under a virtual X server with openbox, driven with xdotool. The saved state holds
# one recorded note at pitch 72 (the one row in view) with a dense pitch curve of 80 points.
# The Standalone's Simplify key is Ctrl+Shift+Q (its Ctrl+Q quits).
# 1. A click on the note selects it and gives the roll the keys; Ctrl+Shift+Q opens the Pitch Simplify window at the
#    lower right of the roll. Its STRENGTH slider is dragged towards its right end, and APPLY keeps the thinned curve: the
#    state saved on quitting holds fewer pitch points, still from the start of the note to its end.
# 2. A second launch on the same dense note: Ctrl+Shift+Q, the slider, Enter applies and Ctrl+Z takes it back: the
#    state saved on quitting holds all 80 points again.
# 3. A note whose pitch curve is a flat line of 2 points and whose pressure curve holds 40 points, the expression
#    panel open on its Pressure tab: Ctrl+Shift+Q finds the pitch already simple and opens the count-based Simplify
#    window in the middle of the roll. Its Points slider is dragged down to 11 and APPLY keeps the thinned curve: the state
#    saved on quitting holds 11 of the 40 pressure points, still from the start of the note to its end. A second
#    launch opens the window with the panel's SIMP button instead, drags the slider again and Esc cancels: all 40
#    points are saved as they were.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click).
# Usage: standalone-c2-simplify-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
count_points() { state points "$settings" | grep -c "^1 "; }

# The dense note: 80 points of a vibrato over a slow rise
seed_note() {
    state put "$settings" 1:72:4:8 || fail "the saved state takes no note"
    state bend "$settings" 1 $(python3 -c "import math; print(\" \".join(\"%.4f:%.4f\" % (i / 79, 0.3 * math.sin(i * 0.9) + 0.5 * i / 79) for i in range(80)))") \
        || fail "the saved note takes no pitch points"
    [ "$(count_points)" -eq 80 ] || fail "the seeded note does not hold 80 pitch points"
}

# Launches on the seeded note, selects it and opens the Pitch Simplify window with Ctrl+Shift+Q; sets sx, sy, the
# window top left in the Standalone window
open_simplify() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1000 650
    sleep 1
    probe_roll_at 500 330 || fail "no roll geometry"
    # The note spans beats 4 to 12 of the 32 in view: its middle lies at a quarter of the note area
    nx=$((ox + gx + gw / 4)); ny=$((oy + gy + gh / 2))
    xdotool mousemove --window "$w" "$nx" "$ny" sleep 0.3 click 1 sleep 0.5
    xdotool key ctrl+shift+q
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "Ctrl+Shift+Q quit instead of opening the Pitch Simplify window"
    # The window keeps to the lower right: 440 wide and 216 high at a UI scale of 100, 20 in from the right and 70
    # up from the bottom
    sx=$((ox + rw - 440 - 20)); sy=$((oy + rh - 216 - 70))
    echo "Pitch Simplify window at $sx,$sy"
}

# STRENGTH: a drag along its track (96 in, 126 down, 216 wide) from a tenth to its right end
drag_strength() {
    local y=$((sy + 133))
    xdotool mousemove --window "$w" $((sx + 96 + 20)) "$y" sleep 0.3 mousedown 1 sleep 0.2 \
        mousemove --window "$w" $((sx + 96 + 120)) "$y" sleep 0.2 \
        mousemove --window "$w" $((sx + 96 + 214)) "$y" sleep 0.2 mouseup 1 sleep 0.6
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
# the count-based Simplify window with Ctrl+Shift+Q, or with the SIMP button of the panel when $1 is "simp"; sets sx,
# sy, the window top left in the Standalone window
open_count_simplify() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1000 650
    sleep 1
    probe_roll_at 500 200 || fail "no roll geometry"
    grep -q "velocityPanelOpen yes" "$report" || fail "the expression panel is not open: $(sed -n 2p "$report")"
    # The panel header row, 40 high, starts under the note area. Its tabs follow the EXPRESSION tab (47 wide plus
    # the title, about 80) 8 further on, 86 wide and 4 apart: Velocity, then Pressure, whose middle lies about 268 in
    xdotool mousemove --window "$w" $((ox + 268)) $((oy + gy + gh + 20)) sleep 0.3 click 1 sleep 0.5
    nx=$((ox + gx + gw / 4)); ny=$((oy + gy + gh / 2))
    xdotool mousemove --window "$w" "$nx" "$ny" sleep 0.3 click 1 sleep 0.5
    if [ "${1:-}" = simp ]; then
        # SIMP: 46 wide, right of it REC (52) and SNAP (48), 4 apart and 8 in from the right edge; 22 high in the row
        xdotool mousemove --window "$w" $((ox + rw - 8 - 48 - 4 - 52 - 4 - 23)) $((oy + gy + gh + 20)) sleep 0.3 click 1
    else
        xdotool key ctrl+shift+q
    fi
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "Ctrl+Shift+Q quit instead of opening the Simplify window"
    # The window is 340 wide and 196 high at a UI scale of 100, centred across the roll with its middle at 72 % of
    # the roll height
    sx=$((ox + (rw - 340) / 2)); sy=$((oy + (rh * 72 + 50) / 100 - 98))
    echo "Simplify window at $sx,$sy"
    waits 3 count_window_shown || fail "${1:-Ctrl+Shift+Q} opened no Simplify window at $sx,$sy: $(picture lines 334155 300 | tr "\n" " ")"
}

# Whether the Simplify window shows at sx, sy: the bottom line of its 0x334155 frame, 195 down, runs from a little
# in from its left (the rounded corner) across most of its width
count_window_shown() {
    picture lines 334155 300 | awk -v x="$sx" -v y=$((sy + 195)) "\$1 >= y - 2 && \$1 <= y + 2 && \$2 >= x && \$2 <= x + 8 \
        && \$3 - \$2 >= 320 { found = 1 } END { exit !found }"
}

# Points: a drag along its track (20 in, 85 down, 300 wide for 2 to 40) from the first target, 30, down to 11
drag_points() {
    local y=$((sy + 85))
    xdotool mousemove --window "$w" $((sx + 241)) "$y" sleep 0.3 mousedown 1 sleep 0.2 \
        mousemove --window "$w" $((sx + 160)) "$y" sleep 0.2 \
        mousemove --window "$w" $((sx + 91)) "$y" sleep 0.2 mouseup 1 sleep 0.6
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"

# 1. Ctrl+Q, the slider, APPLY
seed_note
open_simplify
drag_strength
# APPLY: 130 in from the right edge, 112 wide, at 176 down, 26 high
xdotool mousemove --window "$w" $((sx + 440 - 130 + 56)) $((sy + 176 + 13)) sleep 0.3 click 1 sleep 0.8
# Escape leaves the note unselected, so that the Ctrl+Q of quitting is the Standalone one
xdotool key Escape
sleep 0.3
quit "$w" || fail "the window did not quit cleanly"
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
xdotool key Return
sleep 0.8
xdotool key ctrl+z
sleep 0.8
xdotool key Escape
sleep 0.3
quit "$w" || fail "the window did not quit cleanly"
undone=$(count_points)
echo "pitch points after Enter and Ctrl+Z: $undone"
[ "$undone" -eq 80 ] || fail "Ctrl+Z did not bring the 80 points back: $undone"

# 3. The pressure note: Ctrl+Q, the Points slider and APPLY; then SIMP, the slider and Esc
seed_pressure_note
open_count_simplify
drag_points
# APPLY: the right one of the two 90 x 28 buttons, 174 in and 132 down
xdotool mousemove --window "$w" $((sx + 174 + 45)) $((sy + 132 + 14)) sleep 0.3 click 1 sleep 0.8
! count_window_shown || fail "APPLY left the Simplify window open"
xdotool key Escape
sleep 0.3
quit "$w" || fail "the window did not quit cleanly"
thinned=$(count_pressure)
echo "pressure points after APPLY: $thinned"
[ "$thinned" -eq 11 ] || fail "the saved note does not hold 11 pressure points: $thinned"
[ "$(count_points)" -eq 2 ] || fail "the pitch line changed: $(count_points) points"
[ "$(state note "$settings" 1 prEd)" = "1" ] || fail "the thinned pressure curve is not marked as edited"
pressure_from_seed || fail "the thinned pressure curve is not the seeded points from the first to the last: $(pressure_pairs)"

seed_pressure_note
open_count_simplify simp
drag_points
xdotool key Escape
sleep 0.8
! count_window_shown || fail "Esc left the Simplify window open"
xdotool key Escape
sleep 0.3
quit "$w" || fail "the window did not quit cleanly"
echo "pressure points after Esc: $(count_pressure)"
pressure_from_seed all || fail "Esc did not keep the 40 pressure points as they were: $(pressure_pairs)"
echo "PASS"
JOURNEY
