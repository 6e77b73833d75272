#!/usr/bin/env bash
# The Design modal's look settings in the Standalone under a virtual X server with openbox, driven through its test
# control channel:
# Settings > "Change Design" opens "Design" over the roll; on its NOTES tab a press far right on "Curve Thickness"
# makes the curves thicker, and on the MORE tab the "Star" cell of the PLAYHEAD section's shapes becomes the
# playhead's picture. Escape closes the modal and the program quits: settings.json holds the thickness (written on
# the slider's release) and "head.svg" as the picture, whose file in the Playhead folder holds the star. A second
# launch keeps both, and its Design modal's picture box shows the picture restored from the Playhead folder.
# The Design panel ("design.panel") keeps where it painted its tabs, the Curve Thickness slider, the playhead's shape
# cells, its picture box and the picture drawn in it.
# Usage: standalone-b4-look-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
# Waits up to $1 s for the check $2... (settings.json on the disk)
until_true() {
    local deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# Settings (the gear) > "Change Design", once the panel shows the place $1
open_design() {
    control_press header.settings || fail "the gear took no press"
    control_menu "Change Design" || fail "the gear's menu has no \"Change Design\""
    control_wait 10 find id=design.panel -- showing=true "state.$1~," "state.$1.2!=0" >/dev/null \
        || fail "Change Design opened no Design modal with $1"
}
# A press on the Design panel's place $1, then waits until it shows the place $2
press_then() {
    control press id=design.panel at="$1" | grep -q '"pressed": true' || fail "the Design panel's $1 took no press"
    control_wait 10 find id=design.panel -- showing=true "state.$2~," "state.$2.2!=0" >/dev/null \
        || fail "the Design panel's $1 showed no $2 (or closed the modal)"
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
control_launch "$home/standalone.log"

open_design tab_1
# NOTES: "Curve Thickness", pressed 0.9 along its track, gives 0.02 + 1.98 x 0.81
press_then tab_1 curve_thickness
read -r px py <<<"$(control_field state.curve_thickness find id=design.panel | python3 -c "import json, sys
x, y, w, h = json.load(sys.stdin); print(x + 0.9 * w, y + h / 2)")"
control press id=design.panel x="$px" y="$py" | grep -q '"pressed": true' || fail "Curve Thickness took no press"
thick() { python3 -c "import sys; sys.exit(not abs(float(sys.argv[1]) - 1.6238) < 0.03)" "$(json noteThickness)" 2>/dev/null; }
until_true 5 thick || fail "Curve Thickness wrote noteThickness $(json noteThickness), not about 1.62"
thickness=$(json noteThickness)
echo "Curve Thickness wrote noteThickness $thickness"

# MORE: the PLAYHEAD section's shapes: "Star" is the second
press_then tab_2 shape_1
control press id=design.panel at=shape_1 | grep -q '"pressed": true' || fail "the Star cell took no press"
star() { [ "$(json playheadImageFile)" = "head.svg" ]; }
until_true 5 star || fail "the Star cell left playheadImageFile \"$(json playheadImageFile)\""
head_svg=$(find "$home/.config" -path "*Playhead/head.svg" | head -n 1)
[ -n "$head_svg" ] && grep -q "M12 2l3.09 6.26" "$head_svg" || fail "the Playhead folder holds no star"
echo "the Star cell made $head_svg the playhead picture"

control key key=Escape >/dev/null
control_wait 5 find id=design.panel -- "showing!=true" >/dev/null || fail "Escape left the Design modal open"
control_quit || fail "the window did not quit cleanly"

# A second launch keeps both, and the PLAYHEAD section of the Design modal shows the restored picture in its box
control_launch "$home/standalone2.log"
[ "$(json noteThickness)" = "$thickness" ] || fail "the relaunch changed noteThickness to $(json noteThickness)"
[ "$(json playheadImageFile)" = "head.svg" ] || fail "the relaunch lost the playhead picture"
open_design tab_2
press_then tab_2 picture_box
control_wait 5 find id=design.panel -- "state.picture~," "state.picture.2!=0" >/dev/null \
    || fail "the picture box shows no picture after the relaunch"
python3 - "$(control_field state.picture_box find id=design.panel)" "$(control_field state.picture find id=design.panel)" <<'PY' \
    || fail "the picture is not drawn inside its box"
import json, sys
bx, by, bw, bh = json.loads(sys.argv[1]); px, py, pw, ph = json.loads(sys.argv[2])
assert pw >= 10 and ph >= 10 and bx - 1 <= px and px + pw <= bx + bw + 1 and by - 1 <= py and py + ph <= by + bh + 1
PY
echo "the relaunched picture box shows the picture at $(control_field state.picture find id=design.panel)"
control key key=Escape >/dev/null
control_wait 5 find id=design.panel -- "showing!=true" >/dev/null || fail "Escape left the second Design modal open"
control_quit || fail "the second window did not quit cleanly"
echo "PASS"
JOURNEY
