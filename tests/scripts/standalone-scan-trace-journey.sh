#!/usr/bin/env bash
# The drawn trace in the Standalone under a virtual X server with openbox: a sox-made melody (sine tones of 440, 494
# and 523 Hz, 0.5 s each) dropped from outside on the roll (XDND, with the test drag source velmora_test_file_drag)
# is scanned; TRACE on the scan panel's hear strip is switched on and a drag with the pencil along the first tone's
# line, drawn a little above it, traces a note that follows the line: the saved state holds one note of pitch 69
# inside the first tone (no conversion was accepted).
# Usage: standalone-scan-trace-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox
[ -x "$plugins" ] || { echo "no drag source program at $plugins"; exit 1; }

standalone_journey 170 standalone-file-drop.sh standalone-scan-melody.sh <<'JOURNEY'
scan_melody_to_convert_page

# 4. TRACE on, then a drag along the 440 Hz line from beat 0.2 to beat 0.8, a third of a row above it
grid=$(window_report | grep "^roll_grid ")
echo "$grid"
read -r tx ty tw th <<<"$(area trace "$grid")"
[ -n "$tw" ] && [ "$tw" -gt 0 ] || fail "the report gives no TRACE pill: $grid"
press "$tx" "$ty" "$tw" "$th"
grid=$(report_line "roll_grid " "^roll_grid .* tracing=1")
[[ "$grid" == *" tracing=1"* ]] || fail "TRACE did not switch on: $grid"
read -r gx gy gw gh <<<"$(area note60_beat0 "$grid")"
y=$((gy - 9 * gh + gh / 2 - gh / 3))
x0=$((gx + gw / 5)); x1=$((gx + gw * 4 / 5))
# (the drag through the channel, in twelve steps), then the state once it holds the note
window_drag "$x0" "$y" "$x1" "$y" steps=12 || fail "the roll took no drag from $x0,$y to $x1,$y"
control_wait 10 state -- "text~pitch=\"69\"" >/dev/null || fail "the drag traced no note into the state"

control_quit || fail "the Standalone did not quit cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
tempo=$(python3 "$scripts/standalone-state.py" attrs "$settings" tempoBpm)
echo "saved at tempo $tempo: $(echo "$notes" | tr "\n" ";")"
python3 - "$notes" "$tempo" <<EOF || fail "the saved notes hold no traced note on the first tone"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
notes = [(int(r[1]), float(r[2]), float(r[3])) for r in rows]
tempo = float(sys.argv[2]) if sys.argv[2].strip() else 120.0
assert len(notes) == 1, ("one traced note", notes)
pitch, start, length = notes[0]
assert pitch == 69, notes
assert 0.0 <= start and start + length <= 1.0 * tempo / 60.0 + 0.1, notes
EOF
echo "PASS"
JOURNEY
