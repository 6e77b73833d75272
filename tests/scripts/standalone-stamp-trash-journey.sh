#!/usr/bin/env bash
# A stamp saved, placed twice and deleted from the stamp browser, in the Standalone under a virtual X server with
# openbox, driven through its test control channel (the grid pressed where the window report's roll_view line puts
# the beats). The state holds three notes on row 72 (pitch 72 shown alone over the whole roll) at beats 1, 6 and 11,
# three beats long; the desktop's data folder is the private home's ~/.local/share.
# 1. Ctrl+A selects the three notes; the selection menu of a right press on the middle note gives "Save as Stamp...".
#    The card's name field takes the name "Riff"; its "+ Add" chip (from the window report's roll_save_stamp_card
#    line) asks for a tag, which takes "bass", and its Save button writes "Riff.vlmstamp" with the three notes and
#    the tag.
# 2. The S key picks the Stamp tool; a press on the side panel's Stamps tab lists the stamp as a card
#    (roll_stamp_card), a press on the card chooses it and two presses on the grid, clear of the panel, place it twice
#    (the report's roll_notes line counts the notes after each).
# 3. A right press on the card opens its menu ("Rename...", "Edit Tags...", "Delete"): "Delete" takes the card from
#    the browser and the file from the Stamps folder into the trash: ~/.local/share/Trash/files holds "Riff.vlmstamp"
#    and Trash/info its ".trashinfo" naming where it came from.
# 4. Ctrl+Q: the saved state holds the three notes and the stamp's three notes twice (deleting a stamp keeps the
#    notes placed from it).
# Usage: standalone-stamp-trash-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 260 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

# The desktop trash of the private home (GIO puts the trash of files in the home there)
export XDG_DATA_HOME="$home/.local/share"
trash="$XDG_DATA_HOME/Trash"

fail() { echo "FAIL: $*"; exit 1; }

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# Presses the middle of a rectangle ("x y w h" in the window's units) through the roll, the rest the press's own
# NAME=VALUE...
press_on() {
    local cx cy cw ch
    read -r cx cy cw ch <<<"$1"
    [ -n "${ch:-}" ] || return 1
    roll_press_at $((cx + cw / 2)) $((cy + ch / 2)) "${@:2}"
}
report=
# True once a report has a line matching the pattern $1 (grep -E); the report in report, the line in line
reads() { report=$(window_report); line=$(grep -E "$1" <<<"$report" | head -n 1); [ -n "$line" ]; }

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

control_launch_with_three_notes "$home/stamp-trash.log" \
    '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'

# 1. The three notes saved as "Riff" with the tag "bass"
control key key=ctrl+a >/dev/null
waits 5 reads "^roll_selection notes=3 " || fail "Ctrl+A did not select the three notes: $(grep "^roll_selection" <<<"$report")"
roll_press 7.5 72 button=right || fail "the middle note took no right press"
control_menu "Save as Stamp..." || fail "the selection menu offers no Save as Stamp..."
control_wait 5 find id=roll.stamp_name -- showing=true >/dev/null || fail "Save as Stamp... showed no card with a name field"
control type id=roll.stamp_name text="Riff" >/dev/null
control_wait 5 find id=roll.stamp_name -- "text=Riff" >/dev/null || fail "the name field did not take Riff"
waits 5 reads "^roll_save_stamp_card " || fail "the Save as Stamp card did not open (report: $(grep "^roll_" <<<"$report"))"
echo "$line"
press_on "$(area "$line" add)" || fail "the card's \"+ Add\" chip took no press"
control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "\"+ Add\" asked for no tag"
control type id=dialog.field text="bass" >/dev/null
control key key=Return >/dev/null
waits 5 reads "^roll_save_stamp_card tags=bass " || fail "the card did not take the tag \"bass\": $(grep "^roll_save_stamp_card" <<<"$report")"
echo "$line"
press_on "$(area "$line" save)" || fail "the card's Save button took no press"
stamps_file() { find "$home" -name "Riff.vlmstamp" -path "*/Stamps/*" -not -path "$trash/*" | head -n 1; }
saved() { [ -n "$(stamps_file)" ]; }
waits 10 saved || fail "no \"Riff.vlmstamp\" in a Stamps folder (files: $(find "$home" -name "*.vlmstamp"))"
file=$(stamps_file)
echo "saved $file"
got=$(stamp_summary "$file")
echo "stamp: $got"
[ "$got" = "Riff|bass|0:0:3 5:0:3 10:0:3" ] || fail "the stamp file holds \"$got\""

