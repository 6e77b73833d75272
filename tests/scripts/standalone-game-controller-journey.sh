#!/usr/bin/env bash
# The "Game Controller" switch in the Standalone under a virtual X server with openbox, driven through its test
# control channel, on a machine with no game controller:
# 1. A launch with the switch off polls nothing: the window report's roll_gamepad line says running=0, no message.
# 2. Settings > "User Preferences..." on its INPUT tab shows the row (its rectangle from the report's roll_prefs_row
#    line, the page wheeled down until it shows); a press turns the setting on and starts nothing: the report says
#    running=0 connected=0 crosshair=0 and "Game controller: no controller connected - nothing started", and
#    settings.json holds gamepadEnabled true.
# 3. Quit and launch again with the setting on: the window starts nothing either and says the same.
# Usage: standalone-game-controller-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

park() { control hover id=status_bar >/dev/null; }
nothing_started="Game controller: no controller connected - nothing started"

# Settings (the header's gear) > its first item, "User Preferences..."
open_preferences() {
    control_press header.settings || fail "the gear took no press"
    control_menu_nth 1 || fail "the gear opened no menu"
    park
}

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
gamepad_line() { grep "^roll_gamepad " <<<"$1"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false, \"prefsTab2\": 1, \"gamepadEnabled\": false}"

# 1. Off: nothing polls
control_launch "$home/standalone.log"
report_has "^roll_gamepad " || fail "the report has no roll_gamepad line"
line=$(gamepad_line "$(window_report)")
echo "switch off: $line"
[ "$line" = "roll_gamepad running=0 connected=0 crosshair=0 message -" ] || fail "with the switch off: '$line'"

# 2. The row on the INPUT page, wheeled into view over the page
open_preferences
row=
for attempt in $(seq 1 8); do
    control_wait 2 report -- "text=~^roll_prefs_row gamepadEnabled " >/dev/null
    report=$(window_report)
    row=$(grep "^roll_prefs_row gamepadEnabled " <<<"$report")
    [ -n "$row" ] && break
    control wheel id=roll steps=-3 >/dev/null
done
[ -n "$row" ] || fail "User Preferences shows no Game Controller row (last report: $(grep "^roll_" <<<"$report" | head -n 3))"
echo "the row: $row"
read -r rx ry rw rh <<<"$(area "$row" at)"
control_press_in_window editor $((rx + rw / 2)) $((ry + rh / 2)) || fail "the row took no press"
saved() { [ "$(json gamepadEnabled)" = "True" ]; }
waits 5 saved || fail "the press left gamepadEnabled at $(json gamepadEnabled)"
report_has "^roll_gamepad .* message $nothing_started"
line=$(gamepad_line "$(window_report)")
echo "switched on: $line"
[ "$line" = "roll_gamepad running=0 connected=0 crosshair=0 message $nothing_started" ] \
    || fail "the switch did not say it started nothing: '$line'"
control key key=Escape >/dev/null
control_quit || fail "the window did not quit cleanly"
saved || fail "settings.json lost gamepadEnabled on quit"

# 3. A launch with the setting on starts nothing and says so
control_launch "$home/standalone.log"
report_has "^roll_gamepad .* message $nothing_started"
line=$(gamepad_line "$(window_report)")
echo "launched with the switch on: $line"
[ "$line" = "roll_gamepad running=0 connected=0 crosshair=0 message $nothing_started" ] \
    || fail "a launch with the switch on: '$line'"
control_quit || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
