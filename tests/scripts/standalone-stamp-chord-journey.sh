#!/usr/bin/env bash
# The Stamp tool's ghost chord in the Standalone, under a virtual X server with openbox, driven through its test
# control channel (the grid pressed where the window report's roll_view line puts the beats): the state holds three
# notes on row 72 (beats 1, 6 and 11, three beats long). With the pointer on the canvas the S key picks the Stamp tool
# (Triads > Major on the Chords tab); a press on the grid at beat 4.5 of row 72 places the chord. Ctrl+Q saves the
# state: it holds the three notes and a Major triad on 72 (72, 76 and 79, four beats from the press). A second run
# places the chord the same way (the roll shows six notes) and takes it back with Ctrl+Z: the roll shows the three
# notes again and the saved state holds the three notes alone.
# Usage: standalone-stamp-chord-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 180 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

report=
shown_count() { report=$(window_report); grep -q "^roll_notes count=$1\$" <<<"$report"; }

# Starts on the three notes, picks the Stamp tool with the pointer above the row and presses the grid at beat 4.5 of
# the notes' row
place_chord() {
    local at
    control_launch_with_three_notes "$home/$1.log" \
        '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'
    at=$(roll_local 4.5 73) || fail "no point on the canvas for the pointer"
    control hover id=roll x="${at% *}" y="${at#* }" >/dev/null || fail "the roll took no hover"
    control key key=s >/dev/null
    control_wait 5 state -- 'text~uiTool="5"' >/dev/null || fail "S did not pick the Stamp tool"
    control_wait 5 report -- "text~roll_stamp_panel tab=0 collapsed=0 family=2 type=0 inversion=0 chord=Major " >/dev/null \
        || fail "the Stamp tool does not show Triads > Major: $(window_report | grep "^roll_stamp_panel")"
    roll_press 4.5 72 || fail "the grid took no press at beat 4.5"
    notes_are 6 || fail "the press on the grid placed no triad (notes: $(tr "\n" ";" <<<"$notes"))"
}

# The saved notes as "pitch start length" lines
saved_notes() { python3 "$scripts/standalone-state.py" notes "$settings" | awk '{ print $2, $3, $4 }'; }

place_chord placed
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"

python3 - "$notes" <<EOF || fail "the saved state does not hold the three notes and a Major triad on 72"
import sys
rows = [tuple(float(v) for v in l.split()) for l in sys.argv[1].splitlines() if l.strip()]
old = [r for r in rows if r[0] == 72 and any(abs(r[1] - b) < 1e-6 for b in (1.0, 6.0, 11.0)) and abs(r[2] - 3.0) < 1e-6]
new = sorted(r for r in rows if r not in old)
assert len(old) == 3, ("the three notes stay", rows)
assert [int(p) for p, _, _ in new] == [72, 76, 79], ("a Major triad on the pressed row", new)
assert all(abs(s - new[0][1]) < 1e-9 and abs(l - 4.0) < 1e-6 for _, s, l in new), ("one start, four beats", new)
assert abs(new[0][1] - 4.5) < 0.51, ("the chord starts at the press", new)
print("triad", new)
EOF

# The roll shows the chord's three notes beside the three; Ctrl+Z takes the whole chord back in one step
place_chord undone
waits 5 shown_count 6 || fail "the roll does not show the placed chord: $(grep "^roll_notes" <<<"$report")"
control key key=ctrl+z >/dev/null
notes_are 3 || fail "Ctrl+Z did not take the whole chord back (notes: $(tr "\n" ";" <<<"$notes"))"
waits 5 shown_count 3 || fail "Ctrl+Z left the chord shown: $(grep "^roll_notes" <<<"$report")"
control_quit || fail "Ctrl+Q did not end the second run cleanly"
notes=$(saved_notes)
echo "saved notes after Ctrl+Z: $(echo "$notes" | tr "\n" ";")"
[ "$(echo "$notes" | grep -c .)" -eq 3 ] || fail "Ctrl+Z did not take the whole chord back in one step"
echo "PASS"
JOURNEY
