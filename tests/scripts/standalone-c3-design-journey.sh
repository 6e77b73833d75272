#!/usr/bin/env bash
# The Design modal's colour slots and eyedropper in the Standalone under a virtual X server with openbox, driven
# through its test control channel: Settings > "Change Design" opens "Design" on its THEMES tab; the "Playhead" swatch
# of CUSTOM COLORS (shown in the playhead amber once the wheel has scrolled the content to its end) loads the colour
# editor, a press in the middle of its H track turns the playhead colour to the opposite hue (the swatch turns cyan),
# and the eyedropper button followed by a press on an idle tab (filled 0x0B0E17) takes that colour for the playhead.
# Escape closes the modal and the program quits: current-theme.xml keeps the Custom theme with customPlayhead 0B0E17.
# The Design panel ("design.panel") keeps in its state the rectangles it painted (the swatches, tabs, H track and
# eyedropper) and the colour each swatch shows.
# Usage: standalone-c3-design-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
park() { control hover id=status_bar >/dev/null; }
panel() { control_field "state.$1" find id=design.panel; }
# True when the Playhead swatch's colour (RRGGBB) passes the Python test $1 on r, g and b
swatch_is() {
    python3 -c "import sys; c = sys.argv[1]; r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4)) if len(c) == 6 else (-1, -1, -1); sys.exit(0 if r >= 0 and ($1) else 1)" "$(panel colour_Playhead)"
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
control_launch "$home/standalone.log"
park

control_press header.settings || fail "the gear took no press"
control_menu "Change Design" || fail "the gear's menu has no \"Change Design\""
control_wait 10 find id=design.panel -- showing=true "state.tab_0~," >/dev/null || fail "Change Design opened no Design modal"

# The content scrolled to its end: the wheel over the panel's middle
read -r pw ph <<<"$(control_field size find id=design.panel | tr -d "[]," )"
control wheel id=design.panel x=$((pw / 2)) y=$((ph / 2)) steps=-8 >/dev/null || fail "the Design panel took no wheel"
park
control_wait 5 find id=design.panel -- "state.swatch_Playhead~," >/dev/null || fail "no Playhead swatch in CUSTOM COLORS"
swatch_is "r > b + 80 and g > b + 40" || fail "the Playhead swatch is not amber: $(panel colour_Playhead)"
echo "Playhead swatch at $(panel swatch_Playhead): $(panel colour_Playhead)"

# 1. The swatch loads the colour editor
control press id=design.panel at=swatch_Playhead | grep -q '"pressed": true' || fail "the Playhead swatch took no press"
park
control_wait 5 find id=design.panel -- "state.edit_slot!=-1" "state.hue_track~," "state.eyedropper~," >/dev/null \
    || fail "the Playhead swatch loaded no colour editor"
echo "the colour editor edits slot $(panel edit_slot)"

# 2. The middle of the H track: hue 0.5, the amber turns cyan
control press id=design.panel at=hue_track | grep -q '"pressed": true' || fail "the H track took no press"
park
cyan() { swatch_is "g > r + 80 and b > r + 80"; }
waits 3 cyan || fail "the H track left the Playhead swatch $(panel colour_Playhead)"
echo "the hue change made the swatch $(panel colour_Playhead)"

# 3. The eyedropper button, then a press on an idle tab (the NOTES tab, 2 below its top edge): its 0x0B0E17 becomes
# the playhead colour
control press id=design.panel at=eyedropper | grep -q '"pressed": true' || fail "the eyedropper took no press"
read -r tx ty tw _ <<<"$(panel tab_1 | tr -d "[]," )"
control press id=design.panel x="$(python3 -c "print($tx + $tw / 2)")" y="$(python3 -c "print($ty + 2)")" \
    | grep -q '"pressed": true' || fail "the NOTES tab took no press"
park
picked() { swatch_is "r <= 20 and g <= 22 and 16 <= b <= 30"; }
waits 3 picked || fail "the eyedropper did not take the tab colour (swatch $(panel colour_Playhead))"
echo "the eyedropper made the swatch $(panel colour_Playhead)"

control key key=Escape >/dev/null
control_wait 3 find id=design.panel -- "showing!=true" >/dev/null || fail "Escape left the Design modal open"
control_quit || fail "the window did not quit cleanly"

theme_file=$(find "$home" -name current-theme.xml | head -n 1)
[ -n "$theme_file" ] || fail "no current-theme.xml was written"
playhead=$(grep -o "customPlayhead=\"[0-9a-fA-F]*\"" "$theme_file")
echo "saved: $playhead"
echo "$playhead" | grep -qi "0b0e17" || fail "current-theme.xml keeps $playhead, not the picked 0B0E17"
echo "PASS"
JOURNEY
