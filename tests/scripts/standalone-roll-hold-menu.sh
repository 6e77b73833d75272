#!/usr/bin/env bash
# Right clicks on notes in press-and-hold mode ("rightClickMode" 1 in settings.json), in the Standalone under a
# virtual X server with openbox, driven with xdotool, on three notes on one row (beats 1, 6 and 11, three beats long).
# The right button held half a second on the middle note opens the note menu while the button is still down (the
# screen below and right of the press changes before the release); the release picks nothing, so the note stays.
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

launch_with_three_notes "$home/hold-menu.log" '{"rightClickMode": 1}'

# The press goes a third into the middle note; the menu opens beside it, below and to the right
first=$(echo "$now" | cut -d" " -f1)
middle=$(echo "$now" | cut -d" " -f2)
left=${middle%-*}
right=${middle#*-}
x=$((left + (right - left) / 3))
origin=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p")
ox=${origin% *}
oy=${origin#* }
beside="$((ox + x + 2)) $((oy + y + 4)) 120 80"
digest() { xwd -silent -root | python3 "$scripts/standalone-picture.py" region $beside; }

xdotool mousemove --window "$w" "$x" "$y"
sleep 0.5
before=$(digest)

xdotool mousedown 3
sleep 0.5
during=$(digest)
xdotool mouseup 3
sleep 0.5
[ "$during" != "$before" ] || fail "no menu beside the press while the right button was held"
echo "the note menu opened while the button was held"
after=$(digest)
[ "$after" != "$before" ] || fail "the menu closed at the release (the release picked an item)"
echo "the release picked nothing: the menu stays (the saved state below shows the note kept)"

# Down to Copy, Cut and (past the disabled Paste) Duplicate After, then Return
xdotool key --delay 250 Down Down Down Return
sleep 0.8

# A quick right click on the first note deletes it
fl=${first%-*}
fr=${first#*-}
xdotool mousemove --window "$w" $(((fl + fr) / 2)) "$y" sleep 0.3 click 3
sleep 0.8

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"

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
