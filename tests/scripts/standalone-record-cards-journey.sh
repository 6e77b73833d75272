#!/usr/bin/env bash
# The REC ARMED pill and its two cards in the Standalone under a virtual X server with openbox, driven through its
# test control channel: the header's Record arms recording and the pill shows at the roll's top right; a left press on
# it opens the record-arm card below it, a right press the "Recording" card. There "+" of "Record timing offset" is
# pressed twice and the COUNT-IN row once: settings.json then holds "recordOffsetMs" 10 and "recordCountIn" false.
# The window report's roll_record line gives whether recording is armed, the pill's place and whether the record-arm
# card is open, its roll_panel_area lines the Recording card's controls.
# Usage: standalone-record-cards-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

park() { control hover id=status_bar >/dev/null; }
record() { window_report | grep "^roll_record "; }
# A press on the roll at the middle of the report's area on the line beginning with $1, once the report shows it
press_area() {
    local x y
    report_has "^$1 at " || fail "the window report places no \"$1\": $(window_report | grep "^roll_panel_area\|^roll_record" | paste -s -d "|")"
    read -r x y <<<"$(report_middle "$1")"
    control_press_in_window roll "$x" "$y" "${@:2}" || fail "the roll took no press on \"$1\""
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"recordCountIn\": true}"
control_launch "$home/standalone.log"
park

# The header's Record arms recording; the pill then shows at the roll's top right
control_press header.record || fail "the header's Record took no press"
park
report_has "^roll_record armed=1 .* pill at " || fail "no REC ARMED pill after Record armed: $(record)"
read -r pill_x pill_y pill_w _ <<<"$(record | sed -n "s/.* pill at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")"
read -r roll_x _ roll_w _ <<<"$(control_field in_window find id=roll | tr -d "[],")"
echo "the pill shows at $pill_x, $pill_y (${pill_w} wide), the roll at $roll_x (${roll_w} wide)"
right=$((roll_x + roll_w))
[ $((pill_x + pill_w)) -le "$right" ] && [ "$pill_x" -ge $((right - 52 - 240 - pill_w)) ] || fail "the pill is not at the roll's top right"

# The middle "x y" of the pill as the report places it
pill_middle() {
    window_report | python3 -c "import re, sys
m = re.search(r'^roll_record .* pill at (-?\d+),(-?\d+) (\d+)x(\d+)', sys.stdin.read(), re.M)
m or sys.exit(1); x, y, w, h = map(int, m.groups()); print(x + w // 2, y + h // 2)"
}

# A left press opens the record-arm card below the pill
read -r px py <<<"$(pill_middle)"
control_press_in_window roll "$px" "$py" || fail "the pill took no press"
report_has "^roll_record .* arm_card=1" || fail "a left press on the pill opened no card below it: $(record)"
echo "the record-arm card opened"

# A right press opens "Recording": "+" of the offset twice, then the COUNT-IN row; Escape closes it
read -r px py <<<"$(pill_middle)"
control_press_in_window roll "$px" "$py" button=right || fail "the pill took no right press"
press_area "roll_panel_area recording offset_plus"
press_area "roll_panel_area recording offset_plus"
press_area "roll_panel_area recording count_in"
offset_saved() { [ "$(json recordOffsetMs)" = "10" ] && [ "$(json recordCountIn)" = "False" ]; }
waits 5 offset_saved
control key key=Escape >/dev/null

offset=$(json recordOffsetMs)
countin=$(json recordCountIn)
echo "saved recordOffsetMs $offset, recordCountIn $countin"
[ "$offset" = "10" ] || fail "the offset's + pressed twice did not save 10 ms (saved $offset)"
[ "$countin" = "False" ] || fail "the COUNT-IN row did not switch the count-in off (saved $countin)"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
JOURNEY
