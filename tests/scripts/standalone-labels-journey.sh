#!/usr/bin/env bash
# Pitch-point labels and channel badges in the Standalone under a virtual X server with openbox, driven through its
# test control channel: two notes on pitch 72 (shown alone over the whole roll), the first with two pitch points at the same
# pitch. A click on the first note selects it with its points: as both name the same pitch, one value box, dark over
# the note, stands for both, centred between them. Escape, a click on the first note's body and Ctrl+5 give it channel 5: a round badge in the
# channel's colour sits at its start. Ctrl+Q; the state saved on quitting gives the note channel 5 and the other
# none. Each step waits on the window report's roll_point_box and roll_channel_badge lines (the boxes and badges the
# last paint drew), the notes pressed where its roll_view line places them.
# Usage: standalone-labels-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 230 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
report_lines() { window_report | grep "^$1 "; }

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" "1:72:2:8:PP=0.25/0,0.75/0" 2:72:14:4 \
    || fail "the notes could not be written into $settings"
control_launch "$home/labels.log"
notes_are 2 || fail "the roll does not hold the two notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"
# The points at beats 4 and 8 on the row's middle, in the window; a press on the first note's body at beat 6, 40
# below the points' row
read -r xa ya < <(roll_xy 4 72)
read -r xb _ < <(roll_xy 8 72)
read -r start_x _ < <(roll_xy 2 72)
read -r px py < <(roll_local 6 72)
py=$(python3 -c "print($py + 40)")
[ -z "$(report_lines roll_point_box)" ] || fail "a value box shows before anything was selected: $(report_lines roll_point_box)"

# 1. A press on the note selects it with its points: as both name the same pitch one box stands for both, centred
# between them and over neither
control press id=roll x="$px" y="$py" | grep -q '"pressed": true' || fail "the note took no press"
control_wait 10 report -- "text=~^roll_point_box 1 at " >/dev/null || fail "the selected note shows no value box"
boxes=$(report_lines roll_point_box)
echo "value boxes: $boxes"
python3 - "$boxes" "$xa" "$xb" <<'PY' || fail "no single box between the two points: $boxes (points at x $xa and $xb)"
import re, sys
boxes = [re.match(r"roll_point_box (\d+) at (-?\d+),(-?\d+) (\d+)x(\d+) count=(\d+) fade=([\d.]+)", l) for l in sys.argv[1].splitlines()]
xa, xb = float(sys.argv[2]), float(sys.argv[3])
first = [m for m in boxes if m and m.group(1) == "1"]
assert len(first) == 1, ("one box for the note", first)
m = first[0]
x, w = int(m.group(2)), int(m.group(4))
assert int(m.group(6)) == 2, "the box stands for both points"
assert abs(x + w / 2 - (xa + xb) / 2) <= 2, "centred between the points"
assert x > xa and x + w < xb, "over neither point"
PY
echo "one box stands for both points, centred between them"

# 2. Escape, a press on the note's body away from its points and Ctrl+5 give it channel 5: its round badge shows at
# its start, in the channel's colour (hue 13 / 15 of a turn: a magenta)
[ -z "$(report_lines roll_channel_badge)" ] || fail "a channel badge shows before the note was given a channel"
control key key=Escape >/dev/null
# (at beat 9, away from the first press, which a second one there at once would make a double click)
read -r qx qy < <(roll_local 9 72)
qy=$(python3 -c "print($qy + 40)")
control press id=roll x="$qx" y="$qy" | grep -q '"pressed": true' || fail "the note took no press"
control key key=ctrl+5 >/dev/null
control_wait 10 report -- "text=~^roll_channel_badge 1 channel=5 round=1 " >/dev/null \
    || fail "no channel 5 badge at the note's start: $(report_lines roll_channel_badge) ($(report_lines roll_selection); $(status_line); $(control_text state | python3 "$scripts/standalone-state.py" notes - | tr "\n" ";"))"
badge=$(report_lines "roll_channel_badge 1")
echo "the channel badge: $badge (the note starts at x $start_x)"
python3 - "$badge" "$start_x" <<'PY' || fail "the badge is not at the note's start in the channel's colour: $badge"
import re, sys
v = dict(re.findall(r"(\w+)=([-\w.]+)", sys.argv[1]))
assert abs(float(v["x"]) - float(sys.argv[2])) <= float(v["size"]) * 2 + 2, "at the note's start"
r, g, b = int(v["colour"][2:4], 16), int(v["colour"][4:6], 16), int(v["colour"][6:8], 16)
assert r > 200 and b > 180 and g < 120, "a magenta"
PY
[ -z "$(report_lines "roll_channel_badge 2")" ] || fail "the other note shows a badge too"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
channel1=$(python3 "$scripts/standalone-state.py" note "$settings" 1 och)
channel2=$(python3 "$scripts/standalone-state.py" note "$settings" 2 och)
echo "saved channels: note 1 \"$channel1\", note 2 \"$channel2\""
[ "$channel1" = "5" ] && [ -z "$channel2" ] || fail "the saved notes have channels \"$channel1\" and \"$channel2\""
echo "the saved state is the journey's"
JOURNEY
