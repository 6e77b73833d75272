#!/usr/bin/env bash
# The Stamp tool's chords and stamps in the Standalone under a virtual X server with openbox, driven with xdotool.
# The state holds three notes on row 72 (pitch 72 shown alone over the whole roll) at beats 1, 6 and 11, three beats
# long.
# 1. With the pointer on the canvas the S key picks the Stamp tool; the "7ths" family chip of the side panel (its
#    rectangle from the window report's roll_stamp_chip lines) chooses Dom7, and a click on the grid at beat 4.5
#    places it. Ctrl+Q: the saved state holds the three notes and Dom7 on 72 (72, 76, 79 and 82, one start).
# 2. A second run places Dom7 the same way and Ctrl+Z takes it back: the row is drawn as before.
# 3. V picks the Pencil tool, Ctrl+A selects the three notes, the selection menu of a right-click on the middle note
#    gives "Save as Stamp..." (the item above its last one) and the card saves "C4 Stamp".
# 4. S again: a click on the side panel's Stamps tab (roll_stamp_tab) lists the stamp as a card (roll_stamp_card);
#    a click on the card chooses it, and a click on the grid at beat 15.5 places it.
# 5. Ctrl+Q: the saved state holds the three notes and the stamp's three notes (one pitch, 5 beats apart from the
#    click, each 3 beats long), and none of the chord's.
# Usage: standalone-c4-stamp-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 280 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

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

# Starts on the three notes and picks the Stamp tool with the pointer on the canvas
start_with_stamp_tool() {
    launch_with_three_notes "$home/$1.log"
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    local first
    first=$(echo "$now" | cut -d" " -f1)
    left=${first%-*}
    right=${first#*-}
    xdotool mousemove --window "$w" "$(x_of_beat 4.5)" $((y - 60)) sleep 0.3
    xdotool key --delay 200 s
    sleep 0.6
}

# Chooses the 7ths family from its chip (kind 0, family 3) and clicks the grid at beat 4.5 of the notes' row
place_dom7() {
    local report chip panel
    report=$(window_report)
    chip=$(grep "^roll_stamp_chip 0 3 " <<<"$report")
    echo "$chip"
    [[ "$chip" == *" 7ths at "* ]] || fail "the report gives no 7ths chip (report: $(grep roll_stamp <<<"$report"))"
    click_on "$(area "$chip" at)" || fail "the 7ths chip has no rectangle"
    panel=$(window_report | grep "^roll_stamp_panel ")
    echo "$panel"
    [[ "$panel" == *" family=3 type=0 inversion=0 chord=Dom7 "* ]] || fail "the 7ths chip did not choose Dom7"
    x=$(x_of_beat 4.5)
    echo "the chord goes at x $x on row $y"
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.4 click 1
    sleep 0.8
}

# The saved notes as "pitch start length" lines
saved_notes() { python3 "$scripts/standalone-state.py" notes "$settings" | awk '{ print $2, $3, $4 }'; }

# 1. Dom7 on the clicked row
start_with_stamp_tool placed
place_dom7
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" <<EOF || fail "the saved state does not hold the three notes and Dom7 on 72"
import sys
rows = [tuple(float(v) for v in l.split()) for l in sys.argv[1].splitlines() if l.strip()]
old = [r for r in rows if r[0] == 72 and any(abs(r[1] - b) < 1e-6 for b in (1.0, 6.0, 11.0)) and abs(r[2] - 3.0) < 1e-6]
new = sorted(r for r in rows if r not in old)
assert len(old) == 3, ("the three notes stay", rows)
assert [int(p) - 72 for p, _, _ in new] == [0, 4, 7, 10], ("Dom7 on the clicked row", new)
assert all(abs(s - new[0][1]) < 1e-9 and abs(l - new[0][2]) < 1e-9 for _, s, l in new), ("one start, one length", new)
assert abs(new[0][1] - 4.5) < 0.51, ("the chord starts at the click", new)
print("Dom7", new)
EOF

# 2. Dom7 again, taken back with Ctrl+Z: its root on row 72 joins the runs from the click; the three runs come back
drawn_from_click() { [ $# -lt 3 ]; }
drawn_as_before() { [ $# -eq 3 ]; }
start_with_stamp_tool stamp
place_dom7
wait_runs drawn_from_click || fail "the placed chord is not drawn from the click (runs: $now)"
xdotool key --delay 200 ctrl+z
wait_runs drawn_as_before || fail "Ctrl+Z left the chord drawn (runs: $now)"

# 3. The three notes saved as a stamp from the selection menu (the Pencil tool: a right press of the Stamp tool
#    erases). The menu counts once it is still open a moment later; its item above the last one has its middle 41 px
#    above the menu window's bottom edge
read -r _ second _ <<<"$now"
middle2=$(( (${second%-*} + ${second#*-}) / 2 ))
xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2 key --delay 200 v
sleep 0.3
xdotool key ctrl+a
sleep 0.5
second_to_last_menu_item "$middle2" "$y"
sleep 0.5
xdotool type --delay 30 "C4 Stamp"
sleep 0.3
xdotool key Return
saved() { find "$home" -name "C4_Stamp.vlmstamp" -path "*/Stamps/*" | grep -q .; }
waits 10 saved || fail "no \"C4_Stamp.vlmstamp\" in a Stamps folder (files: $(find "$home" -name "*.vlmstamp"))"

# 4. The Stamp tool's Stamps tab, the stamp's card and a click on the grid at beat 15.5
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
card=$(grep "^roll_stamp_card [0-9]* [01] C4_Stamp at " <<<"$report" | head -n 1)
[ -n "$card" ] || fail "the Stamps tab shows no card of the saved stamp"
click_on "$(area "$card" at)" || fail "the card has no rectangle"
card=$(window_report | grep "^roll_stamp_card [0-9]* [01] C4_Stamp at " | head -n 1)
echo "$card"
[[ "$card" == "roll_stamp_card "*" 1 C4_Stamp at "* ]] || fail "the card press did not choose the stamp"
x=$(x_of_beat 15.5)
echo "the stamp goes at x $x on row $y"
xdotool mousemove --window "$w" "$x" "$y" sleep 0.5 click 1
sleep 0.8

# 5. The saved state: the three notes and the stamp's, none of the chord's
quit "$w" || fail "Ctrl+Q did not end the second run cleanly"
notes=$(saved_notes)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" <<EOF || fail "the saved state does not hold the three notes and the stamp's notes alone"
import sys
rows = [tuple(float(v) for v in l.split()) for l in sys.argv[1].splitlines() if l.strip()]
old = [r for r in rows if r[0] == 72 and any(abs(r[1] - b) < 1e-6 for b in (1.0, 6.0, 11.0)) and abs(r[2] - 3.0) < 1e-6]
new = sorted((r for r in rows if r not in old), key=lambda r: r[1])
assert len(old) == 3, ("the three notes stay", rows)
assert len(new) == 3, ("the stamp's three notes and no chord note", new)
assert all(int(p) == 72 for p, _, _ in new), ("the stamp on the clicked row", new)
assert all(abs(new[i][1] - new[0][1] - 5.0 * i) < 1e-6 and abs(new[i][2] - 3.0) < 1e-6 for i in range(3)), \
    ("the stamp's offsets and lengths", new)
assert abs(new[0][1] - 15.5) < 0.51, ("the stamp starts at the click", new)
print("stamp", new)
EOF
echo "PASS"
JOURNEY
