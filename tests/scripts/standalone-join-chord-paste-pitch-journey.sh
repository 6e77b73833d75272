#!/usr/bin/env bash
# Join on a chord and Copy/Paste Pitch in the Standalone under a virtual X server with openbox, driven through its
# test control channel (the notes where the window report's roll_view places them). The state holds a chord (72, 76
# and 79 at beat 1, two beats long: notes 1 to 3), note 4 on 74 a quarter tone up (fine offset +0.25) at beat 6 and
# note 5 on 77 at beat 10.
#  1. A press on note 5 selects it and Shift+Up moves it to 78 (one undo step before the join).
#  2. Presses on the chord's three notes (the second and third with Shift) select the chord; J (Join) joins nothing
#     with Smart voices, and says so: the roll's toast "Nothing to join". The chord stays as it was, and one Ctrl+Z
#     takes back the Shift+Up (note 5 on 77 again): the join that changed nothing left no undo step.
#  3. The note menu of note 4: Copy Pitch; the note menu of note 5: Paste Pitch. Note 5 is then on 74 with the fine
#     offset +0.25 (the state's pitch and micro), the cents kept.
# Usage: standalone-join-chord-paste-pitch-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
key() { control key key="$1" >/dev/null; }
# The state's note $1 as "pitch micro start len"
note_of() {
    control_text state | python3 -c "import sys, xml.etree.ElementTree as ET
for n in ET.fromstring(sys.stdin.read()).find('Notes'):
    if n.get('id') == sys.argv[1]:
        print(n.get('pitch'), float(n.get('micro', 0)), float(n.get('start')), float(n.get('len')))" "$1"
}
note_is() { [ "$(note_of "$1")" = "$2" ]; }
chord_kept() { note_is 1 "72 0.0 1.0 2.0" && note_is 2 "76 0.0 1.0 2.0" && note_is 3 "79 0.0 1.0 2.0"; }
selection() { window_report | grep "^roll_selection "; }
selected() { selection | grep -q "^roll_selection notes=$1 ids=$2 "; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the settings could not be written"
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:2 2:76:1:2 3:79:1:2 4:74:6:2:micro=0.25 5:77:10:2 \
    || fail "the notes could not be written"
# About 25 rows from pitch 84 down
python3 "$scripts/standalone-state.py" set "$settings" viewScrollY=43 viewZoomY=5 || fail "the view could not be set"
control_launch "$home/join-chord.log"
notes_are 5 || fail "the roll does not hold the five notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"

# 1. An edit before the join: note 5 up a semitone
roll_press 10.5 77 || fail "note 5 took no press"
waits 5 selected 1 5 || fail "the press selected no note 5: $(selection)"
key shift+Up
waits 5 note_is 5 "78 0.0 10.0 2.0" || fail "Shift+Up did not move note 5 up: $(note_of 5)"
echo "Shift+Up moved note 5 to 78"

# 2. The chord selected, then J
roll_press 1.5 72 || fail "the chord's first note took no press"
roll_press 1.5 76 modifiers=shift || fail "the chord's second note took no press"
roll_press 1.5 79 modifiers=shift || fail "the chord's third note took no press"
waits 5 selected 3 1,2,3 || fail "the presses did not select the chord: $(selection)"
key j
toast_said() { window_report | grep -q "^roll_toast shown=1 Nothing to join$"; }
waits 5 toast_said || fail "J on the chord said nothing: $(window_report | grep "^roll_toast\|^status_message")"
chord_kept || fail "J on the chord changed it: $(note_of 1); $(note_of 2); $(note_of 3)"
notes_are 5 || fail "J on the chord left other notes than the five: $notes"
echo "J on the chord joined nothing and said so"
key ctrl+z
waits 5 note_is 5 "77 0.0 10.0 2.0" || fail "the Ctrl+Z after J did not take the Shift+Up back: $(note_of 5)"
chord_kept || fail "the Ctrl+Z after J changed the chord"
echo "one Ctrl+Z after J took the Shift+Up back: the join left no undo step"

# 3. Copy Pitch from note 4, Paste Pitch onto note 5
for step in "6.5 74 Copy Pitch" "10.5 77 Paste Pitch"; do
    read -r beat pitch item <<<"$step"
    roll_press "$beat" "$pitch" || fail "the note at beat $beat took no press"
    roll_press "$beat" "$pitch" button=right || fail "the note at beat $beat took no right press"
    waits 5 menu_shows || fail "the right press at beat $beat opened no menu"
    control_menu "$item" || fail "the note menu offers no \"$item\""
done
waits 5 note_is 5 "74 0.25 10.0 2.0" || fail "Paste Pitch left note 5 at \"$(note_of 5)\", not 74 with +0.25"
echo "Paste Pitch put note 5 on 74 with the fine offset +0.25"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
