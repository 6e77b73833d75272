#!/usr/bin/env bash
# The voice panel's input curve in the Standalone under a virtual X server with openbox, driven through its test
# control channel. A right press on the header's mic button opens "Voice / Input Settings"; its INPUT page shows the
# input curve pad ("voice.input_curve", whose state gives the points as it painted them: each on the unit square and
# in the pad's own coordinates) with its straight line. A double click on the bend diamond between the points at 0.5
# and 0.75 inserts a point there and a drag takes it up to 0.95: the pad paints the points where the gestures put
# them, also after the window was closed (through the window manager) and opened again (the editor keeps the shape).
# A right press on the end point deletes nothing, one on the new point deletes it.
# Usage: standalone-voice-curve-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "pillCalloutDismissed": true}' || fail "settings.json"
control_launch "$home/standalone.log"
source "$scripts/standalone-voice-session.sh"

# The voice window, opened by a right press on the mic, on its INPUT tab (design 110, 250 of the tab strip)
open_voice_settings() {
    control_voice_settings_open right
    vpress 110 250 || fail "the INPUT tab took no press"
    control_wait 10 find id=voice.input_curve -- showing=true "state.points.1~," >/dev/null \
        || fail "the INPUT page shows no input curve pad"
}
# The painted points as "x,y" on the unit square (two decimals), space-separated
shape() {
    control_field state.points find id=voice.input_curve | python3 -c "import json, sys
print(' '.join('%.2f,%.2f' % (p[0], p[1]) for p in json.load(sys.stdin)))"
}
# Waits up to 5 s until the pad paints the points $1 ("x,y ...")
shows_shape() { local want="$1"; painted() { [ "$(shape)" = "$want" ]; }; waits 5 painted; }
# "px py" in the pad's own coordinates of the unit point ($1, $2), placed along the straight line through the painted
# points at 0.25 and 1
read_line() {
    read -r ax ay bx by <<<"$(control_field state.points find id=voice.input_curve | python3 -c "import json, sys
points = {round(p[0], 2): p for p in json.load(sys.stdin)}
a, b = points[0.25], points[1.0]
print(a[2], a[3], b[2], b[3])")"
}
at() { python3 -c "print(round($ax + ($bx - $ax) * ($1 - 0.25) / 0.75, 2), round($ay + ($by - $ay) * ($2 - 0.25) / 0.75, 2))"; }

open_voice_settings
straight="0.00,0.00 0.25,0.25 0.50,0.50 0.75,0.75 1.00,1.00"
shows_shape "$straight" || fail "the INPUT page shows no straight input curve: $(shape)"
read_line
[ -n "${by:-}" ] || fail "the pad places no points at 0.25 and 1"
echo "the input curve's points at 0.25 and 1 are at $ax,$ay and $bx,$by"

# The double click on the diamond between 0.5 and 0.75 inserts a point there; the drag takes it up to 0.95
read -r dx dy <<<"$(at 0.625 0.625)"
control press id=voice.input_curve x="$dx" y="$dy" clicks=2 | grep -q '"pressed": true' \
    || fail "the pad took no double click"
shows_shape "0.00,0.00 0.25,0.25 0.50,0.50 0.62,0.62 0.75,0.75 1.00,1.00" \
    || shows_shape "0.00,0.00 0.25,0.25 0.50,0.50 0.63,0.63 0.75,0.75 1.00,1.00" \
    || fail "the double click inserted no point at 0.625: $(shape)"
read -r ux uy <<<"$(at 0.625 0.95)"
control press id=voice.input_curve x="$dx" y="$dy" to_x="$dx" to_y="$uy" steps=6 | grep -q '"pressed": true' \
    || fail "the pad took no drag"
control hover id=voice.settings x=2 y=2 >/dev/null
raised="0.00,0.00 0.25,0.25 0.50,0.50 $(shape | cut -d " " -f 4 | cut -d , -f 1),0.95 0.75,0.75 1.00,1.00"
shows_shape "$raised" || fail "the curve does not show the inserted and raised point: $(shape)"
case "$raised" in *" 0.62,0.95 "* | *" 0.63,0.95 "*) ;; *) fail "the raised point left 0.625: $raised" ;; esac
echo "the double click and the drag gave the curve a sixth point at 0.625, 0.95: $(shape)"

# The window closed through the window manager and opened again keeps the shape
wmctrl -i -c "$(printf "0x%x" "$(voice_window)")"
control_wait 5 find id=voice.settings -- "showing!=true" >/dev/null || fail "the voice settings window did not close"
open_voice_settings
shows_shape "$raised" || fail "the reopened window lost the shape: $(shape)"
echo "the reopened window shows the same six points"

# A right press on the end point at 1 deletes nothing; one on the raised point deletes it: the straight line again
read_line
read -r ex ey <<<"$(at 1 1)"
control press id=voice.input_curve x="$ex" y="$ey" button=right | grep -q '"pressed": true' \
    || fail "the end point took no right press"
shows_shape "$raised" || fail "the right press on the end point changed the curve: $(shape)"
read -r ux uy <<<"$(at 0.625 0.95)"
control press id=voice.input_curve x="$ux" y="$uy" button=right | grep -q '"pressed": true' \
    || fail "the raised point took no right press"
shows_shape "$straight" || fail "the right presses did not leave the straight line: $(shape)"
echo "a right press deleted the inner point and left the end point"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
