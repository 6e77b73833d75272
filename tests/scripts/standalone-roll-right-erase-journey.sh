#!/usr/bin/env bash
# Right presses on the empty canvas, in the Standalone under a virtual X server with openbox, driven with xdotool, on
# three notes on one row (beats 1, 6 and 11, three beats long). A right drag that starts in the gap after the first
# note and runs along the row past the third erases the middle and the third notes (the row then shows one run). A
# right click on the empty row after the first note opens the Grid & Feel menu at its release: the screen beside the
# click is unchanged while the button is down and changes once it is up; Escape closes the menu. The
# state Ctrl+Q saves holds the first note alone: the click deleted nothing.
# Usage: standalone-roll-right-erase-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

launch_with_three_notes "$home/right-erase.log"

first=$(echo "$now" | cut -d" " -f1)
middle=$(echo "$now" | cut -d" " -f2)
third=$(echo "$now" | cut -d" " -f3)
fr=${first#*-}
ml=${middle%-*}
tr=${third#*-}

# The right drag: from the gap between the first and the middle note along the row to past the third
start=$(((fr + ml) / 2))
end=$((tr + 12))
xdotool mousemove --window "$w" "$start" "$y"
sleep 0.3
xdotool mousedown 3
sleep 0.2
for x in $(seq "$start" 8 "$end") "$end"; do
    xdotool mousemove --window "$w" "$x" "$y"
    sleep 0.02
done
sleep 0.2
xdotool mouseup 3
sleep 0.5

one() { [ $# -eq 1 ]; }
wait_runs one || fail "the right drag did not erase the middle and the third note (runs: $now)"
echo "the right drag erased two notes: $now"

# A right click on the empty row after the first note: the menu opens at the release
x=$((fr + 40))
origin=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p")
ox=${origin% *}
oy=${origin#* }
# The menu opens beside the pointer, below it or (short of room) above it
beside="$((ox + x + 2)) $((oy + y - 120)) 120 240"
digest() { xwd -silent -root | python3 "$scripts/standalone-picture.py" region $beside; }

xdotool mousemove --window "$w" "$x" "$y"
sleep 0.5
before=$(digest)
xdotool mousedown 3
sleep 0.4
during=$(digest)
xdotool mouseup 3
sleep 0.6
after=$(digest)
[ "$during" = "$before" ] || fail "something opened beside the press while the right button was down"
[ "$after" != "$before" ] || fail "no Grid & Feel menu beside the click after its release"
echo "the Grid & Feel menu opened at the release"

xdotool key Escape
sleep 0.5
closed=$(digest)
[ "$closed" = "$before" ] || fail "Escape did not close the menu"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes: $(echo "$notes" | tr "\n" ";")"

python3 - "$notes" <<EOF || fail "the saved state does not hold the first note alone"
import sys
rows = sorted((float(l.split()[2]), float(l.split()[3]), int(l.split()[1])) for l in sys.argv[1].splitlines() if l.strip())
assert [round(s, 6) for s, _, _ in rows] == [1.0], ("the first note kept, the two erased", rows)
print("the first note alone is saved")
EOF
echo "PASS"
JOURNEY
