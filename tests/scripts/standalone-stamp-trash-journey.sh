#!/usr/bin/env bash
# A stamp saved, placed twice and deleted from the stamp browser, in the Standalone under a virtual X server with
# openbox, driven with xdotool. The state holds three notes on row 72 (pitch 72 shown alone over the whole roll) at
# beats 1, 6 and 11, three beats long; the desktop's data folder is the private home's ~/.local/share.
# 1. Ctrl+A selects the three notes; the selection menu of a right-click on the middle note gives "Save as Stamp..."
#    (the item above its last one). The card takes the name "Riff"; its "+ Add" chip (from the window report's
#    roll_save_stamp_card line) asks for a tag, which takes "bass", and its Save button writes "Riff.vlmstamp" with
#    the three notes and the tag.
# 2. The S key picks the Stamp tool; a click on the side panel's Stamps tab lists the stamp as a card
#    (roll_stamp_card), a click on the card chooses it and two clicks on the grid, clear of the panel, place it twice
#    (the report's roll_notes line counts the notes after each).
# 3. A right-click on the card opens its menu ("Rename...", "Edit Tags...", "Delete"): "Delete" takes the card from
#    the browser and the file from the Stamps folder into the trash: ~/.local/share/Trash/files holds "Riff.vlmstamp"
#    and Trash/info its ".trashinfo" naming where it came from.
# 4. Ctrl+Q: the saved state holds the three notes and the stamp's three notes twice (deleting a stamp keeps the
#    notes placed from it).
# Usage: standalone-stamp-trash-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 260 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

# The desktop trash of the private home (GIO puts the trash of files in the home there)
export XDG_DATA_HOME="$home/.local/share"
trash="$XDG_DATA_HOME/Trash"

fail() { echo "FAIL: $*"; exit 1; }

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
click_on() {
    local cx cy cw ch
    read -r cx cy cw ch <<<"$1"
    [ -n "${ch:-}" ] || return 1
    xdotool mousemove --window "$w" $((cx + cw / 2)) $((cy + ch / 2)) sleep 0.4 click 1 sleep 0.6
}

# The window x of a beat on the notes' row, from the first note's run (beats 1 to 4)
x_of_beat() { python3 -c "print(int(round($left + ($1 - 1.0) * ($right - $left) / 3.0)))"; }

# The saved stamp as "name|tags|beatOffset:pitchOffset:lengthBeats ..." (empty when it cannot be read)
stamp_summary() {
    /usr/bin/python3 - "$1" <<"EOF" 2>/dev/null
import json, sys
s = json.load(open(sys.argv[1]))
notes = " ".join("%g:%d:%g" % (n["beatOffset"], n["pitchOffset"], n["lengthBeats"]) for n in s["notes"])
print("%s|%s|%s" % (s["name"], ",".join(s["tags"]), notes))
EOF
}

# The card of the stamp "Riff" in a window report ($1), empty when the browser shows none
riff_card() { grep "^roll_stamp_card [0-9]* [01] Riff at " <<<"$1" | head -n 1; }

