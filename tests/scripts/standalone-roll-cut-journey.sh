#!/usr/bin/env bash
# The Cut tool in the Standalone, under a virtual X server with openbox, driven through its test control channel (the
# drag one press with a path, where the roll's report puts the beats): the state holds three
# notes on row 72 (beats 1, 6 and 11, three beats long). With the pointer on the canvas the C key picks the Cut
# tool; a left drag along the row from beat 2 (inside the first note) to beat 7.5 (inside the second) cuts both
# where the line runs through them (each at the middle of the line's part inside it: beats 3 and 6.75). Ctrl+Q saves
# the state: it holds five notes, the two split notes' parts end to end and the third note as it was.
# Usage: standalone-roll-cut-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 120 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_launch_with_three_notes "$home/cut.log"

read -r x0 y < <(roll_xy 2.0 72)
read -r x1 _ < <(roll_xy 7.5 72)
echo "the line runs from x $x0 to $x1 on row $y"

# C picks the Cut tool with the pointer on the canvas
control hover id=roll $(roll_local 2.0 78 | sed "s/^/x=/; s/ / y=/") >/dev/null
control key key=c >/dev/null
control_wait 5 state -- 'text~uiTool="3"' >/dev/null || fail "C did not pick the Cut tool"

# The drag goes through the channel as one press with a path along the row, a move for each 8 px
control_drag_in_window roll "$x0" "$y" "$x1" "$y" steps=$(((x1 - x0) / 8 + 1)) || fail "the roll took no drag"
notes_are 5 || fail "the cut left the roll with the notes $(tr "\n" ";" <<<"$notes")"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes: $(echo "$notes" | tr "\n" ";")"

python3 - "$notes" <<EOF || fail "the saved state does not hold the two cut notes"
import sys
rows = sorted((float(l.split()[2]), float(l.split()[3]), int(l.split()[1])) for l in sys.argv[1].splitlines() if l.strip())
assert len(rows) == 5, ("two notes cut in two and one untouched", rows)
assert all(pitch == 72 for _, _, pitch in rows), rows
(a, al, _), (b, bl, _), (c, cl, _), (d, dl, _), (e, el, _) = rows
assert abs(a - 1.0) < 1e-6 and abs(a + al - b) < 1e-6 and abs(b + bl - 4.0) < 1e-6, ("the first note's parts", rows)
assert abs(b - 3.0) < 0.3, ("the first cut at the middle of the line inside it", rows)
assert abs(c - 6.0) < 1e-6 and abs(c + cl - d) < 1e-6 and abs(d + dl - 9.0) < 1e-6, ("the second note's parts", rows)
assert abs(d - 6.75) < 0.3, ("the second cut", rows)
assert abs(e - 11.0) < 1e-6 and abs(el - 3.0) < 1e-6, ("the third note stays", rows)
print("cut at", b, "and", d)
EOF
echo "PASS"
JOURNEY
