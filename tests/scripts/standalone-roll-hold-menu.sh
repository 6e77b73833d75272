#!/usr/bin/env bash
# Right clicks on notes in press-and-hold mode ("rightClickMode" 1 in settings.json), in the Standalone under a
# virtual X server with openbox, driven through its test control channel (the held press is one left down until a
# release, whose hold the menu's timer measures as it would a user's), on three notes on one row (beats 1, 6 and 11, three beats long).
# The right button held on the middle note opens the note menu while the button is still down (the channel lists its
# items before the release); the release picks nothing, so the note stays.
# The keys then pick "Duplicate After" (Down to Copy, Cut, then past the disabled Paste) and the saved state gains
# the copy at beat 9. A quick right click on the first note deletes it: the state Ctrl+Q saves holds the notes at
# beats 6, 9 and 11.
# Usage: standalone-roll-hold-menu.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_launch_with_three_notes "$home/hold-menu.log" '{"rightClickMode": 1}'
notes_are 3 || fail "the roll does not hold the three notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"

# Whether a popup menu shows, asked of the channel
menu_shows() { control list all=true | grep -q "'menu_item': True\|\"menu_item\": true"; }

# The press goes a third into the middle note (beats 6 to 9): the pointer rests there first, then the right button
# goes down and stays down (a press of the channel left down) while the menu is waited for
at=$(roll_local 7 72)
control hover id=roll x="${at% *}" y="${at#* }" >/dev/null
roll_press 7 72 button=right release=false || fail "the middle note took no right press"
waits 5 menu_shows || { control release >/dev/null; fail "no menu opened while the right button was held"; }
echo "the note menu opened while the button was held"
control release | grep -q '"released": true' || fail "no right button was held"
menu_shows || fail "the menu closed at the release (the release picked an item)"
echo "the release picked nothing: the menu stays (the saved state below shows the note kept)"

# Down to Copy, Cut and (past the disabled Paste) Duplicate After, then Return
for key in Down Down Down Return; do control key key="$key" >/dev/null; done
notes_are 4 || fail "Duplicate After added no note (notes: $notes)"

# A quick right click on the first note (beats 1 to 4) deletes it
roll_press 2.5 72 button=right || fail "the first note took no right click"
notes_are 3 || fail "the quick right click deleted no note (notes: $notes)"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes: $(echo "$notes" | tr "\n" ";")"

python3 - "$notes" <<EOF || fail "the saved state does not hold the duplicate without the deleted note"
import sys
rows = sorted((float(l.split()[2]), float(l.split()[3]), int(l.split()[1])) for l in sys.argv[1].splitlines() if l.strip())
starts = [round(s, 6) for s, _, _ in rows]
assert starts == [6.0, 9.0, 11.0], ("the middle note, its duplicate after it and the third note; the first deleted", rows)
assert all(pitch == 72 and abs(length - 3.0) < 1e-6 for _, length, pitch in rows), rows
print("duplicated at beat 9, first note deleted")
EOF
echo "PASS"
JOURNEY
