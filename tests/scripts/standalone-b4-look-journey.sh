#!/usr/bin/env bash
# The Design modal's look settings in the Standalone under a virtual X server with openbox, driven through its test
# control channel: Settings > "Change Design" opens "Design" over the roll; on its NOTES tab a press far right on
# "Curve Thickness" makes the curves thicker, and on the MORE tab the "Star" cell of the PLAYHEAD section's shapes
# becomes the playhead's picture. Escape closes the modal and the program quits: settings.json holds the thickness
# (written on the slider's release) and "head.svg" as the picture, whose file in the Playhead folder holds the star. A
# second launch keeps both, and its Design modal's picture box shows the star restored from the Playhead folder (the
# playhead's amber).
# The Design panel ("design.panel") keeps in its state the rectangles it painted (the tabs, the Curve Thickness slider,
# the shape cells, the picture box, the scrolled viewport and which controls lie inside it) and the tab it shows; the
# picture box's star is read from the window's picture (what is painted is what this proves).
# Usage: standalone-b4-look-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
source "$scripts/standalone-design-panel.sh"
# Settings (the gear) > "Change Design": the Design panel on its THEMES tab
open_design() {
    control_press header.settings || fail "the gear took no press"
    control_menu "Change Design" || fail "the gear's menu has no \"Change Design\""
    control_wait 10 find id=design.panel -- showing=true state.tab=0 "state.tab_1~," >/dev/null \
        || fail "$1"
}
# The tab $1 (by index: 1 NOTES, 2 MORE) pressed, until the panel shows it with its control $2 in view
show_tab() {
    control press id=design.panel at="tab_$1" | grep -q '"pressed": true' || fail "the tab $1 took no press"
    control_wait 5 find id=design.panel -- showing=true "state.tab=$1" "state.$2~," >/dev/null \
        || fail "the press on the tab $1 did not show it with its $2 (tab $(panel_state tab))"
    show_in_view "$2"
}
close_design() {
    control key key=Escape >/dev/null
    control_wait 3 find id=design.panel -- "showing!=true" >/dev/null \
        || { control key key=Escape >/dev/null; control_wait 3 find id=design.panel -- "showing!=true" >/dev/null; } \
        || fail "Escape left the Design modal open"
}
thickness_written() {
    python3 -c "import sys; sys.exit(not abs(float(sys.argv[1]) - 1.6238) < 0.03)" "$(json noteThickness)" 2>/dev/null
}
picture_written() { [ "$(json playheadImageFile)" = "head.svg" ]; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
control_launch "$home/standalone.log"
open_design "Change Design opened no Design modal"

# NOTES: 0.9 along the "Curve Thickness" slider gives 0.02 + 1.98 x 0.81
show_tab 1 curve_thickness
read -r x y <<<"$(panel_point curve_thickness 0.9 0.5)"
control press id=design.panel x="$x" y="$y" | grep -q '"pressed": true' || fail "Curve Thickness took no press"
waits 5 thickness_written || fail "Curve Thickness wrote noteThickness $(json noteThickness), not about 1.62"
thickness=$(json noteThickness)
echo "Curve Thickness wrote noteThickness $thickness"

# MORE: the PLAYHEAD section's shape cells, "Star" the second
show_tab 2 shape_1
control press id=design.panel at=shape_1 | grep -q '"pressed": true' || fail "the Star cell took no press"
waits 5 picture_written || fail "the Star cell left playheadImageFile \"$(json playheadImageFile)\""
head_svg=$(find "$home/.config" -path "*Playhead/head.svg" | head -n 1)
[ -n "$head_svg" ] && grep -q "M12 2l3.09 6.26" "$head_svg" || fail "the Playhead folder holds no star"
echo "the Star cell made $head_svg the playhead picture"

close_design
control_quit || fail "the window did not quit cleanly"

# A second launch keeps both, and the PLAYHEAD section of the Design modal shows the restored star in its picture box
control_launch "$home/standalone2.log"
[ "$(json noteThickness)" = "$thickness" ] || fail "the relaunch changed noteThickness to $(json noteThickness)"
[ "$(json playheadImageFile)" = "head.svg" ] || fail "the relaunch lost the playhead picture"
open_design "Change Design opened no Design modal after the relaunch"
show_tab 2 picture_box
count=0
star_shown() {
    local x y right bottom
    read -r x y <<<"$(panel_point picture_box 0 0 window)"
    read -r right bottom <<<"$(panel_point picture_box 1 1 window)"
    read -r count _ <<<"$(picture ambers "$x" "$y" $((right - x)) $((bottom - y)))"
    [ "${count:-0}" -ge 400 ]
}
waits 5 star_shown || fail "the picture box shows no star after the relaunch (${count:-0} amber pixels)"
echo "the relaunched picture box shows the star: $count amber pixels"
close_design
control_quit || fail "the second window did not quit cleanly"
echo "PASS"
JOURNEY
