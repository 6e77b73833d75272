#!/usr/bin/env bash
# Every tool of the roll's toolbar in one launch of the Standalone under a virtual X server with openbox, driven through
# its test control channel (where the report's roll_view line puts the beats), on three notes
# on row 72 (beats 1, 6 and 11, three beats long; pitch 72 shown alone over the whole roll, beats 0 to 32). Each tool is
# picked by a press on its toolbar button (the window report's roll_tool_button lines) and used once; the window
# report's roll_notes and roll_selection lines tell what each gesture did:
# 1. Pencil: a press on empty grid at beat 17 places a note.
# 2. Stamp: its side panel's "7ths" chip chooses Dom7; on empty grid at beat 15.5 a press drops the chord anchor
#    (the Pencil's note, still selected) and the next places Dom7.
# 3. Point: a double click on the second note adds a pitch point to it.
# 4. Highlight: a drag from empty grid at beat 0.3 to beat 10 (a little lower) selects the first two notes.
# 5. Cut: a drag along the row from beat 11.5 to beat 13.5 cuts the third note in two there (on the grid).
# 6. Brush: a drag across empty grid from beat 20 to beat 25 paints a note.
# 7. Perform: its button shows the Perform panel (roll_perform).
# The state saved on quitting holds what the gestures made: the placed, cut, painted and stamped notes and the added
# pitch point, with the Perform tool as the roll's tool.
# Usage: standalone-roll-tools-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

control_launch_with_three_notes "$home/roll-tools.log" \
    '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'
points_before=$(state points "$settings" | awk '$1 == 2' | wc -l)

report=
read_report() { report=$(window_report); }
notes_shown() { sed -n "s/^roll_notes count=\([0-9]*\).*/\1/p" <<<"$report"; }
# Picks tool $1 by a press on its toolbar button and waits until it is the roll's tool
pick_tool() {
    local button at
    read_report
    button=$(sed -n "s/^roll_tool_button $1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p" <<<"$report")
    [ -n "$button" ] || fail "the window report places no tool button $1"
    read -r bx by bw bh <<<"$button"
    roll_press_at $((bx + bw / 2)) $((by + bh / 2)) || fail "the tool button $1 took no press"
    control_wait 5 state -- "text~uiTool=\"$1\"" >/dev/null || fail "the tool button $1 did not pick its tool"
    # The pointer leaves the button for the row, clear of the notes
    at=$(roll_local 31 72.4)
    control hover id=roll x="${at% *}" y="${at#* }" >/dev/null
}
# A left drag through the channel along the row from beat $1 to beat $2 in steps of about 8 px, ending $drop px below
# the row (0 unless set)
drag_beats() {
    local x0 x1 y0 steps
    read -r x0 y0 < <(roll_local "$1" 72)
    read -r x1 _ < <(roll_local "$2" 72)
    steps=$(python3 -c "print(max(1, round(($x1 - $x0) / 8)))")
    control press id=roll x="$x0" y="$y0" to_x="$x1" to_y="$(python3 -c "print($y0 + ${drop:-0})")" steps="$steps" \
        | grep -q '"pressed": true'
}
shows_notes() { read_report; [ "$(notes_shown)" = "$1" ]; }
expect_notes() { waits 5 shows_notes "$1" || fail "$2 (the roll shows $(notes_shown) notes, not $1)"; }

# 1. Pencil
pick_tool 0
roll_press 17.2 72 || fail "the grid took no press at beat 17"
expect_notes 4 "the Pencil's press placed no note"
echo "1. the Pencil placed a note at beat 17"

# 2. Stamp on empty grid, left of the side panel the tool shows
pick_tool 5
# The side panel's "7ths" family chip (kind 0, family 3) chooses Dom7
read_report
chip=$(sed -n "s/^roll_stamp_chip 0 3 [01] 7ths at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")
[ -n "$chip" ] || fail "the report gives no 7ths chip: $(grep "^roll_stamp" <<<"$report")"
read -r cx cy cw ch <<<"$chip"
roll_press_at $((cx + cw / 2)) $((cy + ch / 2)) || fail "the 7ths chip took no press"
chosen() { read_report; grep -q "^roll_stamp_chip 0 3 1 7ths " <<<"$report"; }
waits 5 chosen || fail "the 7ths chip is not chosen: $(grep "^roll_stamp_chip 0 3 " <<<"$report")"
roll_press 15.5 72 || fail "the grid took no press at beat 15.5"
read_report
stamped=$(notes_shown)
# The Pencil's new note, still selected, became the chord's anchor: the first press on empty grid drops the anchor
# and places nothing, the next one places the chord
# (a quarter beat aside, so that the two presses are not taken for a double click)
if [ "$stamped" = 4 ]; then
    echo "the first press dropped the chord anchor"
    roll_press 15.25 72 || fail "the grid took no second press at beat 15.25"
