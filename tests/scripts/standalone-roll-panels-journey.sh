#!/usr/bin/env bash
# The roll's in-canvas panels in one launch of the Standalone under a virtual X server with openbox, driven through
# its test control channel, on the five notes of the roll page journeys (standalone-roll-page.sh). Each panel is opened
# where the user meets it, found open by the window report's roll_panel_open line, one of its controls is pressed where
# the report's roll_panel_area lines place it (the Set Pitch prompt's field and buttons by the names the test channel
# finds them by), and its effect is read back; the panel is closed again:
# 1. Adjust Timing (selection menu): "+" then APPLY moves the selected notes' starts.
# 2. Set Pitch (selection menu): its prompt over the canvas asks for the pitch of every selected note; "C6" typed
#    over the field's text and its Set button give every note MIDI pitch 72 (Middle C on Auto names MIDI 60 C5), so
#    the chord's 67 and 77 join the row in view.
# 3. MPE Defaults (the playback bar's grid-menu button's menu, picked by its label): Manual turns the mode to manual;
# Close closes
#    the panel.
# 4. PLAYBACK SETTINGS (the gear right of TRIGGER in the playback bar, where the report's roll_playback_bar line
#    places it): "Start at bar" 3 and APPLY.
# 5. Stretch MIDI to BPM (the tempo's right-click menu): "Actually performed at" 60 and Stretch moves the starts.
# 6. Camera Settings (the Settings gear's second last item): its Right-Click Follow row flips the setting in
#    settings.json at once; its close box closes it.
# 7. User Preferences (the Settings gear's first item): its close glyph closes it.
# The state saved on quit holds loopStartBar 3 and the notes the roll showed last.
# Usage: standalone-roll-panels-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
source "$scripts/standalone-roll-page.sh"
# The pointer off the panels, onto the key column
park() { control hover id=roll x=3 y=300 >/dev/null; }

type_into_area() {
    click_area "$1" "$2"
    control key key=ctrl+a >/dev/null
    control type text="$3" >/dev/null
}
# The middle of the rectangle after the name $1 of the report's roll_playback_bar line, in the window's units
bar_button() {
    sed -n "s/^roll_playback_bar .*$1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" \
        | awk '{ print $1 + int($3 / 2), $2 + int($4 / 2) }'
}

pick "Adjust Timing"
wait_panel Adjust_Timing 1 || fail "\"Adjust Timing...\" opened no Adjust Timing panel"
click_area adjust_timing plus
click_area adjust_timing apply
wait_panel Adjust_Timing 0 || fail "APPLY left the Adjust Timing panel open"
check_notes "all(not near(n[i][1], before[i][1]) for i in n) and all(n[i][0] == before[i][0] for i in n)" \
    "\"+\" and APPLY did not move the notes' starts"
echo "1. Adjust Timing moved the starts: $(tr "\n" ";" <<<"$previous")"

# 2. Set Pitch to C6: the prompt's field (the dialog's), its text replaced, then its Set button
pick "Set Pitch"
control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "\"Set Pitch...\" asked for no pitch"
control type id=dialog.field text="" >/dev/null
control key key=ctrl+a >/dev/null
control type id=dialog.field text=C6 >/dev/null
control_wait 5 find id=dialog.field -- "text=C6" >/dev/null \
    || fail "the prompt's field holds \"$(control_field text find id=dialog.field)\", not C6"
control_press text=Set || fail "the prompt shows no Set button"
control_wait 5 find id=dialog.field -- found=false >/dev/null || fail "Set left the prompt open"
check_notes "all(n[i][0] == 72 for i in n) and before[2][0] == 67" "Set Pitch did not give the notes pitch 72"
echo "2. Set Pitch: $(tr "\n" ";" <<<"$previous")"
park

# 3. MPE Defaults: the Grid & Feel pill at the left of the playback bar, its "MPE Defaults  (Auto)"
read_report
read -r gx gy <<<"$(bar_button grid_menu)"
[ -n "${gy:-}" ] || fail "the report places no grid-menu button: $(grep "^roll_playback_bar" <<<"$report")"
roll_press_at "$gx" "$gy" || fail "the grid-menu button took no press"
waits 5 menu_shows || fail "the grid-menu button opened no menu"
pick_shown "MPE Defaults"
park
wait_panel MPE_Defaults 1 || fail "\"MPE Defaults\" opened no MPE Defaults panel"
grep -q "^roll_mpe_defaults mode=auto" <<<"$report" || fail "the MPE mode is not Auto at first"
click_area mpe_defaults manual
mode_manual() { read_report; grep -q "^roll_mpe_defaults mode=manual" <<<"$report"; }
waits 5 mode_manual || fail "Manual left the mode at $(grep "^roll_mpe_defaults" <<<"$report")"
click_area mpe_defaults close
wait_panel MPE_Defaults 0 || fail "Close left the MPE Defaults panel open"
echo "3. MPE Defaults: Manual chosen, the panel closed"

