#!/usr/bin/env bash
# Chop in the Standalone under a virtual X server with openbox, driven through its test control channel (the note
# pressed where the window report's roll_view line places it, the Chop window's buttons by their ids): one note
# (pitch 72, beats 1 to 17, shown alone over the whole roll, so its row is found at any height) is selected with a
# press and chopped from its right-press menu (which ends on "Save as Chop Rhythm...") with its "Chop..." item. The
# Chop window opens with 4 slices; BAKE (left of the green APPLY) splits the note into four notes, which the roll
# draws as four runs.
# 1. Quit: the saved state holds the four pieces, back to back across the note's 16 beats.
# 2. A second session does the same, then Ctrl+Z: the roll draws the one note again, and the saved state holds it.
# 3. APPLY keeps the chop live on the note (the roll draws its four slices): the saved state holds the one note
#    carrying a chop of 4 slices.
# 4. CANCEL (left of BAKE) takes the previewed chop off again (drawn as four slices while the window is open): the roll
#    draws the one note and the saved state holds it without a chop.
# Usage: standalone-chop-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 300 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }

# The note runs on row y left of the window's middle (the Chop window opens at the bottom right)
runs() {
    xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" "$y" | tr " " "\n" \
        | awk -F- -v limit=$((width * 3 / 5)) "\$1 != \"\" && \$1 < limit" | tr "\n" " "
}
count_runs() { set -- $(runs); [ $# -eq "$wanted" ]; }
wait_count() { wanted=$1; waits 10 count_runs; }
chop_open() { control_field showing find id=roll.chop | grep -q true; }
chop_closed() { ! chop_open; }

# Starts the Standalone on the one note and sets pid, w, width, height, y and view
launch_on_one_note() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:16 || fail "the note could not be written"
    control_launch "$home/chop.log"
    notes_are 1 || fail "the roll does not hold the one note (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
    y=$((height * 3 / 5))
    wait_count 1 || fail "the note is not drawn on row $y (runs: $(runs))"
    echo "the note is drawn at $(runs)"
}

# The texts of the popup menu's items as they show, one a line
menu_items() {
    control list all=true | python3 -c "import json, sys
print('\n'.join(c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item')))"
}

# Selects the note with a press and opens Chop from its menu
open_chop() {
    local items item
    roll_press 8.5 72 || fail "the note took no press"
    waits 5 eval 'window_report | grep -q "^roll_selection notes=1 ids=1 "' || fail "the press did not select the note"
    roll_press 8.5 72 button=right || fail "the note took no right press"
    control_wait 5 find text="Save as Chop Rhythm..." item=true -- showing=true >/dev/null || fail "the note menu did not open"
    items=$(menu_items)
    [ "$(tail -n 1 <<<"$items")" = "Save as Chop Rhythm..." ] || fail "the note menu does not end on Save as Chop Rhythm...: $(paste -s -d "|" <<<"$items")"
    item=$(grep "^Chop\.\.\.  (Ctrl+" <<<"$items" | head -n 1)
    [ -n "$item" ] || fail "the note menu offers no Chop...: $(paste -s -d "|" <<<"$items")"
    control_menu "$item" || fail "Chop... took no press"
    waits 5 chop_open || fail "the note menu did not open the Chop window"
    echo "the Chop window is open"
}

# Presses a button of the open Chop window ($1: bake, apply or cancel) and waits for the window to close
press_chop_button() {
    control_press "roll.chop.$1" || fail "the Chop window's $1 took no press"
    waits 5 chop_closed || fail "$1 did not close the Chop window"
    echo "after $1: $(runs)"
}

# Opens Chop and presses BAKE; the roll then holds and draws four notes
chop_into_four() {
    open_chop
    press_chop_button bake
    notes_are 4 || fail "BAKE did not leave four notes (notes: $notes)"
    wait_count 4 || fail "BAKE did not leave four notes drawn (runs: $(runs))"
}

# The saved state's one note and the slice counts of its chops: "pitch start length slices..."
saved_note_and_chops() {
    local notes ident pitch start length
    notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
    [ "$(wc -l <<<"$notes")" -eq 1 ] || { echo "not one note: $notes"; return; }
    read -r ident pitch start length <<<"$notes"
    echo "$pitch $start $length" $(python3 "$scripts/standalone-state.py" children "$settings" "$ident" Chop slices)
}

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the settings could not be written"

# 1. BAKE, quit: four notes of four beats, each shortened by the gap, from beats 1, 5, 9 and 13
launch_on_one_note
chop_into_four
control_quit || fail "the Standalone did not quit cleanly"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved: $notes"
[ "$(wc -l <<<"$notes")" -eq 4 ] || fail "the saved state does not hold four notes: $notes"
python3 - "$notes" <<"EOF" || fail "the four notes are not the pieces of the chopped note: $notes"
import sys
notes = sorted((float(s), float(l), int(p)) for _, p, s, l in (line.split() for line in sys.argv[1].splitlines()))
starts = [s for s, _, _ in notes]
assert all(p == 72 for _, _, p in notes), notes
assert all(abs(a - b) < 1e-6 for a, b in zip(starts, [1, 5, 9, 13])), starts
assert all(3.0 < l <= 4.0 + 1e-6 for _, l, _ in notes), notes
EOF

# 2. BAKE, then Ctrl+Z: the one note comes back
launch_on_one_note
chop_into_four
control key key=ctrl+z >/dev/null
notes_are 1 || fail "Ctrl+Z did not bring the one note back (notes: $notes)"
wait_count 1 || fail "Ctrl+Z did not bring the one note back drawn (runs: $(runs))"
echo "after Ctrl+Z: $(runs)"
control_quit || fail "the Standalone did not quit cleanly"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved: $notes"
python3 - "$notes" <<"EOF" || fail "after Ctrl+Z the saved state does not hold the one note: $notes"
import sys
lines = sys.argv[1].splitlines()
assert len(lines) == 1, lines
ident, pitch, start, length = lines[0].split()
assert (int(pitch), float(start), float(length)) == (72, 1.0, 16.0), lines
EOF

# 3. APPLY: the note stays one note and carries the chop
launch_on_one_note
open_chop
press_chop_button apply
wait_count 4 || fail "APPLY did not leave the chop drawn as four slices (runs: $(runs))"
notes_are 1 || fail "APPLY did not keep the one note (notes: $notes)"
control_quit || fail "the Standalone did not quit cleanly"
got=$(saved_note_and_chops)
echo "saved after APPLY: $got"
python3 - "$got" <<"EOF" || fail "after APPLY the saved state does not hold the one note with a chop of 4 slices: $got"
import sys
pitch, start, length, *chops = sys.argv[1].split()
assert (int(pitch), float(start), float(length)) == (72, 1.0, 16.0), sys.argv[1]
assert chops == ["4"], chops
EOF

# 4. CANCEL on a note without a chop: the previewed chop goes again
launch_on_one_note
open_chop
wait_count 4 || fail "the previewed chop is not drawn as four slices (runs: $(runs))"
press_chop_button cancel
wait_count 1 || fail "CANCEL did not take the chop off the drawn note (runs: $(runs))"
control_quit || fail "the Standalone did not quit cleanly"
got=$(saved_note_and_chops)
echo "saved after CANCEL: $got"
python3 - "$got" <<"EOF" || fail "after CANCEL the saved state does not hold the one note without a chop: $got"
import sys
pitch, start, length, *chops = sys.argv[1].split()
assert (int(pitch), float(start), float(length)) == (72, 1.0, 16.0), sys.argv[1]
assert chops == [], chops
EOF
echo "PASS"
JOURNEY
