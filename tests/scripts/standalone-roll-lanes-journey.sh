#!/usr/bin/env bash
# The roll's expression lanes in one launch of the Standalone under a virtual X server with openbox, driven through its
# test control channel: three notes on row 72 (beats 1, 6 and 11, three beats long; pitch 72 shown alone over the whole
# roll, beats 0 to 32), CC lane 1 ("Mod", CC 1) with no points, and the expression panel open. For the Pressure, Slide
# and Pan lanes and the CC lane in turn, a press on the lane's tab (the window report's roll_lane_tab lines) shows the
# lane (roll_expression: its tab and body), and a press in the body draws in it: for the note lanes on the selected
# note (a press selects the middle one first) over it a quarter down the body (a high value); for the CC lane at beat
# 16, clear of the notes.
# The state saved on quitting holds what was drawn: the middle note's pressure ("PR"), slide ("SL") and pan ("PN")
# points with a value above the middle, none on the other notes, and a point of CC lane 1 near beat 16.
# Usage: standalone-roll-lanes-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the settings could not be written"
state put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 || fail "the notes could not be written into $settings"
state cclane "$settings" 1 1 1 Mod || fail "the saved state takes no CC lane"
state set "$settings" exprPanelOpen=1 || fail "the saved state takes no open expression panel"
control_launch "$home/roll-lanes.log"
notes_are 3 || fail "the roll does not hold the three notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"
x_at() { roll_units "$1" 72 | cut -d " " -f 1; }

# "open tab lane bx by bw bh" of the expression panel in report
panel_of() {
    grep "^roll_expression " <<<"$report" | head -n 1 \
        | sed -E "s/^roll_expression open=([01]) tab=([0-9-]+) lane=([0-9-]+) header [^ ]+ [^ ]+ body ([0-9-]+),([0-9-]+) ([0-9]+)x([0-9]+).*/\1 \2 \3 \4 \5 \6 \7/"
}
report=
# Whether the panel shows open on tab $1 (sets open shown panel_lane bx by bw bh)
panel_shows() {
    report=$(window_report)
    read -r open shown panel_lane bx by bw bh <<<"$(panel_of)"
    [ "$open" = 1 ] && [ "$shown" = "$1" ] && [ "${bh:-0}" -ge 20 ]
}
# Presses the tab of lane $1 and waits until the panel shows it open on tab $2
show_lane() {
    local tab
    report=$(window_report)
    tab=$(sed -n "s/^roll_lane_tab $1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p" <<<"$report")
    [ -n "$tab" ] || fail "the window report places no lane tab $1: $(grep "^roll_lane_tab\|^roll_expression" <<<"$report" | tr "\n" ";")"
    read -r tx ty tw th <<<"$tab"
    roll_press_at $((tx + tw / 2)) $((ty + th / 2)) || fail "the tab of lane $1 took no press"
    waits 5 panel_shows "$2" || fail "the tab of lane $1 did not show it: $(grep "^roll_expression" <<<"$report")"
}
# The lane's points the state holds (tag $1: PR, SL, PN of note 2; CC of CC lane 1)
points_of() {
    control_text state | python3 -c "import sys, xml.etree.ElementTree as ET
root = ET.fromstring(sys.stdin.read()); tag = sys.argv[1]
if tag == 'CC':
    print(sum(len(l.findall('LP')) for l in root.find('CCLanes').findall('CCLane') if l.get('id') == '1'))
else:
    print(sum(len(n.findall(tag)) for n in root.find('Notes') if n.get('id') == '2'))" "$1"
}
drawn_in() { [ "$(points_of "$1")" -gt 0 ]; }

# A note lane draws on the selected note: a press selects the middle one
roll_press 7.5 72 || fail "the middle note took no press"
selected() { report=$(window_report); grep -q "^roll_selection notes=1" <<<"$report"; }
waits 5 selected || fail "the press selected no note: $(grep "^roll_selection" <<<"$report")"

for lane in 1:PR 2:SL 3:PN; do
    show_lane "${lane%:*}" "${lane%:*}"
    roll_press_at "$(x_at 7.5)" $((by + bh / 4)) || fail "the body of lane ${lane%:*} took no press"
    waits 5 drawn_in "${lane#*:}" || fail "the press in lane ${lane%:*} drew no point on the middle note"
    echo "lane ${lane%:*}: drew over the middle note in the body at $bx,$by ${bw}x$bh"
done
show_lane 4 4
roll_press_at "$(x_at 16)" $((by + bh / 4)) || fail "the body of the CC lane took no press"
waits 5 drawn_in CC || fail "the press in the CC lane drew no point"
echo "the CC lane: drew at beat 16 in the body at $bx,$by ${bw}x$bh"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
python3 - "$settings" "$scripts" <<"PY" || fail "the saved state does not hold what was drawn in the lanes"
import importlib.util, os, sys
spec = importlib.util.spec_from_file_location("standalone_state", os.path.join(sys.argv[2], "standalone-state.py"))
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
root = state.state_root(sys.argv[1])
notes = {n.get("id"): n for n in root.find("Notes")}
for tag, name in (("PR", "pressure"), ("SL", "slide"), ("PN", "pan")):
    values = [float(p.get("v")) for p in notes["2"].findall(tag)]
    others = [len(notes[i].findall(tag)) for i in ("1", "3")]
    print(name, "of the middle note:", values, "- of the others:", others)
    assert values and max(values) > 0.55, (name, "no high point on the middle note", values)
    assert others == [0, 0], (name, "points on the other notes", others)
lane = [(float(p.get("t")), float(p.get("v"))) for l in root.find("CCLanes").findall("CCLane") if l.get("id") == "1"
        for p in l.findall("LP")]
print("CC lane 1:", lane)
assert any(abs(t - 16) <= 0.6 and v > 0.55 for t, v in lane), ("no high point near beat 16 in the CC lane", lane)
PY
echo "PASS: each lane holds what was drawn in it"
JOURNEY