launch_with_three_notes "$home/stamp-trash.log"
read -r first second _ <<<"$now"
left=${first%-*}
right=${first#*-}
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
middle2=$(( (${second%-*} + ${second#*-}) / 2 ))

# 1. The three notes saved as "Riff" with the tag "bass" ("Save as Stamp..." is the selection menu's item above
#    its last one)
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key ctrl+a
sleep 0.5
second_to_last_menu_item "$middle2" "$y"
sleep 0.5
xdotool type --delay 30 "Riff"
sleep 0.3
card=$(window_report | grep "^roll_save_stamp_card ")
echo "$card"
[ -n "$card" ] || fail "the Save as Stamp card did not open (report: $(window_report | grep "^roll_"))"
click_on "$(area "$card" add)" || fail "the card gives no \"+ Add\" chip"
sleep 0.6
xdotool type --delay 30 "bass"
xdotool key Return
sleep 0.8
card=$(window_report | grep "^roll_save_stamp_card ")
echo "$card"
[[ "$card" == "roll_save_stamp_card tags=bass "* ]] || fail "the card did not take the tag \"bass\""
click_on "$(area "$card" save)" || fail "the card gives no Save button"
stamps_file() { find "$home" -name "Riff.vlmstamp" -path "*/Stamps/*" -not -path "$trash/*" | head -n 1; }
saved() { [ -n "$(stamps_file)" ]; }
waits 10 saved || fail "no \"Riff.vlmstamp\" in a Stamps folder (files: $(find "$home" -name "*.vlmstamp"))"
file=$(stamps_file)
echo "saved $file"
got=$(stamp_summary "$file")
echo "stamp: $got"
[ "$got" = "Riff|bass|0:0:3 5:0:3 10:0:3" ] || fail "the stamp file holds \"$got\""

# 2. The Stamp tool's Stamps tab, the card chosen and the stamp placed twice
xdotool mousemove --window "$w" "$(x_of_beat 4.5)" $((y - 60)) sleep 0.3
xdotool key --delay 200 s
sleep 0.6
report=$(window_report)
tab=$(grep "^roll_stamp_tab 1 " <<<"$report")
echo "$tab"
[[ "$tab" == *" Stamps at "* ]] || fail "the report gives no Stamps tab (report: $(grep roll_stamp <<<"$report"))"
click_on "$(area "$tab" at)" || fail "the Stamps tab has no rectangle"
report=$(window_report)
grep "^roll_stamp_panel \|^roll_stamp_card " <<<"$report"
grep -q "^roll_stamp_panel tab=1 " <<<"$report" || fail "the Stamps tab was not chosen"
card=$(riff_card "$report")
[ -n "$card" ] || fail "the Stamps tab shows no card of the saved stamp"
click_on "$(area "$card" at)" || fail "the card has no rectangle"
card=$(riff_card "$(window_report)")
echo "$card"
[[ "$card" == "roll_stamp_card "*" 1 Riff at "* ]] || fail "the card press did not choose the stamp"

# Two beats on empty grid after the three notes (the last ends at beat 14) whose clicks miss the side panel (its box
# on the report's roll_stamp_panel line)
read -r bx by bw bh <<<"$(area "$(grep "^roll_stamp_panel " <<<"$report")" box)"
beats=$(python3 - "$left" "$right" "$width" "$y" "${bx:-0}" "${by:-0}" "${bw:-0}" "${bh:-0}" <<"EOF"
import sys
left, right, width, y, bx, by, bw, bh = (float(v) for v in sys.argv[1:])
x_of = lambda b: left + (b - 1.0) * (right - left) / 3.0
free = lambda x: 20 <= x <= width - 20 and not (by - 10 <= y <= by + bh + 10 and bx - 10 <= x <= bx + bw + 10)
found = [b + 0.5 for b in range(14, 200) if free(x_of(b + 0.5))]
# The second placement a stamp length (13 beats) or more after the first when the view shows that much
later = [b for b in found if b >= found[0] + 13] if found else []
print(found[0], later[0] if later else found[-1])
EOF
)
read -r beat1 beat2 <<<"$beats"
[ -n "${beat2:-}" ] && [ "$beat1" != "$beat2" ] \
    || fail "no two free beats on row $y for the stamp (panel $bx $by $bw $bh)"
# The notes the roll shows (the report's roll_notes line)
note_count() { window_report | sed -n "s/^roll_notes count=//p"; }
count=$(note_count)
[ "$count" = 3 ] || fail "the roll shows $count notes before the placements, not 3"
for beat in "$beat1" "$beat2"; do
    x=$(x_of_beat "$beat")
    echo "the stamp goes at beat $beat, x $x on row $y"
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.5 click 1
    sleep 0.8
    now_count=$(note_count)
    [ "$now_count" = $((count + 3)) ] || fail "a placement left $now_count notes in the roll, not $((count + 3))"
    count=$now_count
done

# 3. "Delete" from the card menu (its third item that can be chosen): the card leaves the browser, the file the
#    Stamps folder, and the trash holds it with its restore information
report=$(window_report)
card=$(riff_card "$report")
[ -n "$card" ] || fail "the card left the browser before Delete (report: $(grep roll_stamp <<<"$report"))"
menu_pick 3 "$(area "$card" at)" 3 || fail "the card menu did not open or Delete could not be picked"
gone() { [ -z "$(stamps_file)" ]; }
waits 10 gone || fail "\"Riff.vlmstamp\" is still in the Stamps folder"
[ -f "$trash/files/Riff.vlmstamp" ] || fail "the trash holds no \"Riff.vlmstamp\" (trash: $(find "$trash" 2>/dev/null))"
info="$trash/info/Riff.vlmstamp.trashinfo"
[ -f "$info" ] || fail "the trash has no restore information for the stamp (trash: $(find "$trash" 2>/dev/null))"
cat "$info"
grep -q "^Path=.*/Stamps/Riff.vlmstamp\$" "$info" || fail "the restore information does not name the Stamps folder"
[ "$(stamp_summary "$trash/files/Riff.vlmstamp")" = "Riff|bass|0:0:3 5:0:3 10:0:3" ] \
    || fail "the trashed stamp is not the saved one"
report=$(window_report)
grep "^roll_stamp_panel \|^roll_stamp_card " <<<"$report"
[ -z "$(riff_card "$report")" ] || fail "the browser still shows the deleted stamp"
grep -q "^roll_stamp_panel tab=1 " <<<"$report" || fail "the side panel left the Stamps tab"

# 4. The saved state: the three notes and the stamp twice, at the two clicks
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | awk '{ print $2, $3, $4 }')
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" "$beat1" "$beat2" <<EOF || fail "the saved state does not hold the three notes and the stamp twice"
import sys
rows = [tuple(float(v) for v in l.split()) for l in sys.argv[1].splitlines() if l.strip()]
old = [r for r in rows if r[0] == 72 and any(abs(r[1] - b) < 1e-6 for b in (1.0, 6.0, 11.0)) and abs(r[2] - 3.0) < 1e-6]
new = sorted((r for r in rows if r not in old), key=lambda r: r[1])
assert len(old) == 3, ("the three notes stay", rows)
assert len(new) == 6, ("the stamp placed twice", new)
assert all(int(p) == 72 and abs(l - 3.0) < 1e-6 for p, _, l in new), ("the stamp on the clicked row", new)
# The earliest note starts the first placement; its other two notes lie 5 and 10 beats later, the rest is the second
rest = list(new)
for click in (float(sys.argv[2]), float(sys.argv[3])):
    start = rest[0][1]
    assert abs(start - click) < 0.51, ("a placement starts at the click", click, new)
    for i in range(3):
        hit = [r for r in rest if abs(r[1] - start - 5.0 * i) < 1e-6]
        assert hit, ("the stamp offsets", click, new)
        rest.remove(hit[0])
print("placed", new)
EOF
echo "PASS"
JOURNEY
