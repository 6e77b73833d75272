#!/usr/bin/env bash
# The menu of an LFO that lies on a span of a note's pressure curve, in the Standalone under a virtual X server with
# openbox, driven with xdotool. The saved state holds one note at pitch 72 (the one row in view), beats 4 to 12, whose
# pressure curve has five points (t 0, 0.25, 0.5, 0.75 and 1, all at 0.5) and one pressure LFO over 0.25..0.75 on
# the second and fourth of them, with its wave; the expression panel is open.
# Each session shows the panel's Pressure tab, selects the note and right-clicks the panel's body over the LFO, high
# above the curve's points, which opens the LFO's menu ("Edit LFO", "Bake LFO to Points", "Delete LFO"):
# 1. "Bake LFO to Points": the state saved on quitting holds no LFO and the wave's points in the pressure curve.
# 2. "Delete LFO": no LFO, and the five pressure points as they were.
# 3. "Bake LFO to Points" and Ctrl+Z: the LFO and the five points as they were.
# 4. Flip: the pressure curve rises (0.1 to 0.9) and its LFO lies over 0.25..0.5 on its second and third points; a
#    second note at beats 14 to 16 joins it, Ctrl+A selects both and the selection menu's "Flip Horizontal
#    (Reverse)" (walked with the keys from its foot, Up 9) plays them backwards: the state saved on quitting holds
#    the curve falling (point i at t 1 - t_i) and the LFO over 0.5..0.75 on the third and fourth points.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click).
# Usage: standalone-span-lfo-menus.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 240 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
count_pressure() { state pressure "$settings" | grep -c "^1 "; }
count_lfos() { state exprlfos "$settings" | grep -c "^1 "; }

# The LFO's wave over its span, and its sine shape
wave=$(python3 -c "import math; print(\",\".join(\"%.4f/%.4f\" % (0.25 + i / 32, 0.5 + 0.3 * math.sin(i * math.pi / 4)) for i in range(17)))")
shape="0/0,0.25/1,0.5/0,0.75/-1,1/0"

seed() {
    state put "$settings" 1:72:4:8:PP=0/0,1/0 || fail "the saved state takes no note"
    state press "$settings" 1 0:0.5 0.25:0.5 0.5:0.5 0.75:0.5 1:0.5 || fail "the saved note takes no pressure points"
    state exprlfo "$settings" 1 type=0 t0=0.25 t1=0.75 ai0=1 ai1=3 cy=4 dp=0.3 tied=1 ESP="$shape" EAP="$wave" \
        || fail "the saved note takes no pressure LFO"
    state set "$settings" exprPanelOpen=1 || fail "the saved state takes no open expression panel"
    [ "$(count_lfos)" -eq 1 ] || fail "the seeded note does not hold its LFO"
}

