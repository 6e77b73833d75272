#!/usr/bin/env bash
# The MOD MATRIX of the MIDI trigger window in the Standalone under a virtual X server: TRIGGER and its settings
# button open the window, its MOD MATRIX header opens the section, "+ ADD ROUTE" adds Velocity -> None with the range
# -12..12, the target menu's Pressure sets 0..127, the switch's OVR half replaces, and a shift-click at 30 % of the
# anchor slider of a second route snaps its anchor to 0.5. Driven through its test control channel: each press goes
# where the window report places the control, and waits on the report telling the step; the state saved on quit
# holds both routes.
# Usage: standalone-trigger-routes-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
# The rectangle after a name ($2) in a report line ($1): "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# A press in an area ($1) of the main window (the report's units: its pixels at 100 %) at a fraction ($2 percent, 50
# by default) of its width through the channel, the rest the press's own NAME=VALUE...
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    control_press_in_window editor $((x + rw * ${2:-50} / 100)) $((y + rh / 2)) "${@:3}"
}
# The report once it holds a line matching the regular expression $1, into report
report_until() { report_has "$1"; report=$(window_report); }
line() { grep "^$2" <<<"$1"; }
route_line() { grep "^trigger_route $2 " <<<"$1"; }
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }

json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false}"
control_launch "$home/trigger-routes.log"

report_until "^trigger_strip "
strip=$(line "$report" "trigger_strip ")
click_on "$(area "$strip" trigger)" || fail "no TRIGGER button: $strip"
report_until "^trigger_strip .* settings [0-9-]+,[0-9-]+ [1-9]"
click_on "$(area "$(line "$report" "trigger_strip ")" settings)" || fail "no trigger settings button"
report_until "^trigger_window .*open=1"
win=$(line "$report" "trigger_window ")
[ "$(field "$win" open)" = 1 ] || fail "the trigger window did not open: $win"
[ "$(field "$(line "$report" "trigger_matrix ")" open)" = 0 ] || fail "the MOD MATRIX starts open: $(line "$report" "trigger_matrix ")"

# The MOD MATRIX header opens the section with its "+ ADD ROUTE"
click_on "$(area "$win" mod)" 30 || fail "no MOD MATRIX header: $win"
report_until "^trigger_matrix .*open=1"
matrix=$(line "$report" "trigger_matrix ")
echo "matrix: $matrix"
[ "$(field "$matrix" open)" = 1 ] || fail "the header did not open the MOD MATRIX: $matrix"

click_on "$(area "$matrix" addroute)" || fail "no + ADD ROUTE: $matrix"
report_until "^trigger_route 0 "
route=$(route_line "$report" 0)
echo "new route: $route"
[ "$(field "$route" src)" = 6 ] && [ "$(field "$route" tgt)" = 0 ] && [ "$(field "$route" min)" = "-12.0" ] \
    && [ "$(field "$route" max)" = "12.0" ] || fail "the new route is not Velocity -> None over -12..12: $route"

# The target menu: None, Pitch, Pressure, ...
click_on "$(area "$route" target)" || fail "no target button: $route"
control_menu "Pressure" || fail "the target menu did not open with Pressure"
report_until "^trigger_route 0 .*tgt=2 "
route=$(route_line "$report" 0)
echo "pressure: $route"
[ "$(field "$route" tgt)" = 2 ] && [ "$(field "$route" min)" = "0.0" ] && [ "$(field "$route" max)" = "127.0" ] \
    || fail "Pressure did not set the range 0..127: $route"

# OVR: the switch's left half
click_on "$(area "$route" mode)" 25 || fail "no OVR/ADD switch: $route"
report_until "^trigger_route 0 .*ovr=1"
route=$(route_line "$report" 0)
[ "$(field "$route" ovr)" = 1 ] || fail "OVR did not switch: $route"

# A second route; Shift and a click at 30 % of its anchor slider snaps to the middle
matrix=$(line "$report" "trigger_matrix ")
click_on "$(area "$matrix" addroute)" || fail "no + ADD ROUTE for the second route"
report_until "^trigger_route 1 "
second=$(route_line "$report" 1)
[ -n "$second" ] || fail "no second route: $report"
click_on "$(area "$second" anchorcell)" 80 || fail "no anchor slider: $second"
report_until "^trigger_route 1 .*anchor=0\\.80"
second=$(route_line "$report" 1)
[ "$(field "$second" anchor)" = "0.80" ] || fail "a plain click at 80 % did not set 0.8: $second"
click_on "$(area "$second" anchorcell)" 30 modifiers=shift || fail "no anchor slider: $second"
report_until "^trigger_route 1 .*anchor=0\\.50"
second=$(route_line "$report" 1)
echo "anchor: $second"
[ "$(field "$second" anchor)" = "0.50" ] || fail "the shift-click at 30 % did not snap the anchor to 0.5: $second"

control_quit || fail "the Standalone did not quit cleanly"
saved=$(python3 "$scripts/standalone-state.py" attrs "$settings" triggerModRoute0Src triggerModRoute0Tgt \
    triggerModRoute0Ovr triggerModRoute0OutMax triggerModRoute1Anchor | tr '\n' ' ')
echo "saved: $saved"
read -r src tgt ovr outMax anchor <<<"$saved"
[ "$src" = 6 ] && [ "$tgt" = 2 ] && [ "$ovr" = 1 ] && [ "${outMax%.*}" = 127 ] && [ "${anchor:0:3}" = 0.5 ] \
    || fail "the saved state does not hold the routes: $saved"
echo "PASS"
JOURNEY
