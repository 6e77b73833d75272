#!/usr/bin/env bash
# The roll's settings panels in the Standalone under a virtual X server with openbox, driven through its test control
# channel, in one launch. PLAYBACK SETTINGS: the playback bar's gear (Auto mode) opens the panel over the roll; "Start at bar" takes
# 3 and "Loop count" 2, APPLY closes the panel (its frame leaves the picture) and the editor's next tick hands both
# to the processor, so the state saved on quit holds "loopStartBar" 3 and "loopCount" 2. "Stretch MIDI to BPM..."
# of the tempo's right-click menu opens the stretch panel with both tempos at 120; "Actually performed at" takes
# 100 and Stretch moves the note at beat 4.8 to beat 4 (saved on quit). "Camera Settings..." of the Settings menu
# opens the camera panel; a click on its "Right-Click Follow" row turns the setting off in settings.json at once.
# A panel is found open by the window report's roll_panel_open line and its controls where its roll_panel_area lines
# place them; the playback bar's gear where the roll_playback_bar line places it; the tempo and the Settings gear by
# their ids, and the menu items by their text.
# Usage: standalone-b3-panels-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
# The pointer off the panels, onto the key column
park() { control hover id=roll x=3 y=300 >/dev/null; }
report=
read_report() { report=$(window_report); }
# Waits up to 10 s until the roll panel $1 shows ($2 1) or not ($2 0), then reads the report
wait_panel() {
    if [ "$2" = 1 ]; then
        control_wait 10 report -- "text=~^roll_panel_open $1\$" >/dev/null || return 1
    else
        control_wait 10 report -- "text!=" "text=~\\A(?![\\s\\S]*^roll_panel_open $1\$)" >/dev/null || return 1
    fi
    read_report
}
# The middle of the last report's roll_panel_area $1 $2, pressed
click_area() {
    local area ax ay aw ah
    area=$(sed -n "s/^roll_panel_area $1 $2 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$report" | head -n 1)
    [ -n "$area" ] || fail "the report places no $2 on the $1 panel: $(grep "^roll_panel" <<<"$report" | tr "\n" ";")"
    read -r ax ay aw ah <<<"$area"
    roll_press_at $((ax + aw / 2)) $((ay + ah / 2)) || fail "the $2 of the $1 panel took no press"
}
# Types $3 into the field $2 of the panel $1: a press puts the caret there, Ctrl+A selects what it holds
type_into_area() {
    click_area "$1" "$2"
    control key key=ctrl+a >/dev/null
    control type text="$3" >/dev/null
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"cameraRightClickFollow\": true}"
state put "$settings" 1:60:4.8:1 || fail "the saved state takes no notes"
control_launch "$home/standalone.log"
roll_view || fail "the window report tells nothing of the roll's view"
park

# The gear right of TRIGGER in the playback bar, where the report's roll_playback_bar line places it
read_report
read -r gx gy <<<"$(sed -n "s/^roll_playback_bar .*gear \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" \
    | awk '{ print $1 + int($3 / 2), $2 + int($4 / 2) }')"
[ -n "${gy:-}" ] || fail "the report places no gear in the playback bar: $(grep "^roll_playback_bar" <<<"$report")"
roll_press_at "$gx" "$gy" || fail "the playback bar's gear took no press"
park
wait_panel Playback_Settings 1 || fail "the gear opened no PLAYBACK SETTINGS panel"
echo "PLAYBACK SETTINGS opened"

type_into_area playback start_bar 3
type_into_area playback loop_count 2
click_area playback apply
wait_panel Playback_Settings 0 || fail "APPLY left the panel open"
echo "APPLY closed the panel"

# The tempo's right-click menu: "Type BPM...", "Tap Tempo...", then "Stretch MIDI to BPM..."
control_press header.bpm button=right || fail "the tempo took no right press"
control_menu "Stretch MIDI to BPM..." || fail "the tempo's menu offers no \"Stretch MIDI to BPM...\""
park
wait_panel Stretch_BPM 1 || fail "Stretch MIDI to BPM... opened no stretch panel"
echo "Stretch MIDI to BPM opened"
# "Actually performed at (BPM)", then Stretch
type_into_area stretch_bpm to 100
click_area stretch_bpm stretch
wait_panel Stretch_BPM 0 || fail "Stretch left the stretch panel open"
echo "Stretch closed the panel"

# The Settings menu's "Camera Settings..."
control_press header.settings || fail "the Settings gear took no press"
control_menu "Camera Settings..." || fail "the Settings gear's menu offers no \"Camera Settings...\""
park
wait_panel Camera_Settings 1 || fail "Camera Settings... opened no camera panel"
echo "Camera Settings opened"
click_area camera right_click_follow
follow_off() { [ "$(json cameraRightClickFollow)" = "False" ]; }
waits 5 follow_off || fail "a click on Right-Click Follow left cameraRightClickFollow at $(json cameraRightClickFollow)"
echo "Right-Click Follow is off in settings.json"
control key key=Escape >/dev/null
wait_panel Camera_Settings 0 || fail "Escape left the camera panel open"
# The editor's next tick hands the playback settings to the processor
control_wait 5 report -- "text=~^roll_playback start_bar=3.00 loop_count=2.00" >/dev/null \
    || fail "the roll does not hold bar 3 and 2 loops: $(window_report | grep "^roll_playback ")"
control_quit || fail "the window did not quit cleanly"

bar=$(state attrs "$settings" loopStartBar)
loops=$(state attrs "$settings" loopCount)
python3 -c "import sys; sys.exit(not (float(sys.argv[1]) == 3.0 and float(sys.argv[2]) == 2.0))" "$bar" "$loops" \
    || fail "the saved state holds loopStartBar $bar and loopCount $loops, not 3 and 2"
echo "the saved state holds loopStartBar $bar and loopCount $loops"
notes=$(state notes "$settings")
python3 -c "import sys; f = sys.argv[1].split(); sys.exit(not (len(f) == 4 and abs(float(f[2]) - 4.0) < 1e-6))" "$notes" \
    || fail "the stretch did not move the note from beat 4.8 to 4: $notes"
echo "the stretched note starts at beat 4: $notes"
echo "PASS"
JOURNEY
