#!/usr/bin/env bash
# Right presses on the empty canvas, in the Standalone under a virtual X server with openbox, driven through its test
# control channel (the right drag with xdotool, where the roll's report puts the beats), on
# three notes on one row (beats 1, 6 and 11, three beats long). A right drag that starts in the gap after the first
# note and runs along the row past the third erases the middle and the third notes (the state then holds one note). A
# right click on the empty row after the first note opens the Grid & Feel menu at its release: no menu shows while the
# button is held down, the menu shows once it is up; Escape closes the menu. The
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

control_launch_with_three_notes "$home/right-erase.log"

# The right drag through the X server: from the gap between the first and the middle note along the row to past the
# third
read -r start y < <(roll_xy 5 72)
read -r end _ < <(roll_xy 15 72)
xdotool mousemove --window "$w" "$start" "$y" mousedown 3
for x in $(seq "$start" 8 "$end") "$end"; do
    xdotool mousemove --window "$w" "$x" "$y"
done
xdotool mouseup 3
notes_are 1 || fail "the right drag did not erase the middle and the third note (notes: $(tr "\n" ";" <<<"$notes"))"
echo "the right drag erased two notes: $notes"

# A right press on the empty row after the first note, held through the X server: no menu while the button is down
# (asked five times), the Grid & Feel menu once it is up
menu_item() { control_field found find text="Grid Division" item=true; }
read -r x _ < <(roll_xy 4.6 72)
xdotool mousemove --window "$w" "$x" "$y" mousedown 3
for _ in 1 2 3 4 5; do
    [ "$(menu_item)" = false ] || { xdotool mouseup 3; fail "a menu opened while the right button was down"; }
done
xdotool mouseup 3
control_wait 5 find text="Grid Division" item=true -- showing=true >/dev/null \
    || fail "no Grid & Feel menu after the right click's release"
echo "the Grid & Feel menu opened at the release"

control key key=Escape >/dev/null
control_wait 5 find text="Grid Division" item=true -- found=false >/dev/null || fail "Escape did not close the menu"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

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
