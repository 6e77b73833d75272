#!/usr/bin/env bash
# The "Game Controller" switch in the Standalone under a virtual X server with openbox, driven with xdotool, on a
# machine with no game controller:
# 1. A launch with the switch off polls nothing: the window report's roll_gamepad line says running=0, no message.
# 2. Settings > "User Preferences..." on its INPUT tab shows the row (its rectangle from the report's roll_prefs_row
#    line, the page wheeled down until it shows); a click turns the setting on and starts nothing: the report says
#    running=0 connected=0 crosshair=0 and "Game controller: no controller connected - nothing started", and
#    settings.json holds gamepadEnabled true.
# 3. Quit and launch again with the setting on: the window starts nothing either and says the same.
# Usage: standalone-game-controller-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
nothing_started="Game controller: no controller connected - nothing started"
# The File button of the window report at a UI scale of 100 %
file_button_x=256; file_button_y=23

# Settings (the gear, 56 in from the right edge) > its first item, "User Preferences..."
open_preferences() {
    refocus
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    waits 5 popup_menu_shown || fail "the gear opened no menu"
    sleep 0.5
    xdotool key Down sleep 0.2 key Return
    park
}

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
gamepad_line() { grep "^roll_gamepad " <<<"$1"; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false, \"prefsTab2\": 1, \"gamepadEnabled\": false}"

# 1. Off: nothing polls
launch_window "$home/standalone.log"
park
line=$(gamepad_line "$(window_report)")
echo "switch off: $line"
[ "$line" = "roll_gamepad running=0 connected=0 crosshair=0 message -" ] || fail "with the switch off: '$line'"

# 2. The row on the INPUT page, wheeled into view over the page
open_preferences
row=
for attempt in $(seq 1 8); do
    report=$(window_report)
    row=$(grep "^roll_prefs_row gamepadEnabled " <<<"$report")
    [ -n "$row" ] && break
    xdotool mousemove --window "$w" $((width / 2)) $((height / 2)) sleep 0.2 click 5 click 5 click 5 sleep 0.5
done
[ -n "$row" ] || fail "User Preferences shows no Game Controller row (last report: $(grep "^roll_" <<<"$report" | head -n 3))"
echo "the row: $row"
read -r rx ry rw rh <<<"$(area "$row" at)"
xdotool mousemove --window "$w" $((rx + rw / 2)) $((ry + rh / 2)) sleep 0.3 click 1 sleep 0.5
saved() { [ "$(json gamepadEnabled)" = "True" ]; }
waits 5 saved || fail "the click left gamepadEnabled at $(json gamepadEnabled)"
line=$(gamepad_line "$(window_report)")
echo "switched on: $line"
[ "$line" = "roll_gamepad running=0 connected=0 crosshair=0 message $nothing_started" ] \
    || fail "the switch did not say it started nothing: '$line'"
xdotool key Escape
quit "$w" || fail "the window did not quit cleanly"
saved || fail "settings.json lost gamepadEnabled on quit"

# 3. A launch with the setting on starts nothing and says so
launch_window "$home/standalone.log"
park
line=$(gamepad_line "$(window_report)")
echo "launched with the switch on: $line"
[ "$line" = "roll_gamepad running=0 connected=0 crosshair=0 message $nothing_started" ] \
    || fail "a launch with the switch on: '$line'"
quit "$w" || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
