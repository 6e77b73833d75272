#!/usr/bin/env bash
# The Stamp tool's ghost chord in the Standalone, under a virtual X server with openbox, driven with xdotool: the
# state holds three notes on row 72 (beats 1, 6 and 11, three beats long). With the pointer on the canvas the S key
# picks the Stamp tool (Triads > Major on the Chords tab); a click on the grid at beat 4.5 of row 72 places the
# chord. Ctrl+Q saves the state: it holds the three notes and a Major triad on 72 (72, 76 and 79, four beats from
# the click). A second run places the chord the same way (its root joins the notes' runs on the row) and takes it back
# with Ctrl+Z: the row is drawn as before and the saved state holds the three notes alone.
# Usage: standalone-stamp-chord-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 180 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

# Starts on the three notes, picks the Stamp tool and clicks the grid at beat 4.5 of the notes' row
place_chord() {
    launch_with_three_notes "$home/$1.log"
    local first left right
    first=$(echo "$now" | cut -d" " -f1)
    left=${first%-*}
    right=${first#*-}
    x=$(python3 -c "print(int(round($left + (4.5 - 1.0) * ($right - $left) / 3.0)))")
    echo "the chord goes at x $x on row $y"

    xdotool mousemove --window "$w" "$x" $((y - 60)) sleep 0.3
    xdotool key --delay 200 s
    sleep 0.5
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.4 click 1
    sleep 0.8
}

# The saved notes as "pitch start length" lines
saved_notes() { python3 "$scripts/standalone-state.py" notes "$settings" | awk '{ print $2, $3, $4 }'; }

place_chord placed
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"

python3 - "$notes" <<EOF || fail "the saved state does not hold the three notes and a Major triad on 72"
import sys
rows = [tuple(float(v) for v in l.split()) for l in sys.argv[1].splitlines() if l.strip()]
old = [r for r in rows if r[0] == 72 and any(abs(r[1] - b) < 1e-6 for b in (1.0, 6.0, 11.0)) and abs(r[2] - 3.0) < 1e-6]
new = sorted(r for r in rows if r not in old)
assert len(old) == 3, ("the three notes stay", rows)
assert [int(p) for p, _, _ in new] == [72, 76, 79], ("a Major triad on the clicked row", new)
assert all(abs(s - new[0][1]) < 1e-9 and abs(l - 4.0) < 1e-6 for _, s, l in new), ("one start, four beats", new)
assert abs(new[0][1] - 4.5) < 0.51, ("the chord starts at the click", new)
print("triad", new)
EOF

# The chord's root on row 72 fills the row from the click into the second note (the runs join); Ctrl+Z gives the
# three runs back
drawn_from_click() { [ $# -lt 3 ]; }
drawn_as_before() { [ $# -eq 3 ]; }
place_chord undone
wait_runs drawn_from_click || fail "the placed chord is not drawn from the click (runs: $now)"
xdotool key --delay 200 ctrl+z
wait_runs drawn_as_before || fail "Ctrl+Z left the chord drawn (runs: $now)"
quit "$w" || fail "Ctrl+Q did not end the second run cleanly"
notes=$(saved_notes)
echo "saved notes after Ctrl+Z: $(echo "$notes" | tr "\n" ";")"
[ "$(echo "$notes" | grep -c .)" -eq 3 ] || fail "Ctrl+Z did not take the whole chord back in one step"
echo "PASS"
JOURNEY
