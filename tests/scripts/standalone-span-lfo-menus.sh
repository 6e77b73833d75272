#!/usr/bin/env bash
# The menu of an LFO that lies on a span of a note's pressure curve, in the Standalone under a virtual X server with
# openbox, driven through its test control channel. The saved state holds one note at pitch 72 (the one row in view), beats 4 to 12, whose
# pressure curve has five points (t 0, 0.25, 0.5, 0.75 and 1, all at 0.5) and one pressure LFO over 0.25..0.75 on
# the second and fourth of them, with its wave; the expression panel is open.
# Each session shows the panel's Pressure tab, selects the note and right-presses the panel's body over the LFO, high
# above the curve's points, which opens the LFO's menu ("Edit LFO", "Bake LFO to Points", "Delete LFO"), whose item
# is pressed by its text; each step waits until the running state shows its effect:
# 1. "Bake LFO to Points": the state saved on quitting holds no LFO and the wave's points in the pressure curve.
# 2. "Delete LFO": no LFO, and the five pressure points as they were.
# 3. "Bake LFO to Points" and Ctrl+Z: the LFO and the five points as they were.
# 4. Flip: the pressure curve rises (0.1 to 0.9) and its LFO lies over 0.25..0.5 on its second and third points; a
#    second note at beats 14 to 16 joins it, Ctrl+A selects both and the selection menu's "Flip Horizontal
#    (Reverse)" plays them backwards: the state saved on quitting holds
#    the curve falling (point i at t 1 - t_i) and the LFO over 0.5..0.75 on the third and fourth points.
# Where the roll lies comes from a paint probe (a Ctrl+Shift+Alt press through the channel), where the note lies from
# the window report's roll_view.
# Usage: standalone-span-lfo-menus.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 240 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
count_pressure() { state pressure "$settings" | grep -c "^1 "; }
count_lfos() { state exprlfos "$settings" | grep -c "^1 "; }
live_lfos() { control_text state | python3 "$scripts/standalone-state.py" exprlfos - | grep -c "^1 "; }
lfos_are() { [ "$(live_lfos)" -eq "$1" ]; }
# A press at the window's point $1, $2 (its physical pixels, the report's units at 100 %), the rest the press's own
click_at() { control_press_in_window editor "$1" "$2" "${@:3}" || fail "the point $1,$2 took no press"; }

# The LFO's wave over its span, and its sine shape
wave=$(python3 -c "import math; print(\",\".join(\"%.4f/%.4f\" % (0.25 + i / 32, 0.5 + 0.3 * math.sin(i * math.pi / 4)) for i in range(17)))")
shape="0/0,0.25/1,0.5/0,0.75/-1,1/0"

seed() {
    state put "$settings" 1:72:4:8:PP=0/0,1/0 || fail "the saved state takes no note"
    state press "$settings" 1 0:0.5 0.25:0.5 0.5:0.5 0.75:0.5 1:0.5 || fail "the saved note takes no pressure points"
    state exprlfo "$settings" 1 type=0 t0=0.25 t1=0.75 ai0=1 ai1=3 cy=4 dp=0.3 tied=1 ESP="$shape" EAP="$wave" \
        || fail "the saved note takes no pressure LFO"
    state set "$settings" exprPanelOpen=1 editorW=1000 editorH=650 || fail "the saved state takes no open expression panel"
    [ "$(count_lfos)" -eq 1 ] || fail "the seeded note does not hold its LFO"
}

