#!/usr/bin/env bash
# Right presses on the empty canvas, in the Standalone under a virtual X server with openbox, driven through its test
# control channel (where the roll's report puts the beats), on three notes on one row (beats 1, 6 and 11, three beats long). A right drag that starts in the gap after the first
# note and runs along the row past the third erases the middle and the third notes (the state then holds one note). A
# right click on the empty row after the first note opens the Grid & Feel menu at its release: no menu shows while the
# button is held down, the menu shows once it is up; Escape closes the menu. The
# state Ctrl+Q saves holds the first note alone: the click deleted nothing.
# Usage: standalone-roll-right-erase-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_launch_with_three_notes "$home/right-erase.log"

# The right drag through the channel: from the gap between the first and the middle note along the row to past the
# third, in small steps
read -r start y < <(roll_local 5 72)
read -r end _ < <(roll_local 15 72)
control press id=roll button=right x="$start" y="$y" to_x="$end" to_y="$y" steps=40 | grep -q '"pressed": true' \
    || fail "the roll took no right drag"
notes_are 1 || fail "the right drag did not erase the middle and the third note (notes: $(tr "\n" ";" <<<"$notes"))"
echo "the right drag erased two notes: $notes"

# A right press on the empty row after the first note, its button left down through the channel: no menu while the
# button is down (asked five times), the Grid & Feel menu once it is up
menu_item() { control_field found find text="Grid Division" item=true; }
read -r x _ < <(roll_local 4.6 72)
control press id=roll button=right x="$x" y="$y" release=false | grep -q '"pressed": true' \
    || fail "the roll took no right press"
for _ in 1 2 3 4 5; do
    [ "$(menu_item)" = false ] || { control release >/dev/null; fail "a menu opened while the right button was down"; }
done
control release | grep -q '"released": true' || fail "the right button was not down"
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