fi
waits 5 shows_notes 8 || fail "the Stamp's press placed no chord (the roll shows $(notes_shown) notes)"
stamped=$(notes_shown)
echo "2. the Stamp placed a chord: the roll shows $stamped notes"

# 3. Point: a double click on the second note
pick_tool 1
roll_press 7.5 72 clicks=2 || fail "the second note took no double click"
echo "3. the Point tool's double click on the second note"

# 4. Highlight: a rubber band from empty grid over the first two notes
pick_tool 2
selected_are() { read_report; [ "$(sed -n "s/^roll_selection notes=\([0-9]*\).*/\1/p" <<<"$report")" = "$1" ]; }
# (the box ends a little below the row, a box of some height)
drop=20 drag_beats 0.3 10 || fail "the roll took no Highlight drag"
waits 5 selected_are 2 \
    || fail "the Highlight drag did not select the first two notes: $(grep "^roll_selection" <<<"$report")"
echo "4. the Highlight box selected the first two notes"
control key key=Escape >/dev/null

# 5. Cut along the third note
pick_tool 3
drag_beats 11.5 13.5 || fail "the roll took no Cut drag"
expect_notes 9 "the Cut drag did not cut the third note in two"
echo "5. the Cut tool cut the third note"

# 6. Brush across empty grid
pick_tool 4
drag_beats 20 25 || fail "the roll took no Brush stroke"
expect_notes 10 "the Brush stroke painted no note"
echo "6. the Brush painted a note"

# 7. Perform
pick_tool 6
perform_shown() { read_report; grep -q "^roll_perform " <<<"$report"; }
waits 5 perform_shown || fail "the Perform button showed no Perform panel"
echo "7. the Perform tool is the roll's tool"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(state notes "$settings")
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" "$stamped" <<"PY" || fail "the saved notes are not what the tools made"
import sys
rows = sorted((float(l.split()[2]), float(l.split()[3]), int(l.split()[1])) for l in sys.argv[1].splitlines() if l.strip())
assert len(rows) == int(sys.argv[2]) + 2, ("the notes the roll showed after the Stamp, the cut and the stroke", rows)
near = lambda a, b, d=0.35: abs(a - b) <= d
on_row = [r for r in rows if r[2] == 72]
assert [r for r in on_row if near(r[0], 1) and near(r[1], 3, 1e-6)], ("the first note as it was", rows)
assert [r for r in on_row if near(r[0], 6) and near(r[1], 3, 1e-6)], ("the second note as it was", rows)
cut = sorted(r for r in on_row if 11 - 1e-6 <= r[0] < 14)
assert len(cut) == 2 and near(cut[0][0], 11, 1e-6) and near(cut[0][0] + cut[0][1], cut[1][0], 1e-6) \
    and near(cut[1][0] + cut[1][1], 14, 1e-6) and 11.5 <= cut[1][0] <= 13.5, ("the third note cut where the line ran", cut)
assert [r for r in on_row if 16.5 <= r[0] <= 17.3], ("the Pencil's note at beat 17", rows)
assert [r for r in on_row if near(r[0], 20, 0.5) and r[1] > 3], ("the Brush's note from beat 20", rows)
chord = [r for r in rows if near(r[0], 15.5, 0.6)]
assert sorted(r[2] for r in chord) == [72, 76, 79, 82], ("Dom7 on 72 at beat 15.5", chord)
print("the tools' notes are saved; the chord:", chord)
PY
points_after=$(state points "$settings" | awk '$1 == 2' | wc -l)
[ "$points_after" -gt "$points_before" ] \
    || fail "the Point tool's double click added no pitch point to the second note ($points_before, then $points_after)"
echo "the second note's pitch points: $points_before, then $points_after"
tool=$(state attrs "$settings" uiTool)
[ "$tool" = 6 ] || fail "the saved tool is $tool, not Perform (6)"
echo "PASS: each of the seven tools did its work"
JOURNEY
