#!/usr/bin/env bash
# The header's transport and view buttons in the Standalone under a virtual X server with openbox, pressed through
# its test control channel, in one launch: Record arms (the window report's roll_record), Loop turns the pattern's
# loop on (the ruler's loop_on; the Scrivet saved on quit holds the loop on), Follow turns following on (the state's
# uiFollow) and its right-click "Follow moves" menu unticks "Roll" (settings.json then keeps "followScope" 2, the
# timeline only), and the Settings menu shows its 8 items, of which the last, "Fullscreen  (F11)", fills the screen.
# Usage: standalone-a2-header-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"followScope\": 0}"
use_control
control_launch "$home/standalone.log"

# 1. Record: not armed at the start; a press arms it
control_text report | grep -q "^roll_record armed=0 " || fail "Record is armed before the press"
control_press header.record || fail "Record took no press"
control_wait 5 report -- "text~roll_record armed=1 " >/dev/null || fail "a press on Record did not arm it"
echo "Record is armed"

# 2. Loop: a press turns the pattern loop on
control_text report | grep -q "^roll_ruler .* loop_on=0" || fail "the loop is on before the press"
control_press header.loop || fail "Loop took no press"
control_wait 5 report -- "text~ loop_on=1" >/dev/null || fail "a press on Loop left the loop off"
echo "Loop is on"

# 3. Follow: a press turns following on; its right-click menu opens with "Follow moves", and its first item unticks
# "Roll"
control_wait 5 state -- "text~uiFollow=\"0\"" >/dev/null || fail "Follow is on before the press"
control_press header.follow || fail "Follow took no press"
control_wait 5 state -- "text~uiFollow=\"1\"" >/dev/null || fail "a press on Follow left following off"
echo "Follow is on"
control_press header.follow button=right || fail "Follow took no right press"
control_wait 5 find text="Follow moves" item=true -- showing=true >/dev/null || fail "a right press on Follow opened no Follow moves menu"
control_menu "Roll" || fail "the Follow menu shows no Roll item"
scope_is_timeline() { [ "$(json followScope)" = "2" ]; }
waits 5 scope_is_timeline || fail "unticking Roll left followScope at $(json followScope)"
echo "Follow moves the timeline only"

# 4. Settings: the gear opens the menu with its 8 items; its last item is Fullscreen
control_press header.settings || fail "the gear took no press"
control_wait 5 find text="Fullscreen  (F11)" item=true -- showing=true >/dev/null || fail "the gear opened no menu with Fullscreen"
items=$(control list all=true | python3 -c "import json, sys
print(sum(1 for c in json.load(sys.stdin)[\"components\"] if c.get(\"menu_item\")))")
[ "$items" -eq 8 ] || fail "the Settings menu shows $items items, not 8"
echo "the Settings menu shows its 8 items"
control_menu "Fullscreen  (F11)" || fail "Fullscreen took no press"
# The full-screen window is a new one (the title bar switches off), at least as wide as the screen
geometry=
full_screen() {
    local window
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || return 1
    geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n "s/.*Geometry: //p")
    [ -n "$geometry" ] && [ "${geometry%x*}" -ge 1920 ]
}
waits 5 full_screen || fail "Fullscreen from the Settings menu left the window at $geometry"
echo "the Settings menu filled the screen ($geometry)"

control_quit || fail "the window did not quit cleanly"
loops=$(python3 "$scripts/standalone-state.py" loops "$settings")
echo "saved loops: $loops"
grep -q "^[0-9]* 0 " <<<"$loops" || fail "the saved Scrivet has no pattern loop on"
[ "$(json followScope)" = "2" ] || fail "settings.json lost followScope"
echo "PASS"
JOURNEY
