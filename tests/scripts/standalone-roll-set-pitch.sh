#!/usr/bin/env bash
# Set Pitch from the note menu, in the Standalone under a virtual X server with openbox, driven with xdotool, on
# three notes on one row (pitch 72 at beats 1, 6 and 11, three beats long; "rightClickMode" 1, so a right button held
# on a note opens its menu). The menu of the middle note is walked by keys to "Set Pitch..." (Copy, Cut, past the
# disabled Paste, Duplicate After, its Smart-Linked form, Delete, Set Pitch...), which opens the Set Pitch panel with
# its note field focused; "440hz" is typed and Return applies it. The third note's menu opens the panel again;
# "D#4 +25" (middle C = C4) replaces the field's text and a click on Apply (where the panel's rule puts it: centred
# in the roll, whose place a paint probe gives) applies it. The state Ctrl+Q saves holds the first note at 72, the
# middle one at 69 and the third at 63 with micro 0.25.
# Usage: standalone-roll-set-pitch.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

launch_with_three_notes "$home/set-pitch.log" '{"rightClickMode": 1, "middleC": 4, "uiScale": 100, "uiScaleChosen": true}'
third=$(echo "$now" | cut -d" " -f3)

# Where the roll lies in the window (the panel is centred in it)
probe_roll_at $(( ${third%-*} - 30 )) "$y" || fail "no roll geometry"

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

# The third note (its row is the only one the roll shows): its menu, "Set Pitch...", the typed name and a click on
# Apply
tl=${third%-*}
tr=${third#*-}
xm=$((tl + (tr - tl) / 3))
xdotool mousemove --window "$w" "$xm" "$y"
sleep 0.5
xdotool mousedown 3
sleep 0.5
xdotool mouseup 3
sleep 0.5
xdotool key --delay 250 Down Down Down Down Down Down Return
sleep 0.8
xdotool key ctrl+a
xdotool type --delay 80 "D#4 +25"
sleep 0.3
# Apply: the footer's right half, 48 above the bottom of the 340 x 340 panel (its middle 77 right of the roll's
# middle and 138 below it)
cx=$((ox + rw / 2))
cy=$((oy + rh / 2))
xdotool mousemove --window "$w" $((cx + 77)) $((cy + 138)) sleep 0.3 click 1
sleep 0.8

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes: $(echo "$notes" | tr "\n" ";")"

python3 - "$notes" <<EOF || fail "the saved state does not hold the pitches set"
import sys
rows = sorted((float(l.split()[2]), int(l.split()[1])) for l in sys.argv[1].splitlines() if l.strip())
assert [round(s, 6) for s, _ in rows] == [1.0, 6.0, 11.0], ("three notes where they were", rows)
assert [p for _, p in rows] == [72, 69, 63], ("the middle note at A4 = 69, the third at D#4 = 63", rows)
print("the middle note is at 69, the third at 63")
EOF
micro=$(python3 "$scripts/standalone-state.py" note "$settings" 3 micro)
echo "the third note's micro: $micro"
python3 -c "import sys; assert abs(float(sys.argv[1]) - 0.25) < 1e-6" "${micro:-x}" 2>/dev/null \
    || fail "the third note does not carry +25 cents: micro $micro"
echo "PASS"
JOURNEY
