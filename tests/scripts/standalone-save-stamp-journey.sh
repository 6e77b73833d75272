#!/usr/bin/env bash
# "Save as Stamp..." in the Standalone under a virtual X server with openbox, driven through its test control channel
# (the notes pressed where the window report's roll_view line puts the beats): three notes on one row (pitch 72 shown
# alone over the whole roll) at beats 1, 6 and 11, three beats long.
# 1. Ctrl+A selects them; the selection menu of a right press on the middle note offers "Save as Stamp..." just above
#    its last item ("Save as Chop Rhythm..."): the Save as Stamp card opens with its name field focused, takes
#    "Journey Stamp" and Return saves it.
# 2. The Stamps folder of the app-data folder then holds "Journey_Stamp.vlmstamp": its name, the three notes a pitch
#    offset of 0 and 5 beats apart from 0, each 3 beats long, and a total of 13 beats.
# 3. The card again on the same notes: the name "Tagged", "+ Add" (the card's first chip, as the library has no tag
#    yet; the report's roll_save_stamp_card line places it) asks for a tag, which takes "Warm", and the Save button
#    writes "Tagged.vlmstamp" with the tag as typed.
# 4. Ctrl+Q: the state saved on quitting holds the three notes as they were (saving a stamp changes no note).
# Usage: standalone-save-stamp-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

# The saved stamp as "name|totalBeats|beatOffset:pitchOffset:lengthBeats ..." (empty when it cannot be read)
stamp_summary() {
    /usr/bin/python3 - "$1" <<"EOF" 2>/dev/null
import json, sys
s = json.load(open(sys.argv[1]))
notes = " ".join("%g:%d:%g" % (n["beatOffset"], n["pitchOffset"], n["lengthBeats"]) for n in s["notes"])
print("%s|%g|%s" % (s["name"], s["totalBeats"], notes))
EOF
}

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# Presses the middle of a rectangle ("x y w h" in the window's units) through the roll
press_on() {
    local cx cy cw ch
    read -r cx cy cw ch <<<"$1"
    [ -n "${ch:-}" ] || return 1
    roll_press_at $((cx + cw / 2)) $((cy + ch / 2))
}
report=
# True once a report has a line matching the pattern $1 (grep -E); the report in report, the line in line
reads() { report=$(window_report); line=$(grep -E "$1" <<<"$report" | head -n 1); [ -n "$line" ]; }
# The texts of the popup menu's items as they show, one a line
menu_items() {
    control list all=true | python3 -c "import json, sys
print('\n'.join(c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item')))"
}
# The selection menu of a right press on the middle note; its item above the last one, once the menu shows, is
# "Save as Stamp..." and the last one "Save as Chop Rhythm...": it is pressed, and the card's name field shows
open_save_card() {
    local items
    roll_press 7.5 72 button=right || fail "the middle note took no right press"
    control_wait 5 find text="Save as Stamp..." item=true -- showing=true >/dev/null \
        || fail "the selection menu offers no Save as Stamp..."
    items=$(menu_items)
    [ "$(tail -n 2 <<<"$items" | paste -s -d "|")" = "Save as Stamp...|Save as Chop Rhythm..." ] \
        || fail "the selection menu does not end on Save as Stamp... and Save as Chop Rhythm...: $(paste -s -d "|" <<<"$items")"
    control_menu "Save as Stamp..." || fail "Save as Stamp... took no press"
    control_wait 5 find id=roll.stamp_name -- showing=true >/dev/null || fail "Save as Stamp... showed no card with a name field"
}
# Types $1 into the focused component: the card's name field must be the one
type_name() {
    local typed
    typed=$(control type text="$1")
    [[ "$typed" == *'"focused": "roll.stamp_name"'* ]] || fail "the card's name field does not have the keyboard focus: $typed"
    control_wait 5 find id=roll.stamp_name -- "text=$1" >/dev/null || fail "the name field did not take $1"
}

control_launch_with_three_notes "$home/stamp.log" \
    '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'
before=$(python3 "$scripts/standalone-state.py" notes "$settings")

# 1. All three notes, saved as "Journey Stamp" through the card
control key key=ctrl+a >/dev/null
waits 5 reads "^roll_selection notes=3 " || fail "Ctrl+A did not select the three notes: $(grep "^roll_selection" <<<"$report")"
open_save_card
type_name "Journey Stamp"
control key key=Return >/dev/null

# 2. The stamp file and its notes
saved() { find "$home" -name "Journey_Stamp.vlmstamp" -path "*/Stamps/*" | grep -q .; }
waits 10 saved || fail "no \"Journey_Stamp.vlmstamp\" in a Stamps folder (files: $(find "$home" -name "*.vlmstamp"))"
file=$(find "$home" -name "Journey_Stamp.vlmstamp" -path "*/Stamps/*" | head -n 1)
echo "saved $file"
got=$(stamp_summary "$file")
echo "stamp: $got"
[ "$got" = "Journey Stamp|13|0:0:3 5:0:3 10:0:3" ] || fail "the stamp file holds \"$got\""
[ "$(find "$home" -name "*.vlmstamp" | wc -l)" -eq 1 ] || fail "more than the one stamp was written"

# 3. A tagged stamp: "+ Add" and Save where the report places them
control_wait 5 find id=roll.stamp_name -- found=false >/dev/null || fail "the card stayed open after Return saved it"
waits 5 reads "^roll_selection notes=3 " || fail "the three notes are no longer selected: $(grep "^roll_selection" <<<"$report")"
open_save_card
type_name "Tagged"
waits 5 reads "^roll_save_stamp_card tags= add " || fail "the card shows no \"+ Add\" chip: $(grep "^roll_save_stamp" <<<"$report")"
echo "$line"
grep -q "^roll_save_stamp_chip " <<<"$report" && fail "the card shows tag chips while the library has no tag"
press_on "$(area "$line" add)" || fail "\"+ Add\" took no press"
control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "\"+ Add\" asked for no tag"
control type id=dialog.field text="Warm" >/dev/null
control key key=Return >/dev/null
waits 5 reads "^roll_save_stamp_card tags=Warm " || fail "the card did not take the tag Warm: $(grep "^roll_save_stamp_card" <<<"$report")"
press_on "$(area "$line" save)" || fail "Save took no press"
tagged() { find "$home" -name "Tagged.vlmstamp" -path "*/Stamps/*" | grep -q .; }
waits 10 tagged || fail "no \"Tagged.vlmstamp\" in a Stamps folder (files: $(find "$home" -name "*.vlmstamp"))"
tags=$(/usr/bin/python3 -c 'import json, sys; print(",".join(json.load(open(sys.argv[1]))["tags"]))' \
    "$(find "$home" -name "Tagged.vlmstamp" -path "*/Stamps/*" | head -n 1)")
echo "tags: $tags"
[ "$tags" = "Warm" ] || fail "the tagged stamp holds the tags \"$tags\""

# 4. The notes are as they were
control_quit || fail "the Standalone did not quit cleanly"
after=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ "$after" = "$before" ] || fail "the notes changed: \"$before\" became \"$after\""
echo "PASS"
JOURNEY
