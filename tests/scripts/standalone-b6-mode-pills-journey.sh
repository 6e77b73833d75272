#!/usr/bin/env bash
# The mode pills under the roll in the Standalone, under a virtual X server (openbox), driven through its test control
# channel; where the pills and the note area lie and what is open come from the window report's roll_mode_pill,
# roll_view, roll_tuning_snap and roll_scale_dialog lines (the UI scale at 100 %):
# 1. A press on the tuning grid pill (id 7) opens the Tuning Snap panel; a press on the note area away from it closes
#    the panel again.
# 2. A press on the key and scale pill (id 3) opens the key and scale window (the scale highlight dialog).
# Usage: standalone-b6-mode-pills-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# A press in the middle of mode pill $1 as the report places it
press_pill() {
    local x y
    read -r x y <<<"$(report_middle "roll_mode_pill $1")"
    [ -n "${y:-}" ] || fail "the report places no mode pill $1 (report: $(window_report | grep "^roll_mode_pill"))"
    control_press_in_window roll "$x" "$y" || fail "the roll took no press on mode pill $1"
}

control_first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "tutorialSeen": true}'
control_launch "$home/mode-pills.log"
xdotool windowsize --sync "$w" 1400 900
report_has "^peer bounds [0-9-]+,[0-9-]+ 1400x900" || fail "the window did not take 1400 x 900"
report_has "^roll_mode_pill 7 at " || fail "the report places no tuning grid pill"

report=$(window_report)
grep -qx "roll_tuning_snap open=0" <<<"$report" || fail "the Tuning Snap panel is open at launch"
grep -qx "roll_scale_dialog open=0" <<<"$report" || fail "the key and scale window is open at launch"
read -r nx ny <<<"$(sed -n "s/^roll_view .* note_area \([0-9-]*\),\([0-9-]*\) .*/\1 \2/p" <<<"$report")"
[ -n "${ny:-}" ] || fail "the report has no note area"

# 1. The tuning grid pill opens the Tuning Snap panel; a press outside it closes it
press_pill 7
report_has "^roll_tuning_snap open=1$" || fail "the tuning pill did not open the Tuning Snap panel"
echo "the tuning pill opened the Tuning Snap panel"
control_press_in_window roll $((nx + 40)) $((ny + 40)) || fail "the note area took no press"
report_has "^roll_tuning_snap open=0$" || fail "a press outside the Tuning Snap panel left it open"

# 2. The key and scale pill opens the key and scale window
press_pill 3
report_has "^roll_scale_dialog open=1$" || fail "the key and scale pill did not open its window"
echo "the key and scale pill opened the key and scale window"

control_quit || fail "the Standalone did not quit"
echo "PASS"
JOURNEY
