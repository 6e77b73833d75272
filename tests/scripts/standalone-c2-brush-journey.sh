#!/usr/bin/env bash
# The Brush in the Standalone, under a virtual X server with openbox, driven with xdotool: the state holds one note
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
python3 "$scripts/standalone-state.py" put "$settings" 1:60:28:2 || fail "the note could not be written into $settings"
launch_window "$home/brush.log"
sleep 1

# Where the roll and its note area lie: a probe in the middle of the window
probe_x=$((width / 2)); probe_y=$((height / 2))
report=$(probe_at "$probe_x" "$probe_y") || fail "the paint probe wrote no report"
read -r px py rw rh hh gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no note area: $(sed -n 2p "$report")"
ox=$((probe_x - px)); oy=$((probe_y - py))
echo "roll at $ox,$oy (${rw}x$rh), note area $gx,$gy ${gw}x$gh"

# B picks the Brush with the pointer on the canvas
y=$((oy + gy + gh / 2))
x0=$((ox + gx + gw / 6)); x1=$((ox + gx + gw / 2))
xdotool mousemove --window "$w" "$x0" $((y - 40)) sleep 0.3
xdotool key --delay 200 b
sleep 0.5

# The stroke: a left drag along the row in 8 px steps
xdotool mousemove --window "$w" "$x0" "$y" sleep 0.3 mousedown 1 sleep 0.2
x=$x0
while [ "$x" -lt "$x1" ]; do
    x=$((x + 8))
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.02
done
sleep 0.2
xdotool mouseup 1
sleep 0.8

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | sort -n)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
points=$(python3 "$scripts/standalone-state.py" points "$settings" | sort -n)
echo "saved points: $(echo "$points" | tr "\n" ";")"
tool=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTool)
echo "saved tool $tool"
[ "$tool" = "4" ] || fail "B did not leave the Brush (uiTool $tool)"

python3 - "$notes" "$points" "$gw" <<EOF || fail "the saved state does not hold the painted note"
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
