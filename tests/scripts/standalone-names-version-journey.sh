#!/usr/bin/env bash
# One octave numbering and one version wherever the Standalone shows them, through the test control channel; one
# launch on the roll page's five notes (pitch 72 shown alone over the whole roll). Then:
# 1. The version: the header paints the build's (the editor's painted state), User Preferences' footer reads
#    "Velmora v" + it + "  ·  Standalone" (the window report), and the state the Standalone saves on quitting carries
#    it as "version" (read from the settings file).
# 2. The names, with Middle C on Auto (C5 in the Standalone): the key shows C6 for pitch 72, the selection's Set
#    Pitch prompt opens on C6, and the note menu's Set Pitch panel shows the current pitch C6 beside
#    "REFERENCE PITCH (A5)".
# 3. Middle C set to C4 in User Preferences (EDITING) is stored as 4 in settings.json; the key then shows C5, the
#    prompt opens on C5, and the panel shows C5 beside "REFERENCE PITCH (A4)".
# Usage: standalone-names-version-journey.sh BINARY TITLE VERSION (the build's version, the project's)
set -uo pipefail
binary="$1"
title="$2"
version="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

export version
standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
source "$scripts/standalone-roll-page.sh"
park() { control hover id=roll x=3 y=300 >/dev/null; }

key_label() { read_report; sed -n "s/^roll_key_label 72 //p" <<<"$report"; }
key_label_is() { [ "$(key_label)" = "$1" ]; }
set_pitch_text() { sed -n "s/^roll_set_pitch_text //p" <<<"$report"; }
# Set Pitch on the selection asks with a prompt whose field holds the first note's pitch $1 (the note under beat 2.5,
# at 72); then Set Pitch on that note alone, from its note menu, opens the panel that shows the current pitch $1
# beside the reference label $2; each closed again with Cancel
set_pitch_shows() {
    local asked
    pick "Set Pitch"
    control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "\"Set Pitch...\" asked for no pitch"
    asked=$(control_field text find id=dialog.field)
    [ "$asked" = "$1" ] || fail "the Set Pitch prompt opens on \"$asked\", not \"$1\""
    echo "the Set Pitch prompt opens on $1"
    control_press text=Cancel || fail "the prompt shows no Cancel button"
    control_wait 5 find id=dialog.field -- found=false >/dev/null || fail "Cancel left the prompt open"

    control key key=ctrl+shift+a >/dev/null
    roll_press 2.5 72 || fail "the note under beat 2.5 took no press"
    one_selected() { read_report; grep -q "^roll_selection notes=1 " <<<"$report"; }
    waits 5 one_selected || fail "the press did not select the note alone: $(grep "^roll_selection" <<<"$report")"
    roll_press 2.5 72 button=right || fail "the note under beat 2.5 took no right press"
    waits 5 menu_shows || fail "the right press on the note opened no menu"
    pick_shown "Set Pitch"
    wait_panel Set_Pitch 1 || fail "the note menu's \"Set Pitch...\" opened no Set Pitch panel"
    [ "$(set_pitch_text)" = "$1 | $2" ] || fail "Set Pitch shows \"$(set_pitch_text)\", not \"$1 | $2\""
    echo "the Set Pitch panel shows $1 beside $2"
    click_area set_pitch cancel
    wait_panel Set_Pitch 0 || fail "Cancel left the Set Pitch panel open"
    park
}
open_preferences() {
    control_press header.settings || fail "the Settings button took no press"
    control_menu "User Preferences..." || fail "Settings offers no User Preferences..."
    wait_panel User_Preferences 1 || fail "User Preferences... opened no User Preferences window"
}

# 1. The version in the header, in User Preferences and in the saved state
painted=$(control_field state.version find id=editor)
[ "$painted" = "$version" ] || fail "the header paints the version \"$painted\", the build is $version"
echo "the header paints v$painted"
open_preferences
footer=$(sed -n "s/^roll_prefs_version //p" <<<"$report")
[ "$footer" = "Velmora v$version  ·  Standalone" ] || fail "User Preferences' footer reads \"$footer\""
echo "User Preferences' footer reads \"$footer\""
click_area preferences close
wait_panel User_Preferences 0 || fail "the cross left User Preferences open"

# 2. Auto names MIDI 60 C5 in the Standalone: pitch 72 is C6, and the reference A above middle C is A5
waits 5 key_label_is C6 || fail "the key of pitch 72 shows \"$(key_label)\", not C6"
echo "with Middle C on Auto the key of pitch 72 shows C6"
set_pitch_shows C6 "REFERENCE PITCH (A5)"

# 3. Middle C set to C4 in User Preferences: the third choice of its row on the EDITING page
open_preferences
click_area preferences tab2
waits 5 grep -q "^roll_panel_area preferences middleC.2 " <<<"$(window_report)" \
    || fail "the EDITING page shows no Middle C row"
read_report
click_area preferences middleC.2
stored() { [ "$(json middleC)" = 4 ]; }
waits 5 stored || fail "the C4 choice stored no middleC 4 in settings.json"
click_area preferences close
wait_panel User_Preferences 0 || fail "the cross left User Preferences open"
waits 5 key_label_is C5 || fail "with Middle C at C4 the key of pitch 72 shows \"$(key_label)\", not C5"
echo "with Middle C at C4 the key of pitch 72 shows C5"
set_pitch_shows C5 "REFERENCE PITCH (A4)"

control_quit || fail "the window did not quit cleanly"
saved=$(state attrs "$settings" version)
[ "$saved" = "$version" ] || fail "the saved state carries the version \"$saved\", the build is $version"
echo "the saved state carries version $saved"
echo "PASS"
JOURNEY
