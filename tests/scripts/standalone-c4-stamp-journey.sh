#!/usr/bin/env bash
# The Stamp tool's chords and stamps in the Standalone under a virtual X server with openbox, driven through its test
# control channel (the grid pressed where the window report's roll_view line puts the beats). The state holds three
# notes on row 72 (pitch 72 shown alone over the whole roll) at beats 1, 6 and 11, three beats long.
# 1. With the pointer on the canvas the S key picks the Stamp tool; the "7ths" family chip of the side panel (its
#    rectangle from the window report's roll_stamp_chip lines) chooses Dom7, and a press on the grid at beat 4.5
#    places it. Ctrl+Q: the saved state holds the three notes and Dom7 on 72 (72, 76, 79 and 82, one start).
# 2. A second run places Dom7 the same way (the roll shows seven notes) and Ctrl+Z takes it back: the roll shows the
#    three notes again.
# 3. V picks the Pencil tool, Ctrl+A selects the three notes, the selection menu of a right press on the middle note
#    gives "Save as Stamp..." and the card's name field saves "C4 Stamp".
# 4. S again: a press on the side panel's Stamps tab (roll_stamp_tab) lists the stamp as a card (roll_stamp_card);
#    a press on the card chooses it, and a press on the grid at beat 15.5 places it.
# 5. Ctrl+Q: the saved state holds the three notes and the stamp's three notes (one pitch, 5 beats apart from the
#    press, each 3 beats long), and none of the chord's.
# Usage: standalone-c4-stamp-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 280 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

report=
read_report() { report=$(window_report); }
# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# Presses the middle of a rectangle ("x y w h" in the window's units) through the roll
press_on() {
    local cx cy cw ch
    read -r cx cy cw ch <<<"$1"
    [ -n "${ch:-}" ] || return 1
    roll_press_at $((cx + cw / 2)) $((cy + ch / 2))
}
# True once a report has a line matching the pattern $1 (grep -E); the line in line
reads() { read_report; line=$(grep -E "$1" <<<"$report" | head -n 1); [ -n "$line" ]; }
shown_count() { read_report; grep -q "^roll_notes count=$1\$" <<<"$report"; }

# Picks tool $1 (its state number $2) by its key with the pointer on the canvas, above the notes' row
pick_tool() {
    local at
    at=$(roll_local 4.5 73) || fail "no point on the canvas for the pointer"
    control hover id=roll x="${at% *}" y="${at#* }" >/dev/null || fail "the roll took no hover"
    control key key="$1" >/dev/null || fail "the channel took no $1"
    control_wait 5 state -- "text~uiTool=\"$2\"" >/dev/null || fail "$1 did not pick tool $2"
}

# Starts on the three notes and picks the Stamp tool
start_with_stamp_tool() {
    control_launch_with_three_notes "$home/$1.log" \
        '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'
    pick_tool s 5
    waits 5 reads "^roll_stamp_panel " || fail "the Stamp tool shows no side panel: $(grep "^roll_stamp" <<<"$report")"
}

# Chooses the 7ths family from its chip (kind 0, family 3) and presses the grid at beat 4.5 of the notes' row
place_dom7() {
    reads "^roll_stamp_chip 0 3 " || fail "the report gives no chip of family 3: $(grep roll_stamp <<<"$report")"
    echo "$line"
    [[ "$line" == *" 7ths at "* ]] || fail "the report gives no 7ths chip (report: $(grep roll_stamp <<<"$report"))"
    press_on "$(area "$line" at)" || fail "the 7ths chip took no press"
    waits 5 reads "^roll_stamp_panel .* family=3 type=0 inversion=0 chord=Dom7 " \
        || fail "the 7ths chip did not choose Dom7: $(grep "^roll_stamp_panel" <<<"$report")"
    echo "$line"
    roll_press 4.5 72 || fail "the grid took no press at beat 4.5"
    notes_are 7 || fail "the press on the grid placed no four-note chord (notes: $(tr "\n" ";" <<<"$notes"))"
}

# The saved notes as "pitch start length" lines
saved_notes() { python3 "$scripts/standalone-state.py" notes "$settings" | awk '{ print $2, $3, $4 }'; }

# 1. Dom7 on the pressed row
start_with_stamp_tool placed
place_dom7
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" <<EOF || fail "the saved state does not hold the three notes and Dom7 on 72"
import sys
rows = [tuple(float(v) for v in l.split()) for l in sys.argv[1].splitlines() if l.strip()]
old = [r for r in rows if r[0] == 72 and any(abs(r[1] - b) < 1e-6 for b in (1.0, 6.0, 11.0)) and abs(r[2] - 3.0) < 1e-6]
new = sorted(r for r in rows if r not in old)
assert len(old) == 3, ("the three notes stay", rows)
assert [int(p) - 72 for p, _, _ in new] == [0, 4, 7, 10], ("Dom7 on the pressed row", new)
assert all(abs(s - new[0][1]) < 1e-9 and abs(l - new[0][2]) < 1e-9 for _, s, l in new), ("one start, one length", new)
assert abs(new[0][1] - 4.5) < 0.51, ("the chord starts at the press", new)
print("Dom7", new)
EOF

