#!/usr/bin/env bash
# The mode pills under the roll in the Standalone, under a virtual X server (openbox), driven with xdotool; where the
# pills lie and what is open come from the window report's roll_mode_pill, roll_tuning_snap and roll_scale_dialog
# lines (the UI scale at 100 %):
# 1. A click on the tuning grid pill (id 7) opens the Tuning Snap panel; a click on the note area away from it closes
#    the panel again.
# 2. A click on the key and scale pill (id 3) opens the key and scale window (the scale highlight dialog).
# Usage: standalone-b6-mode-pills-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 200 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }

# A click in the middle of mode pill $1 as the report ($2) places it
click_pill() {
    local px py pw ph
    read -r px py pw ph <<<"$(area "$(grep "^roll_mode_pill $1 " <<<"$2")" at)"
    [ -n "${ph:-}" ] || fail "the report places no mode pill $1 (report: $(grep "^roll_mode_pill" <<<"$2"))"
    xdotool mousemove --window "$w" $((px + pw / 2)) $((py + ph / 2)) sleep 0.4 click 1 sleep 0.8
}

first_launch
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showQuickStartOnOpen": false, "tutorialSeen": true}'
launch_window "$home/mode-pills.log"
xdotool windowsize --sync "$w" 1400 900
sleep 1
probe_roll_at 700 450 || fail "the note area was not found"

report=$(window_report)
grep -qx "roll_tuning_snap open=0" <<<"$report" || fail "the Tuning Snap panel is open at launch"
grep -qx "roll_scale_dialog open=0" <<<"$report" || fail "the key and scale window is open at launch"

# 1. The tuning grid pill opens the Tuning Snap panel; a press outside it closes it
click_pill 7 "$report"
report=$(window_report)
grep -qx "roll_tuning_snap open=1" <<<"$report" || fail "the tuning pill did not open the Tuning Snap panel"
echo "the tuning pill opened the Tuning Snap panel"
xdotool mousemove --window "$w" $((ox + gx + 40)) $((oy + gy + 40)) sleep 0.4 click 1 sleep 0.8
report=$(window_report)
grep -qx "roll_tuning_snap open=0" <<<"$report" || fail "a press outside the Tuning Snap panel left it open"

# 2. The key and scale pill opens the key and scale window
click_pill 3 "$report"
report=$(window_report)
grep -qx "roll_scale_dialog open=1" <<<"$report" || fail "the key and scale pill did not open its window"
echo "the key and scale pill opened the key and scale window"

quit "$w" || fail "the Standalone did not quit"
echo "PASS"
JOURNEY
