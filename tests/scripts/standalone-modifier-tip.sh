#!/usr/bin/env bash
# The modifier tip in the built Standalone: under a virtual X server with openbox, driven through its test control
# channel (the pointer put on the canvas through it; Ctrl held on the X keyboard, whose held keys the roll's
# modifier poll reads), a fresh
# Standalone shows three notes on one row. With the Pencil (the tool a new window starts with) the pointer rests on
# the empty canvas between the first two notes; holding Ctrl (the Highlight Select gesture's default modifier)
# shows the two-line tip beside the pointer after 450 ms and not before, and letting go of Ctrl takes it away.
# Each step reads the window report's roll_modifier_tip line: whether the tip has been drawn, where, and its lines.
# Usage: standalone-modifier-tip.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 110 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
tip_line() { window_report | grep "^roll_modifier_tip "; }
drawn() { control_wait "$1" report -- "text=~^roll_modifier_tip drawn=1 " >/dev/null; }
no_tip() { control_wait "$1" report -- "text!=" "text=~\\A(?![\\s\\S]*^roll_modifier_tip drawn=1 )" >/dev/null; }
ms() { date +%s%3N; }

control_launch_with_three_notes "$home/tip.log"
# The Ctrl key goes down on the X keyboard, to the Standalone's window
xdotool windowactivate --sync "$w" 2>/dev/null
control_wait 10 find text="$title" -- active=true >/dev/null || fail "the Standalone's window is not the active one"

# The empty canvas between the first two notes (beats 4 and 6), on their row
read -r x y < <(roll_local 5 72)
control hover id=roll x="$x" y="$y" | grep -q '"hovered": true' || fail "the pointer did not stay on the canvas"
no_tip 2 || fail "a tip shows before Ctrl is held: $(tip_line)"
echo "empty canvas at $x,$y of the roll"

# Hold Ctrl: a report read within 400 ms shows no tip drawn. On a loaded machine the reading may come later; then
# the key is let go and held again (at most three times)
early_checked=0
for attempt in 1 2 3; do
    start=$(ms)
    xdotool keydown ctrl
    early=$(tip_line)
    took=$(($(ms) - start))

    if [ $took -lt 400 ]; then
        case "$early" in *"drawn=1 "*) fail "the tip showed ${took} ms after Ctrl went down, before 450 ms: $early" ;; esac
        early_checked=1
        echo "no tip ${took} ms after Ctrl went down"
        break
    fi

    echo "the early reading took ${took} ms: Ctrl let go and held again"
    xdotool keyup ctrl
    no_tip 5 || fail "letting go of Ctrl left the tip"
done
[ $early_checked -eq 1 ] || fail "no reading within 400 ms of holding Ctrl in three tries"

drawn 5 || { xdotool keyup ctrl; fail "holding Ctrl over the empty canvas showed no tip"; }
line=$(tip_line)
echo "the tip shows while Ctrl is held: $line"
# Its two lines of text, beside the pointer
python3 - "$line" <<'PY' || { xdotool keyup ctrl; fail "the tip holds no two lines of text: $line"; }
import re, sys
m = re.match(r"roll_modifier_tip drawn=1 at (-?\d+),(-?\d+) (\d+)x(\d+) (.+) \| (.+)$", sys.argv[1])
assert m and int(m.group(3)) > 0 and int(m.group(4)) > 0 and m.group(5).strip() and m.group(6).strip()
PY

xdotool keyup ctrl
no_tip 5 || fail "letting go of Ctrl left the tip"
echo "letting go of Ctrl took the tip away"

# Over a note no tip shows
read -r nx ny < <(roll_local 2.5 72)
control hover id=roll x="$nx" y="$ny" | grep -q '"hovered": true' || fail "the pointer did not stay on the note"
xdotool keydown ctrl
# The time the tip takes to come over the empty canvas, and more
control_wait 1.5 report -- "text=~^roll_modifier_tip drawn=1 " >/dev/null && { xdotool keyup ctrl; fail "holding Ctrl over a note showed a tip: $(tip_line)"; }
xdotool keyup ctrl
echo "no tip over a note"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
