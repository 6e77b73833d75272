#!/usr/bin/env bash
# The roll's in-canvas panels in one launch of the Standalone under a virtual X server with openbox, driven with
# xdotool, on the five notes of the roll page journeys (standalone-roll-page.sh). Each panel is opened where the user
# meets it, found open by the window report's roll_panel_open line, one of its controls is pressed where the
# report's roll_panel_area lines place it, and its effect is read back; the panel is closed again:
# 1. Adjust Timing (selection menu): "+" then APPLY moves the selected notes' starts.
# 2. Set Pitch (selection menu): "C6" typed into its field and APPLY gives every note MIDI pitch 72 (the field
#    names octaves from C0 at MIDI 0), so the chord's 67 and 77 join the row in view.
# 3. MPE Defaults (the Grid & Feel pill's menu, picked by its label): Manual turns the mode to manual; Close closes
#    the panel.
# 4. PLAYBACK SETTINGS (the gear right of TRIGGER in the playback bar): "Start at bar" 3 and APPLY.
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
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }
park() { xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.3; }

panel_open() { grep -q "^roll_panel_open $1\$" <<<"$report"; }
# Reads reports until the panel $1 is open (wanted 1) or closed (wanted 0)
wait_panel() {
    local _
    for _ in 1 2 3 4 5 6 7 8; do
        read_report
        if panel_open "$1"; then [ "$2" = 1 ] && return 0; else [ "$2" = 0 ] && return 0; fi
        sleep 0.5
    done
    return 1
}
# Clicks the middle of control $2 of panel $1 as the last report places it
click_area() {
    local area ax ay aw ah
    area=$(sed -n "s/^roll_panel_area $1 $2 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$report" | head -n 1)
    [ -n "$area" ] || fail "the report places no $2 on the $1 panel: $(grep "^roll_panel" <<<"$report" | tr "\n" ";")"
    read -r ax ay aw ah <<<"$area"
    xdotool mousemove --window "$w" $((ax + aw / 2)) $((ay + ah / 2)) sleep 0.3 click 1 sleep 0.5
}
# Clicks the field $2 of panel $1 and types $3 over what it holds
type_into_area() {
    click_area "$1" "$2"
    xdotool key ctrl+a sleep 0.1 type --delay 80 "$3"
    sleep 0.3
}
# Opens the menu of the button at $1, $2 (button ${3:-1}), retrying while no menu shows
open_menu_at() {
    local attempt
    for attempt in 1 2 3; do
        refocus
        xdotool mousemove --window "$w" "$1" "$2" sleep 0.2 mousedown "${3:-1}" sleep 0.1 mouseup "${3:-1}"
        if waits 5 popup_menu_shown; then sleep 0.5; return 0; fi
        xdotool key Escape
    done
    return 1
}
# Picks the item whose label starts with $3 (a sed pattern) of the roll menu the button at $1, $2 opens: the menu is
# opened once for the report to list its items (roll_menu_item), then again and walked with the keys it gives
pick_menu_at() {
    local path keys part first=1 count
    open_menu_at "$1" "$2" || fail "the press at $1, $2 opened no menu (for $3)"
    xdotool key Escape
    waits 5 menu_gone || fail "Escape did not close the menu at $1, $2"
    read_report
    path=$(sed -n "s/^roll_menu_item \([0-9.]*\) $3.*/\1/p" <<<"$report" | head -n 1)
    [ -n "$path" ] || fail "the menu at $1, $2 offers no \"$3\": $(grep "^roll_menu_item" <<<"$report" | tr "\n" ";")"
    keys=
    for part in ${path//./ }; do
        count=$part
        if [ "$first" = 1 ]; then
            first=0
        else
            keys="$keys Right"
            count=$((part - 1))
        fi
        [ "$count" -gt 0 ] && keys="$keys$(printf " Down%.0s" $(seq 1 "$count"))"
    done
    open_menu_at "$1" "$2" || fail "the press at $1, $2 opened no menu the second time (for $3)"
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.4
    xdotool key --delay 120 $keys Return
    waits 5 menu_gone || fail "the menu stayed open after \"$3\" ($keys Return)"
    sleep 0.6
    echo "picked \"$3\" ($path) at $1, $2"
}

# 1. Adjust Timing on the five notes
pick "Adjust Timing"
wait_panel Adjust_Timing 1 || fail "\"Adjust Timing...\" opened no Adjust Timing panel"
click_area adjust_timing plus
click_area adjust_timing apply
wait_panel Adjust_Timing 0 || fail "APPLY left the Adjust Timing panel open"
check_notes "all(not near(n[i][1], before[i][1]) for i in n) and all(n[i][0] == before[i][0] for i in n)" \
    "\"+\" and APPLY did not move the notes' starts"
echo "1. Adjust Timing moved the starts: $(tr "\n" ";" <<<"$previous")"

# 2. Set Pitch to C6
pick "Set Pitch"
wait_panel Set_Pitch 1 || fail "\"Set Pitch...\" opened no Set Pitch panel"
type_into_area set_pitch field C6
click_area set_pitch apply
wait_panel Set_Pitch 0 || fail "APPLY left the Set Pitch panel open"
check_notes "all(n[i][0] == 72 for i in n) and before[2][0] == 67" "Set Pitch did not give the notes pitch 72"
echo "2. Set Pitch: $(tr "\n" ";" <<<"$previous")"
park

# 3. MPE Defaults: the Grid & Feel pill at the left of the playback bar, its "MPE Defaults  (Auto)"
pick_menu_at 25 67 "MPE Defaults"
park
wait_panel MPE_Defaults 1 || fail "\"MPE Defaults\" opened no MPE Defaults panel"
grep -q "^roll_mpe_defaults mode=auto" <<<"$report" || fail "the MPE mode is not Auto at first"
click_area mpe_defaults manual
read_report
grep -q "^roll_mpe_defaults mode=manual" <<<"$report" || fail "Manual left the mode at $(grep "^roll_mpe_defaults" <<<"$report")"
click_area mpe_defaults close
wait_panel MPE_Defaults 0 || fail "Close left the MPE Defaults panel open"
echo "3. MPE Defaults: Manual chosen, the panel closed"

# 4. PLAYBACK SETTINGS: the gear right of TRIGGER, the pair (84 + 26 wide) in the middle of the window-wide roll
xdotool mousemove --window "$w" $((width / 2 + 42)) 67 sleep 0.3 click 1 sleep 0.5
park
wait_panel Playback_Settings 1 || fail "the playback bar's gear opened no PLAYBACK SETTINGS panel"
type_into_area playback start_bar 3
click_area playback apply
wait_panel Playback_Settings 0 || fail "APPLY left the PLAYBACK SETTINGS panel open"
grep -q "^roll_playback start_bar=3.00 " <<<"$report" || fail "APPLY did not take bar 3: $(grep "^roll_playback" <<<"$report")"
echo "4. PLAYBACK SETTINGS: start at bar 3"

# 5. Stretch MIDI to BPM: the tempo (the header's 7th glyph) right-clicked: "Type BPM...", "Tap Tempo...", then
#    "Stretch MIDI to BPM..."
glyphs=$(picture glyphs 20 40 $((width / 3)) "$width")
tempo=$(tr " " "\n" <<<"$glyphs" | sed -n 7p)
[ -n "$tempo" ] || fail "no tempo among the header glyphs: $glyphs"
open_menu_at $(((${tempo%-*} + ${tempo#*-}) / 2)) 24 3 || fail "a right-click on the tempo opened no menu"
xdotool key --delay 150 Down Down Down Return
park
wait_panel Stretch_BPM 1 || fail "\"Stretch MIDI to BPM...\" opened no stretch panel"
type_into_area stretch_bpm to 60
click_area stretch_bpm stretch
wait_panel Stretch_BPM 0 || fail "Stretch left the stretch panel open"
check_notes "any(not near(n[i][1], before[i][1]) for i in n)" "Stretch moved no start"
echo "5. Stretch MIDI to BPM moved the starts: $(tr "\n" ";" <<<"$previous")"

# 6. Camera Settings: the Settings gear (56 in from the right edge); Up from the top reaches Fullscreen, then it
follow_before=$(json cameraRightClickFollow)
open_menu_at $((width - 56)) 24 || fail "the Settings gear opened no menu"
xdotool key --delay 150 Up Up Return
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
open_menu_at $((width - 56)) 24 || fail "the Settings gear opened no menu"
xdotool key Down sleep 0.2 key Return
park
wait_panel User_Preferences 1 || fail "\"User Preferences...\" opened no User Preferences window"
click_area preferences close
wait_panel User_Preferences 0 || fail "the close glyph left User Preferences open"
echo "7. User Preferences closed by its close glyph"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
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
