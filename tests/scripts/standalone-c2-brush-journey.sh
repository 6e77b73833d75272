#!/usr/bin/env bash
# The Brush in the Standalone, under a virtual X server with openbox, driven through its test control channel (the
# stroke where the window report's roll_view places the beats): the state holds one note
# (60 at beat 28) and a view that shows row 72 alone over beats 0 to 32. With the pointer on the canvas the B key
# picks the Brush; a left drag across the empty row from a sixth to a half of the note area paints a stroke. Ctrl+Q
# saves the state: it holds the old note and one new note on row 72 that starts where the stroke began and lasts
# as long as the stroke, with pitch points from t 0 to t 1, and the tool is the Brush ("uiTool" 4).
# The audition on channel 16 while the stroke is drawn is proved in process (RollBrushTest): the Standalone has no
# MIDI output port here (no ALSA sequencer, and JUCE 7 JACK carries no MIDI).
# Usage: standalone-c2-brush-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 110 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
python3 "$scripts/standalone-state.py" put "$settings" 1:60:28:2 || fail "the note could not be written into $settings"
control_launch "$home/brush.log"
notes_are 1 || fail "the roll does not hold the note (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"
echo "the view: $view"

# B picks the Brush with the pointer on the canvas
at=$(roll_local "$(python3 -c "print(32 / 6)")" 72.4) || fail "no point of the roll for beat 5.3"
control hover id=roll x="${at% *}" y="${at#* }" >/dev/null || fail "the pointer could not rest on the roll"
control key key=b >/dev/null
control_wait 5 state -- 'text~uiTool="4"' >/dev/null || fail "B did not pick the Brush"

# The stroke: a left drag along the row from a sixth to a half of the view, in steps of about 8 px
from=$(roll_local "$(python3 -c "print(32 / 6)")" 72) && to=$(roll_local 16 72) || fail "no points of the roll for the stroke"
steps=$(python3 -c "import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); print(max(8, min(100, round((b - a) / 8))))" "${from% *}" "${to% *}")
control press id=roll x="${from% *}" y="${from#* }" to_x="${to% *}" to_y="${to#* }" steps="$steps" | grep -q '"pressed": true' \
    || fail "the roll took no stroke"
notes_are 2 || fail "the stroke painted no note (notes: $notes)"
echo "painted: $(tr "\n" ";" <<<"$notes")"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | sort -n)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
points=$(python3 "$scripts/standalone-state.py" points "$settings" | sort -n)
echo "saved points: $(echo "$points" | tr "\n" ";")"
tool=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTool)
echo "saved tool $tool"
[ "$tool" = "4" ] || fail "B did not leave the Brush (uiTool $tool)"

python3 - "$notes" "$points" <<EOF || fail "the saved state does not hold the painted note"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
assert len(rows) == 2, ("the old note and one painted note", rows)
old = [r for r in rows if int(r[0]) == 1]
assert old and int(old[0][1]) == 60 and abs(float(old[0][2]) - 28.0) < 1e-6, ("the old note stays", rows)
new = [r for r in rows if int(r[0]) != 1][0]
ident, pitch, start, length = int(new[0]), int(new[1]), float(new[2]), float(new[3])
assert pitch == 72, ("the painted row", new)
# The view shows 32 beats over the note area: the stroke ran from a sixth to a half of it
assert abs(start - 32.0 / 6.0) < 1.0, ("the start", new)
assert abs(length - 32.0 / 3.0) < 1.0, ("the length", new)
ts = sorted(float(l.split()[2]) for l in sys.argv[2].splitlines() if l.strip() and int(l.split()[0]) == ident)
assert len(ts) >= 2 and ts[0] == 0.0 and ts[-1] == 1.0, ("the painted pitch points", ts)
print("painted note", new, "with", len(ts), "pitch points")
EOF
echo "PASS"
JOURNEY
