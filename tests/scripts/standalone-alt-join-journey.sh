#!/usr/bin/env bash
# Alt+click join in the Standalone, under a virtual X server (openbox without its Alt+left bindings, which would take
# the press to move the window), driven with xdotool. The state holds three notes on pitch 72 (beats 1, 6 and 11,
# three beats each, the roll showing pitch 72 alone over its height and beats 0 to 32); the middle one has a flat
# pitch curve of two points. Where the note area lies comes from a paint probe; the status texts from the window
# report's "status_message" and "status_shown" lines (the UI scale at 100 %).
#  1. A click on the middle note's curve selects its segment, whose end point is the note's last pitch point.
#  2. Alt+click on the front of the first note (which starts before the middle one ends): the status line says
#     "Join: the other note must start after this one ends" and the notes stay three.
#  3. Alt+click on the front of the last note: "Joined", the notes drawn as two runs. Quit: the saved state holds the
#     first note as it was and one note from beat 6 to 14.
# Usage: standalone-alt-join-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

# The system openbox configuration without its Alt+left bindings
sed '/<mousebind button="A-Left"/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$home/openbox-rc.xml" \
    || { echo "FAIL: no openbox configuration to start from"; exit 1; }
export openbox_config="$home/openbox-rc.xml"

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

two() { [ $# -eq 2 ]; }

# The window x of a beat of the view of beats 0 to 32 (a beat may have a fraction)
beat_x() { python3 -c "import sys; print(int(round($ox + $gx + $gw * float(sys.argv[1]) / 32)))" "$1"; }

# An Alt+left click at ($1, $2) of the window
alt_click() {
    xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 keydown alt sleep 0.2 mousedown 1 sleep 0.1 mouseup 1 \
        sleep 0.2 keyup alt
}

# Whether the window report's status lines hold the text $1 (they are kept in said): read at once, since the roll's
# message lasts 4 s
status_said() {
    said=$(window_report | grep "^status_")
    grep -qxF -e "status_shown $1" -e "status_message $1" <<<"$said"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 "2:72:6:3:PP=0/0,0.8/0" 3:72:11:3 \
    || fail "the notes could not be written into $settings"
launch_window "$home/alt-join.log"
xdotool windowsize --sync "$w" 1400 900
sleep 1
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23
y=$((height * 3 / 5))
wait_runs three || fail "three notes are not drawn on row $y (runs: $now)"
echo "notes drawn at $now"

probe_roll_at 700 450 || fail "the note area was not found"
# The flat curve runs through the middle of the row, which is the note area's height
curve_y=$((oy + gy + gh / 2))

# 1. The middle note's segment: its two points become the selection
xdotool mousemove --window "$w" "$(beat_x 7.2)" "$curve_y" sleep 0.3 click 1
sleep 0.5

# 2. Onto the first note, which starts before the middle one ends: refused, nothing changes
alt_click "$(beat_x 1.2)" "$curve_y"
status_said "Join: the other note must start after this one ends" \
    || fail "the Alt+click onto an earlier note did not say why it joins nothing (report: $said)"
wait_runs three || fail "the refused join changed the notes (runs: $now)"
echo "refused: $now"

# 3. Onto the last note's front: one note from the middle one's start to the last one's end
alt_click "$(beat_x 11.2)" "$curve_y"
status_said "Joined" || fail "the join did not say Joined (report: $said)"
wait_runs two || fail "the Alt+click join did not leave two notes (runs: $now)"
echo "joined: $now"
quit "$w" || fail "the Standalone did not quit cleanly after the join"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
echo "saved notes: $notes"
python3 -c "
import sys
rows = [r.split() for r in sys.argv[1].split(\";\") if r.strip()]
got = sorted((int(p), round(float(s), 6), round(float(l), 6)) for _, p, s, l in rows)
sys.exit(0 if got == [(72, 1.0, 3.0), (72, 6.0, 8.0)] else 1)
" "$notes" || fail "the saved state does not hold the first note and one joined note from beat 6 to 14: $notes"
echo "PASS"
JOURNEY
