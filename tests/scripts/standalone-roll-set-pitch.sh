#!/usr/bin/env bash
# Set Pitch from the note menu, in the Standalone under a virtual X server with openbox, driven with xdotool, on
# three notes on one row (pitch 72 at beats 1, 6 and 11, three beats long; "rightClickMode" 1, so a right button held
# on a note opens its menu). The menu of the middle note is walked by keys to "Set Pitch..." (Copy, Cut, past the
# disabled Paste, Duplicate After, its Smart-Linked form, Delete, Set Pitch...), which opens the Set Pitch panel with
# its note field focused; "440hz" is typed and Return applies it. The state Ctrl+Q saves holds the middle note at
# pitch 69 and the other two at 72.
# Usage: standalone-roll-set-pitch.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

launch_with_three_notes "$home/set-pitch.log" '{"rightClickMode": 1}'

middle=$(echo "$now" | cut -d" " -f2)
left=${middle%-*}
right=${middle#*-}
x=$((left + (right - left) / 3))

# The right button held on the middle note opens its menu; the release picks nothing
xdotool mousemove --window "$w" "$x" "$y"
sleep 0.5
xdotool mousedown 3
sleep 0.5
xdotool mouseup 3
sleep 0.5

# Down to "Set Pitch..." and Return: the panel opens and its note field takes the focus 50 ms later
xdotool key --delay 250 Down Down Down Down Down Down Return
sleep 0.8

# The field selects its text as it takes the focus: typing replaces it, Return applies
xdotool type --delay 80 "440hz"
sleep 0.3
xdotool key Return
sleep 0.8

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes: $(echo "$notes" | tr "\n" ";")"

python3 - "$notes" <<EOF || fail "the saved state does not hold the middle note at 440 Hz"
import sys
rows = sorted((float(l.split()[2]), int(l.split()[1])) for l in sys.argv[1].splitlines() if l.strip())
assert [round(s, 6) for s, _ in rows] == [1.0, 6.0, 11.0], ("three notes where they were", rows)
assert [p for _, p in rows] == [72, 69, 72], ("the middle note set to A4 = 69, the others kept", rows)
print("the middle note is at 69")
EOF
echo "PASS"
JOURNEY
