#!/usr/bin/env bash
# Drawing a note lane by dragging, in the Standalone under a virtual X server with openbox, driven through its test
# control channel (the lane's tab and body from the window report's roll_lane_tab and roll_expression lines, the
# notes' places from roll_view) with the drag through the X server. Three notes on row 72 (beats 1, 6 and 11, three
# beats long; pitch 72 shown alone over the whole roll), none with pressure points, and the expression panel open.
#  1. The Pressure tab shows the lane; with the Pencil and the middle note selected, the hint line over the lane's
#     body names the Brush as the tool that draws by dragging ("Brush (B): Drag to draw").
#  2. B takes the Brush (the header's tool line); Escape lets go of the note.
#  3. A Brush drag from beat 0.8 to beat 14.2, from low to high in the body, draws the pressure of all three notes, rising
#     from note to note (the state's PR points).
#  4. One Ctrl+Z takes the whole stroke back (no pressure point on any note), and Ctrl+Y brings it back: the state
#     saved on quitting holds the three curves.
# Usage: standalone-lane-brush-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
key() { control key key="$1" >/dev/null; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the settings could not be written"
state put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 || fail "the notes could not be written into $settings"
state set "$settings" exprPanelOpen=1 || fail "the saved state takes no open expression panel"
control_launch "$home/lane-brush.log"
notes_are 3 || fail "the roll does not hold the three notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"
x_at() { roll_xy "$1" 72 | cut -d " " -f 1 | cut -d . -f 1; }

# The pressure points of each note in the state, "id:v,v,... " by id
pressure() {
    control_text state | python3 -c "import sys, xml.etree.ElementTree as ET
notes = ET.fromstring(sys.stdin.read()).find('Notes')
print(' '.join(n.get('id') + ':' + ','.join('%.2f' % float(p.get('v')) for p in n.findall('PR')) for n in notes))"
}
none_drawn() { [ "$(pressure)" = "1: 2: 3:" ]; }
# Every note holds a pressure curve, and each note's mean value lies above the one before's
drawn_rising() {
    python3 -c "import sys
curves = [[float(v) for v in part.split(':')[1].split(',') if v] for part in sys.argv[1:]]
mean = [sum(c) / len(c) for c in curves if c]
sys.exit(0 if len(mean) == 3 and mean[0] < mean[1] < mean[2] else 1)" $(pressure)
}

# 1. The Pressure lane, the middle note selected, the Pencil's hint over the body
report=$(window_report)
tab=$(sed -n "s/^roll_lane_tab 1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p" <<<"$report")
[ -n "$tab" ] || fail "the window report places no Pressure tab: $(grep "^roll_lane_tab" <<<"$report" | tr "\n" ";")"
read -r tx ty tw th <<<"$tab"
roll_press_at $((tx + tw / 2)) $((ty + th / 2)) || fail "the Pressure tab took no press"
body_of() {
    window_report | grep "^roll_expression open=1 tab=1 " \
        | sed -E "s/.* body ([0-9-]+),([0-9-]+) ([0-9]+)x([0-9]+).*/\1 \2 \3 \4/"
}
shown() { [ -n "$(body_of)" ]; }
waits 5 shown || fail "the Pressure tab did not show its lane: $(window_report | grep "^roll_expression")"
read -r bx by bw bh <<<"$(body_of)"
[ "$bh" -ge 40 ] || fail "the Pressure lane's body is $bw x $bh"
roll_press 7.5 72 || fail "the middle note took no press"
selected() { window_report | grep -q "^roll_selection notes=1 ids=2 "; }
waits 5 selected || fail "the press selected no middle note: $(window_report | grep "^roll_selection")"

hint() { window_report | sed -n "s/^status_line //p"; }
hint_has() { hint | grep -qF "$1"; }
control hover id=roll x="$(x_at 14)" y=$((by + bh / 2)) >/dev/null || fail "the lane took no hover"
waits 5 hint_has "  |  Brush (B): Drag to draw" || fail "the Pencil's hint over the lane reads \"$(hint)\""
echo "with the Pencil the lane's hint names the Brush"

# 2. The Brush
key b
waits 5 hint_has "(B) Brush  |  " || fail "B did not take the Brush: the hint line reads \"$(hint)\""
key Escape
nothing_selected() { window_report | grep -q "^roll_selection notes=0 "; }
waits 5 nothing_selected || fail "Escape left a note selected"
echo "B took the Brush"

# 3. A Brush drag over the three notes, low to high
x0=$(x_at 0.8)
x1=$(x_at 14.2)
y0=$((by + bh * 4 / 5))
y1=$((by + bh / 5))
control_drag_in_window roll "$x0" "$y0" "$x1" "$y1" steps=24 || fail "the lane took no Brush drag"
waits 5 drawn_rising || fail "the Brush drag drew no rising pressure on the three notes: $(pressure)"
echo "the Brush drag drew the pressure of the three notes: $(pressure)"

# 4. One undo step
drawn=$(pressure)
key ctrl+z
waits 5 none_drawn || fail "one Ctrl+Z left pressure points: $(pressure)"
key ctrl+y
redrawn() { [ "$(pressure)" = "$drawn" ]; }
waits 5 redrawn || fail "Ctrl+Y did not bring the stroke back: $(pressure), drawn $drawn"
echo "one Ctrl+Z took the stroke back, Ctrl+Y brought it again"

control_quit || fail "the Standalone did not quit cleanly"
saved=$(python3 -c "import sys, importlib.util, os
spec = importlib.util.spec_from_file_location('s', os.path.join(sys.argv[2], 'standalone-state.py'))
s = importlib.util.module_from_spec(spec); spec.loader.exec_module(s)
print(' '.join(n.get('id') + ':' + ','.join('%.2f' % float(p.get('v')) for p in n.findall('PR'))
               for n in s.state_root(sys.argv[1]).find('Notes')))" "$settings" "$scripts")
[ "$saved" = "$drawn" ] || fail "the saved state holds the pressure \"$saved\", not the drawn \"$drawn\""
echo "the saved state holds the drawn pressure"
echo "PASS"
JOURNEY
