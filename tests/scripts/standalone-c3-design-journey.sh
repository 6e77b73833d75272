#!/usr/bin/env bash
# The Design modal's colour slots and eyedropper in the Standalone under a virtual X server with openbox, driven
# through its test control channel: Settings > "Change Design" opens "Design" on its THEMES tab; the "Playhead"
# swatch of CUSTOM COLORS (filled with the playhead amber) loads the colour editor, a press in the middle of its H
# track turns the playhead colour to the opposite hue (the swatch turns cyan), and the eyedropper button followed by
# a press on an idle tab (filled 0x0B0E17) takes that colour for the playhead. Escape closes the modal and the program
# quits: current-theme.xml keeps the Custom theme with customPlayhead 0B0E17.
# The Design panel ("design.panel") keeps in its state the rectangles it painted (the tabs, the swatches with the
# colour each shows, the H track, the eyedropper button, the scrolled viewport and which controls lie inside it); the
# eyedropper's overlay is "design.eyedropper". The swatch's colour is read from the window's picture as well (what is
# painted is what this proves).
# Usage: standalone-c3-design-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
source "$scripts/standalone-design-panel.sh"
press_control() {
    show_in_view "$1"
    control press id=design.panel at="$1" | grep -q '"pressed": true' || fail "the Design panel took no press on $1"
}
# The Playhead swatch's colour: "RRGGBB" as the panel's state gives it, and "r g b" of its painted middle
state_colour() { panel_state colour_Playhead; }
swatch_pixel() {
    local x y
    read -r x y <<<"$(panel_point swatch_Playhead 0.5 0.5 window)"
    picture pixel "$x" "$y"
}
# True when the state's colour matches the test $1 (a python expression of r, g, b) and the painted swatch does too
colour_is() {
    local hex
    hex=$(state_colour)
    [ -n "$hex" ] || return 1
    python3 -c "import sys; r, g, b = (int(sys.argv[1][i:i + 2], 16) for i in (0, 2, 4)); sys.exit(not ($1))" "$hex" \
        || return 1
    read -r r g b <<<"$(swatch_pixel)"
    [ -n "${b:-}" ] && python3 -c "import sys; r, g, b = map(int, sys.argv[1:]); sys.exit(not ($1))" "$r" "$g" "$b"
}
colour_is_cyan() { colour_is "g > r + 80 and b > r + 80"; }
colour_is_picked() { colour_is "r <= 20 and g <= 22 and 16 <= b <= 30"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
control_launch "$home/standalone.log"

control_press header.settings || fail "the gear took no press"
control_menu "Change Design" || fail "the gear's menu has no \"Change Design\""
control_wait 10 find id=design.panel -- showing=true state.tab=0 "state.swatch_Playhead~," >/dev/null \
    || fail "Change Design opened no Design modal on its THEMES tab with a Playhead swatch"
echo "Design: the Playhead swatch at $(panel_state swatch_Playhead) shows $(state_colour)"

# 1. The swatch loads the colour editor (the panel may grow: the swatch is placed again from the state)
press_control swatch_Playhead
control_wait 5 find id=design.panel -- showing=true state.edit_slot=7 "state.hue_track~," "state.eyedropper~," \
    >/dev/null || fail "the Playhead swatch loaded no colour editor (edit slot $(panel_state edit_slot))"
echo "colour editor: H track $(panel_state hue_track), eyedropper $(panel_state eyedropper)"

# 2. The middle of the H track: hue 0.5, the amber turns cyan
press_control hue_track
waits 5 colour_is_cyan || fail "the H track left the Playhead colour $(state_colour), swatch $(swatch_pixel)"
echo "the hue change made the playhead $(state_colour), the swatch $(swatch_pixel)"

# 3. The eyedropper button, then a press on the idle NOTES tab near its top: its 0x0B0E17 becomes the playhead colour
press_control eyedropper
control_wait 5 find id=design.eyedropper -- showing=true >/dev/null || fail "the eyedropper button showed no eyedropper"
read -r x y <<<"$(panel_point tab_1 0.5 0)"
hit=$(control press id=design.panel x="$x" y=$((y + 2)))
grep -q '"hit": "design.eyedropper"' <<<"$hit" || fail "the press on the tab did not reach the eyedropper: $hit"
control_wait 5 find id=design.eyedropper -- "showing!=true" >/dev/null || fail "the eyedropper stayed after its press"
waits 5 colour_is_picked || fail "the eyedropper did not take the tab colour (playhead $(state_colour), swatch $(swatch_pixel))"
echo "the eyedropper made the playhead $(state_colour), the swatch $(swatch_pixel)"

control key key=Escape >/dev/null
control_wait 3 find id=design.panel -- "showing!=true" >/dev/null \
    || { control key key=Escape >/dev/null; control_wait 3 find id=design.panel -- "showing!=true" >/dev/null; } \
    || fail "Escape left the Design modal open"
control_quit || fail "the window did not quit cleanly"

theme_file=$(find "$home" -name current-theme.xml | head -n 1)
[ -n "$theme_file" ] || fail "no current-theme.xml was written"
playhead=$(grep -o "customPlayhead=\"[0-9a-fA-F]*\"" "$theme_file")
echo "saved: $playhead"
echo "$playhead" | grep -qi "0b0e17" || fail "current-theme.xml keeps $playhead, not the picked 0B0E17"
echo "PASS"
JOURNEY