# 4. PLAYBACK SETTINGS: the gear right of TRIGGER, the pair (84 + 26 wide) in the middle of the window-wide roll
read_report
read -r gx gy <<<"$(bar_button gear)"
[ -n "${gy:-}" ] || fail "the report places no gear in the playback bar: $(grep "^roll_playback_bar" <<<"$report")"
roll_press_at "$gx" "$gy" || fail "the playback bar's gear took no press"
park
wait_panel Playback_Settings 1 || fail "the playback bar's gear opened no PLAYBACK SETTINGS panel"
type_into_area playback start_bar 3
click_area playback apply
wait_panel Playback_Settings 0 || fail "APPLY left the PLAYBACK SETTINGS panel open"
start_bar_3() { read_report; grep -q "^roll_playback start_bar=3.00 " <<<"$report"; }
waits 5 start_bar_3 || fail "APPLY did not take bar 3: $(grep "^roll_playback" <<<"$report")"
echo "4. PLAYBACK SETTINGS: start at bar 3"

# 5. Stretch MIDI to BPM: the tempo (the header's 7th glyph) right-clicked: "Type BPM...", "Tap Tempo...", then
#    "Stretch MIDI to BPM..."
control_press header.bpm button=right || fail "the tempo took no right press"
control_menu "Stretch MIDI to BPM..." || fail "the tempo's menu offers no \"Stretch MIDI to BPM...\""
park
wait_panel Stretch_BPM 1 || fail "\"Stretch MIDI to BPM...\" opened no stretch panel"
type_into_area stretch_bpm to 60
click_area stretch_bpm stretch
wait_panel Stretch_BPM 0 || fail "Stretch left the stretch panel open"
check_notes "any(not near(n[i][1], before[i][1]) for i in n)" "Stretch moved no start"
echo "5. Stretch MIDI to BPM moved the starts: $(tr "\n" ";" <<<"$previous")"

# 6. Camera Settings: the Settings gear (56 in from the right edge); Up from the top reaches Fullscreen, then it
follow_before=$(json cameraRightClickFollow)
control_press header.settings || fail "the Settings gear took no press"
control_menu "Camera Settings..." || fail "the Settings gear's menu offers no \"Camera Settings...\""
park
wait_panel Camera_Settings 1 || fail "\"Camera Settings...\" opened no camera panel"
click_area camera right_click_follow
follow_flipped() { [ "$(json cameraRightClickFollow)" != "$follow_before" ]; }
waits 5 follow_flipped || fail "Right-Click Follow left cameraRightClickFollow at $(json cameraRightClickFollow)"
read_report
click_area camera close
wait_panel Camera_Settings 0 || fail "the close box left the camera panel open"
echo "6. Camera Settings: Right-Click Follow from $follow_before to $(json cameraRightClickFollow)"

# 7. User Preferences: the Settings gear's first item
control_press header.settings || fail "the Settings gear took no press"
control_menu "User Preferences..." || fail "the Settings gear's menu offers no \"User Preferences...\""
park
wait_panel User_Preferences 1 || fail "\"User Preferences...\" opened no User Preferences window"
click_area preferences close
wait_panel User_Preferences 0 || fail "the close glyph left User Preferences open"
echo "7. User Preferences closed by its close glyph"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
bar=$(state attrs "$settings" loopStartBar)
python3 -c "import sys; sys.exit(not float(sys.argv[1]) == 3.0)" "$bar" || fail "the saved state holds loopStartBar $bar"
saved=$(state notes "$settings")
python3 - "$saved" "$previous" <<"PY" || fail "the saved notes are not the ones the roll showed last: $(tr "\n" ";" <<<"$saved")"
import sys
saved = sorted((int(l.split()[1]), round(float(l.split()[2]), 3)) for l in sys.argv[1].splitlines() if l.strip())
shown = sorted((int(l.split()[1]), round(float(l.split()[2]), 3)) for l in sys.argv[2].splitlines() if l.strip())
assert saved == shown, (saved, shown)
PY
echo "PASS: each panel opened, took its control and closed"
JOURNEY