# 2. Dom7 again, taken back with Ctrl+Z: the roll shows the seven notes, then the three again
start_with_stamp_tool stamp
place_dom7
waits 5 shown_count 7 || fail "the roll does not show the placed chord: $(grep "^roll_notes" <<<"$report")"
control key key=ctrl+z >/dev/null
notes_are 3 || fail "Ctrl+Z left the chord (notes: $(tr "\n" ";" <<<"$notes"))"
waits 5 shown_count 3 || fail "Ctrl+Z left the chord shown: $(grep "^roll_notes" <<<"$report")"
echo "Ctrl+Z took the chord back"

# 3. The three notes saved as a stamp from the selection menu (the Pencil tool: a right press of the Stamp tool
#    erases)
pick_tool v 0
control key key=ctrl+a >/dev/null
waits 5 reads "^roll_selection notes=3 " || fail "Ctrl+A did not select the three notes: $(grep "^roll_selection" <<<"$report")"
roll_press 7.5 72 button=right || fail "the middle note took no right press"
control_menu "Save as Stamp..." || fail "the selection menu offers no Save as Stamp..."
control_wait 5 find id=roll.stamp_name -- showing=true >/dev/null || fail "Save as Stamp... showed no card with a name field"
control type id=roll.stamp_name text="C4 Stamp" >/dev/null
control_wait 5 find id=roll.stamp_name -- "text=C4 Stamp" >/dev/null || fail "the name field did not take C4 Stamp"
control key key=Return >/dev/null
saved() { find "$home" -name "C4_Stamp.vlmstamp" -path "*/Stamps/*" | grep -q .; }
waits 10 saved || fail "no \"C4_Stamp.vlmstamp\" in a Stamps folder (files: $(find "$home" -name "*.vlmstamp"))"

# 4. The Stamp tool's Stamps tab, the stamp's card and a press on the grid at beat 15.5
pick_tool s 5
waits 5 reads "^roll_stamp_tab 1 " || fail "the report gives no Stamps tab (report: $(grep roll_stamp <<<"$report"))"
echo "$line"
[[ "$line" == *" Stamps at "* ]] || fail "the report gives no Stamps tab (report: $(grep roll_stamp <<<"$report"))"
press_on "$(area "$line" at)" || fail "the Stamps tab took no press"
waits 5 reads "^roll_stamp_panel tab=1 " || fail "the Stamps tab was not chosen: $(grep "^roll_stamp_panel" <<<"$report")"
waits 5 reads "^roll_stamp_card [0-9]* [01] C4_Stamp at " || fail "the Stamps tab shows no card of the saved stamp"
grep "^roll_stamp_panel \|^roll_stamp_card " <<<"$report"
press_on "$(area "$line" at)" || fail "the card took no press"
waits 5 reads "^roll_stamp_card [0-9]* 1 C4_Stamp at " || fail "the card press did not choose the stamp: $(grep "^roll_stamp_card" <<<"$report")"
echo "$line"
roll_press 15.5 72 || fail "the grid took no press at beat 15.5"
notes_are 6 || fail "the press on the grid placed no stamp (notes: $(tr "\n" ";" <<<"$notes"))"

# 5. The saved state: the three notes and the stamp's, none of the chord's
control_quit || fail "Ctrl+Q did not end the second run cleanly"
notes=$(saved_notes)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" <<EOF || fail "the saved state does not hold the three notes and the stamp's notes alone"
import sys
rows = [tuple(float(v) for v in l.split()) for l in sys.argv[1].splitlines() if l.strip()]
old = [r for r in rows if r[0] == 72 and any(abs(r[1] - b) < 1e-6 for b in (1.0, 6.0, 11.0)) and abs(r[2] - 3.0) < 1e-6]
new = sorted((r for r in rows if r not in old), key=lambda r: r[1])
assert len(old) == 3, ("the three notes stay", rows)
assert len(new) == 3, ("the stamp's three notes and no chord note", new)
assert all(int(p) == 72 for p, _, _ in new), ("the stamp on the pressed row", new)
assert all(abs(new[i][1] - new[0][1] - 5.0 * i) < 1e-6 and abs(new[i][2] - 3.0) < 1e-6 for i in range(3)), \
    ("the stamp's offsets and lengths", new)
assert abs(new[0][1] - 15.5) < 0.51, ("the stamp starts at the press", new)
print("stamp", new)
EOF
echo "PASS"
JOURNEY