# 2. The Stamp tool's Stamps tab, the card chosen and the stamp placed twice
at=$(roll_local 4.5 73) || fail "no point on the canvas for the pointer"
control hover id=roll x="${at% *}" y="${at#* }" >/dev/null || fail "the roll took no hover"
control key key=s >/dev/null
control_wait 5 state -- 'text~uiTool="5"' >/dev/null || fail "S did not pick the Stamp tool"
waits 5 reads "^roll_stamp_tab 1 " || fail "the report gives no Stamps tab (report: $(grep roll_stamp <<<"$report"))"
echo "$line"
[[ "$line" == *" Stamps at "* ]] || fail "the report gives no Stamps tab (report: $(grep roll_stamp <<<"$report"))"
press_on "$(area "$line" at)" || fail "the Stamps tab took no press"
waits 5 reads "^roll_stamp_panel tab=1 " || fail "the Stamps tab was not chosen: $(grep "^roll_stamp_panel" <<<"$report")"
waits 5 reads "^roll_stamp_card [0-9]* [01] Riff at " || fail "the Stamps tab shows no card of the saved stamp"
grep "^roll_stamp_panel \|^roll_stamp_card " <<<"$report"
press_on "$(area "$line" at)" || fail "the card took no press"
waits 5 reads "^roll_stamp_card [0-9]* 1 Riff at " || fail "the card press did not choose the stamp: $(grep "^roll_stamp_card" <<<"$report")"
echo "$line"

# Two beats on empty grid after the three notes (the last ends at beat 14), inside the note area (roll_view) and
# pressed on row 72 (which fills the roll's height) below the side panel (its box on the report's roll_stamp_panel
# line) where the panel covers the row's middle, in the window's units: "beat1 beat2 y"
read -r bx by bw bh <<<"$(area "$(grep "^roll_stamp_panel " <<<"$report")" box)"
places=$(python3 - "$view" "${bx:-0}" "${by:-0}" "${bw:-0}" "${bh:-0}" <<"EOF"
import re, sys
v = {k: float(n) for k, n in re.findall(r"(\w+)=([-\d.]+)", sys.argv[1])}
ax, ay, aw, ah = (float(n) for n in re.search(r"note_area (-?\d+),(-?\d+) (\d+)x(\d+)", sys.argv[1]).groups())
bx, by, bw, bh = (float(n) for n in sys.argv[2:])
top = max(ay, v["pitch60_y"] - 12 * v["row_height"])
bottom = min(ay + ah, v["pitch60_y"] - 11 * v["row_height"])
y = (top + bottom) / 2
# Below the panel where it covers the row's middle
if by - 10 <= y <= by + bh + 10:
    y = (by + bh + bottom) / 2
x_of = lambda b: v["beat0_x"] + b * v["beat_width"]
free = lambda x: ax + 20 <= x <= ax + aw - 40 and not (by - 10 <= y <= by + bh + 10 and bx - 10 <= x <= bx + bw + 10)
found = [b + 0.5 for b in range(14, 200) if free(x_of(b + 0.5))]
# The second placement a beat more than a stamp length (13 beats) after the first, clear of its last note's end, when
# the view shows that much
later = [b for b in found if b >= found[0] + 14] if found else []
if found and bottom - y > 8 and y - top > 8:
    print(found[0], later[0] if later else found[-1], round(y))
EOF
)
read -r beat1 beat2 press_y <<<"$places"
[ -n "${press_y:-}" ] && [ "$beat1" != "$beat2" ] \
    || fail "no two free beats on row 72 for the stamp (panel $bx $by $bw $bh; $view)"
