#!/usr/bin/env bash
# "Save as Stamp..." in the Standalone under a virtual X server with openbox, driven with xdotool: three notes on one
# row (pitch 72 shown alone over the whole roll) at beats 1, 6 and 11, three beats long.
# 1. Ctrl+A selects them; the selection menu of a right-click on the middle note offers "Save as Stamp..." just above
#    its last item ("Save as Chop Rhythm..."): the Save as Stamp card opens with its name field focused, takes
#    "Journey Stamp" and Return saves it.
# 2. The Stamps folder of the app-data folder then holds "Journey_Stamp.vlmstamp": its name, the three notes a pitch
#    offset of 0 and 5 beats apart from 0, each 3 beats long, and a total of 13 beats.
# 3. The card again on the same notes: the name "Tagged", "+ Add" (the card's first chip, as the library has no tag
#    yet) asks for a tag, which takes "Warm", and the Save button writes "Tagged.vlmstamp" with the tag as typed.
# 4. Ctrl+Q: the state saved on quitting holds the three notes as they were (saving a stamp changes no note).
# Usage: standalone-save-stamp-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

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

launch_with_three_notes "$home/stamp.log"
read -r first second third <<<"$now"
before=$(python3 "$scripts/standalone-state.py" notes "$settings")
middle2=$(( (${second%-*} + ${second#*-}) / 2 ))

# 1. All three notes, saved as "Journey Stamp" through the card
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+a
sleep 0.5
second_to_last_menu_item "$middle2" "$y"
sleep 0.5
xdotool type --delay 30 "Journey Stamp"
sleep 0.3
xdotool key Return

# 2. The stamp file and its notes
saved() { find "$home" -name "Journey_Stamp.vlmstamp" -path "*/Stamps/*" | grep -q .; }
waits 10 saved || fail "no \"Journey_Stamp.vlmstamp\" in a Stamps folder (files: $(find "$home" -name "*.vlmstamp"))"
file=$(find "$home" -name "Journey_Stamp.vlmstamp" -path "*/Stamps/*" | head -n 1)
echo "saved $file"
got=$(stamp_summary "$file")
echo "stamp: $got"
[ "$got" = "Journey Stamp|13|0:0:3 5:0:3 10:0:3" ] || fail "the stamp file holds \"$got\""
[ "$(find "$home" -name "*.vlmstamp" | wc -l)" -eq 1 ] || fail "more than the one stamp was written"

# 3. A tagged stamp: the card is laid out from the roll's middle (a card of 320 x 370 with its top-left corner 160 and
#    185 from it); "+ Add" starts 20 px in and 176 px down, 18 px high, and Save is 136 x 30 at 164, 324. Two paint
#    probes give where the roll lies in the window and its scale there (the window may show it scaled); window_at
#    sets wx, wy to the window point of the roll point ($1, $2)
probe_roll_at $((middle2 + 40)) "$y" || fail "no roll geometry"
px1=$px; py1=$py; x1=$((middle2 + 40)); y1=$y
probe_roll_at $((middle2 + 240)) $((y - 120)) || fail "no roll geometry"
[ "$px" -ne "$px1" ] && [ "$py" -ne "$py1" ] || fail "the two probes read one roll point"
window_at() {
    wx=$((x1 + ($1 - px1) * (middle2 + 240 - x1) / (px - px1)))
    wy=$((y1 + ($2 - py1) * (y - 120 - y1) / (py - py1)))
}
card_x=$((rw / 2 - 160)); card_y=$((rh / 2 - 185))
second_to_last_menu_item "$middle2" "$y"
sleep 0.5
xdotool type --delay 30 "Tagged"
sleep 0.3
window_at $((card_x + 30)) $((card_y + 185))
xdotool mousemove --window "$w" "$wx" "$wy" sleep 0.3 click 1
sleep 1
xdotool type --delay 30 "Warm"
xdotool key Return
sleep 0.8
window_at $((card_x + 232)) $((card_y + 339))
xdotool mousemove --window "$w" "$wx" "$wy" sleep 0.3 click 1
tagged() { find "$home" -name "Tagged.vlmstamp" -path "*/Stamps/*" | grep -q .; }
waits 10 tagged || fail "no \"Tagged.vlmstamp\" in a Stamps folder (files: $(find "$home" -name "*.vlmstamp"))"
tags=$(/usr/bin/python3 -c 'import json, sys; print(",".join(json.load(open(sys.argv[1]))["tags"]))' \
    "$(find "$home" -name "Tagged.vlmstamp" -path "*/Stamps/*" | head -n 1)")
echo "tags: $tags"
[ "$tags" = "Warm" ] || fail "the tagged stamp holds the tags \"$tags\""

# 4. The notes are as they were
quit "$w" || fail "the Standalone did not quit cleanly"
after=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ "$after" = "$before" ] || fail "the notes changed: \"$before\" became \"$after\""
echo "PASS"
JOURNEY