# Launches on the seeded note with the expression panel open, shows its Pressure tab and selects the note; sets lx,
# ly: a point of the panel's body over the LFO (t 0.6 of the note), high above the curve's points
launch_on_note() {
    launch_window "$home/standalone.log"
    xdotool windowsize --sync "$w" 1000 650
    sleep 1
    width=1000; height=650
    probe_roll_at 500 200 || fail "no roll geometry"
    grep -q "velocityPanelOpen yes" "$report" || fail "the expression panel is not open: $(sed -n 2p "$report")"
    # The panel header row, 40 high, starts under the note area; the Pressure tab's middle lies about 268 in
    xdotool mousemove --window "$w" $((ox + 268)) $((oy + gy + gh + 20)) sleep 0.3 click 1 sleep 0.5
    y=$((oy + gy + gh / 2))
    one() { [ $# -ge 1 ]; }
    wait_runs one || fail "the note is not drawn on row $y"
    read -r first _ <<<"$now"
    local left=${first%-*} right=${first#*-}
    echo "the note runs from x $left to $right"
    xdotool mousemove --window "$w" $((left + (right - left) / 4)) "$y" sleep 0.3 click 1 sleep 0.5
    lx=$((left + (right - left) * 6 / 10))
    ly=$((oy + gy + gh + 40 + 28))
}

# The LFO's menu at lx, ly and its item $1 (1 Edit LFO, 2 Bake LFO to Points, 3 Delete LFO)
lfo_menu_item() {
    menu_pick 3 "$((lx - 1)) $((ly - 1)) 2 2" "$1" || fail "the right-click over the LFO opened no menu at $lx,$ly"
}

leave_and_quit() {
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
    xdotool key Escape
    sleep 0.3
    quit "$w" || fail "the window did not quit cleanly"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"

# 1. Bake
seed
launch_on_note
lfo_menu_item 2
leave_and_quit
echo "after Bake: $(count_lfos) LFOs, $(count_pressure) pressure points"
[ "$(count_lfos)" -eq 0 ] || fail "Bake left the LFO: $(state exprlfos "$settings")"
[ "$(count_pressure)" -gt 5 ] || fail "Bake wrote no wave into the pressure curve: $(count_pressure) points"

# 2. Delete
seed
launch_on_note
lfo_menu_item 3
leave_and_quit
echo "after Delete: $(count_lfos) LFOs, $(count_pressure) pressure points"
[ "$(count_lfos)" -eq 0 ] || fail "Delete left the LFO: $(state exprlfos "$settings")"
[ "$(count_pressure)" -eq 5 ] || fail "Delete changed the pressure curve: $(count_pressure) points"

# 3. Bake, then Ctrl+Z
seed
launch_on_note
lfo_menu_item 2
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+z
sleep 0.8
leave_and_quit
echo "after Bake and Ctrl+Z: $(count_lfos) LFOs, $(count_pressure) pressure points"
[ "$(count_lfos)" -eq 1 ] || fail "Ctrl+Z did not bring the LFO back: $(state exprlfos "$settings")"
[ "$(count_pressure)" -eq 5 ] || fail "Ctrl+Z did not bring the five pressure points back: $(count_pressure)"
[ "$(state exprlfos "$settings")" = "1 0 0.25 0.75 1 3" ] || fail "the LFO is not on its span: $(state exprlfos "$settings")"
# 4. Flip Horizontal mirrors the curve and the LFO with its anchors
state put "$settings" 1:72:4:8:PP=0/0,1/0 2:72:14:2 || fail "the saved state takes no notes"
state press "$settings" 1 0:0.1 0.25:0.3 0.5:0.5 0.75:0.7 1:0.9 || fail "the saved note takes no pressure points"
state exprlfo "$settings" 1 type=0 t0=0.25 t1=0.5 ai0=1 ai1=2 cy=2 dp=0.3 tied=1 ESP="$shape" \
    EAP="$(python3 -c "import math; print(\",\".join(\"%.4f/%.4f\" % (0.25 + i / 64, 0.3 + 0.2 * i / 16 + 0.1 * math.sin(i * math.pi / 4)) for i in range(17)))")" \
    || fail "the saved note takes no pressure LFO"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 650
sleep 1
width=1000; height=650
probe_roll_at 500 200 || fail "no roll geometry"
y=$((oy + gy + gh / 2))
some() { [ $# -ge 1 ]; }
wait_runs some || fail "the notes are not drawn on row $y"
read -r first _ <<<"$now"
note_x=$(( (${first%-*} + ${first#*-}) / 2 ))
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+a
sleep 0.5
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" "$note_x" "$y" sleep 0.3 click 3
    waits 5 popup_menu_shown && break
    [ "$attempt" -eq 3 ] && fail "the right-click on the selection opened no menu"
    xdotool key Escape
    refocus
done
sleep 0.8
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.4
xdotool key --delay 120 Up Up Up Up Up Up Up Up Up Return
sleep 1
leave_and_quit
flipped=$(state pressure "$settings" | awk "\$1 == 1 { printf \"%s%g:%g\", sep, \$3, \$4; sep = \" \" }")
echo "after Flip: pressure $flipped; LFO $(state exprlfos "$settings")"
[ "$flipped" = "0:0.9 0.25:0.7 0.5:0.5 0.75:0.3 1:0.1" ] || fail "Flip did not mirror the pressure curve: $flipped"
[ "$(state exprlfos "$settings")" = "1 0 0.5 0.75 2 3" ] || fail "the LFO did not follow: $(state exprlfos "$settings")"
echo "PASS"
JOURNEY