# The notes the roll shows (the report's roll_notes line)
note_count() { window_report | sed -n "s/^roll_notes count=//p"; }
shows() { [ "$(note_count)" = "$1" ]; }
count=$(note_count)
[ "$count" = 3 ] || fail "the roll shows $count notes before the placements, not 3"
for beat in "$beat1" "$beat2"; do
    read -r x _ < <(roll_units "$beat" 72)
    echo "the stamp goes at beat $beat on row 72 (window $x,$press_y)"
    roll_press_at "$x" "$press_y" || fail "the grid took no press at beat $beat"
    waits 5 shows $((count + 3)) || fail "a placement left $(note_count) notes in the roll, not $((count + 3))"
    count=$((count + 3))
done

# 3. "Delete" from the card menu (a right press on the card): the card leaves the browser, the file the Stamps
#    folder, and the trash holds it with its restore information
reads "^roll_stamp_card [0-9]* [01] Riff at " || fail "the card left the browser before Delete (report: $(grep roll_stamp <<<"$report"))"
press_on "$(area "$line" at)" button=right || fail "the card took no right press"
control_menu "Delete" || fail "the card menu offers no Delete"
gone() { [ -z "$(stamps_file)" ]; }
waits 10 gone || fail "\"Riff.vlmstamp\" is still in the Stamps folder"
[ -f "$trash/files/Riff.vlmstamp" ] || fail "the trash holds no \"Riff.vlmstamp\" (trash: $(find "$trash" 2>/dev/null))"
info="$trash/info/Riff.vlmstamp.trashinfo"
[ -f "$info" ] || fail "the trash has no restore information for the stamp (trash: $(find "$trash" 2>/dev/null))"
cat "$info"
grep -q "^Path=.*/Stamps/Riff.vlmstamp\$" "$info" || fail "the restore information does not name the Stamps folder"
[ "$(stamp_summary "$trash/files/Riff.vlmstamp")" = "Riff|bass|0:0:3 5:0:3 10:0:3" ] \
    || fail "the trashed stamp is not the saved one"
card_gone() { report=$(window_report); [ -z "$(riff_card "$report")" ]; }
waits 5 card_gone || fail "the browser still shows the deleted stamp"
grep "^roll_stamp_panel \|^roll_stamp_card " <<<"$report"
grep -q "^roll_stamp_panel tab=1 " <<<"$report" || fail "the side panel left the Stamps tab"

# 4. The saved state: the three notes and the stamp twice, at the two presses
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | awk '{ print $2, $3, $4 }')
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" "$beat1" "$beat2" <<EOF || fail "the saved state does not hold the three notes and the stamp twice"
import sys
rows = [tuple(float(v) for v in l.split()) for l in sys.argv[1].splitlines() if l.strip()]
old = [r for r in rows if r[0] == 72 and any(abs(r[1] - b) < 1e-6 for b in (1.0, 6.0, 11.0)) and abs(r[2] - 3.0) < 1e-6]
new = sorted((r for r in rows if r not in old), key=lambda r: r[1])
assert len(old) == 3, ("the three notes stay", rows)
assert len(new) == 6, ("the stamp placed twice", new)
assert all(int(p) == 72 and abs(l - 3.0) < 1e-6 for p, _, l in new), ("the stamp on the pressed row", new)
# The earliest note starts the first placement; its other two notes lie 5 and 10 beats later, the rest is the second
rest = list(new)
for click in (float(sys.argv[2]), float(sys.argv[3])):
    start = rest[0][1]
    assert abs(start - click) < 0.51, ("a placement starts at the press", click, new)
    for i in range(3):
        hit = [r for r in rest if abs(r[1] - start - 5.0 * i) < 1e-6]
        assert hit, ("the stamp offsets", click, new)
        rest.remove(hit[0])
print("placed", new)
EOF
echo "PASS"
JOURNEY