# Starts the Standalone and reads where the roll lies from a paint probe through the channel (as probe_roll_at):
# report, px py rw rh hh gx gy gw gh, ox and oy; then the roll's view (roll_view)
launch_and_probe() {
    control_launch "$home/standalone.log"
    report=$(control_probe_at 500 200) || fail "the paint probe wrote no report"
    read -r px py rw rh hh gx gy gw gh < <(probe_geometry "$report")
    [ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
    ox=$((500 - px)); oy=$((200 - py))
    echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh"
    roll_view || fail "the window report tells nothing of the roll's view"
}

# Launches on the seeded note with the expression panel open, shows its Pressure tab and selects the note; sets lx,
# ly: a point of the panel's body over the LFO (t 0.6 of the note), high above the curve's points
launch_on_note() {
    launch_and_probe
    grep -q "velocityPanelOpen yes" "$report" || fail "the expression panel is not open: $(sed -n 2p "$report")"
    # The panel header row, 40 high, starts under the note area; the Pressure tab's middle lies about 268 in
    click_at $((ox + 268)) $((oy + gy + gh + 20))
    notes_are 1 || fail "the roll does not hold the note: $notes"
    roll_press 6 72 || fail "the note took no press"
    read -r lx _ <<<"$(roll_xy 8.8 72)"
    ly=$((oy + gy + gh + 40 + 28))
    echo "the LFO's menu is asked at $lx,$ly"
}

# The LFO's menu at lx, ly (a right press) and its item $1
lfo_menu_item() {
    click_at "$lx" "$ly" button=right
    control_menu "$1" || fail "the right press over the LFO opened no menu with $1 at $lx,$ly"
}

leave_and_quit() {
    control key key=Escape >/dev/null
    control_quit || fail "the window did not quit cleanly"
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"

# 1. Bake
seed
launch_on_note
lfo_menu_item "Bake LFO to Points"
waits 5 lfos_are 0 || fail "Bake left the LFO in the running state"
leave_and_quit
echo "after Bake: $(count_lfos) LFOs, $(count_pressure) pressure points"
[ "$(count_lfos)" -eq 0 ] || fail "Bake left the LFO: $(state exprlfos "$settings")"
[ "$(count_pressure)" -gt 5 ] || fail "Bake wrote no wave into the pressure curve: $(count_pressure) points"

# 2. Delete
seed
launch_on_note
lfo_menu_item "Delete LFO"
waits 5 lfos_are 0 || fail "Delete left the LFO in the running state"
leave_and_quit
echo "after Delete: $(count_lfos) LFOs, $(count_pressure) pressure points"
[ "$(count_lfos)" -eq 0 ] || fail "Delete left the LFO: $(state exprlfos "$settings")"
[ "$(count_pressure)" -eq 5 ] || fail "Delete changed the pressure curve: $(count_pressure) points"

# 3. Bake, then Ctrl+Z
seed
launch_on_note
lfo_menu_item "Bake LFO to Points"
waits 5 lfos_are 0 || fail "Bake left the LFO in the running state"
control key key=ctrl+z >/dev/null
waits 5 lfos_are 1 || fail "Ctrl+Z did not bring the LFO back in the running state"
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
launch_and_probe
notes_are 2 || fail "the roll does not hold the two notes: $notes"
control key key=ctrl+a >/dev/null
report_has "^roll_selection notes=2 " || fail "Ctrl+A did not select the two notes: $(window_report | grep "^roll_selection")"
roll_press 8 72 button=right || fail "the selection took no right press"
control_menu "Flip Horizontal (Reverse)" || fail "the right press on the selection opened no menu with Flip Horizontal (Reverse)"
flipped_live() { control_text state | python3 "$scripts/standalone-state.py" exprlfos - | grep -qx "1 0 0.5 0.75 2 3"; }
waits 5 flipped_live || fail "Flip did not move the LFO in the running state"
leave_and_quit
flipped=$(state pressure "$settings" | awk "\$1 == 1 { printf \"%s%g:%g\", sep, \$3, \$4; sep = \" \" }")
echo "after Flip: pressure $flipped; LFO $(state exprlfos "$settings")"
[ "$flipped" = "0:0.9 0.25:0.7 0.5:0.5 0.75:0.3 1:0.1" ] || fail "Flip did not mirror the pressure curve: $flipped"
[ "$(state exprlfos "$settings")" = "1 0 0.5 0.75 2 3" ] || fail "the LFO did not follow: $(state exprlfos "$settings")"
echo "PASS"
JOURNEY
