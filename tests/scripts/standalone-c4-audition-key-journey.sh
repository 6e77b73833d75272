#!/usr/bin/env bash
# The Stamp tool's audition key capture in the Standalone under a virtual X server with openbox, driven with xdotool:
# with the Stamp tool (S) a click on the side panel's key chip waits for a key (the window report's roll_stamp_key
# line says "capturing=1"); Return is refused with the toast "Pick another key" (the report's roll_toast line) and
# "stampAuditionKey" in the saved settings stays as it was; Escape ends the capture with the old key kept. The chip
# again and K make K the audition key in the saved settings; a refused Ctrl+Z and Escape keep K, and the Reset chip
# empties it again (the default).
# Usage: standalone-c4-audition-key-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 180 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false, \"stampPanelCollapsed\": false, \"stampAuditionKey\": \"\"}"

launch_window "$home/standalone.log"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    xdotool mousemove --window "$w" $((x + rw / 2)) $((y + rh / 2)) sleep 0.4 click 1 sleep 0.5
}
key_line() { grep "^roll_stamp_key " <<<"$1"; }
toast_line() { grep "^roll_toast " <<<"$1"; }
stored_key() { json stampAuditionKey; }
stored_key_is() { [ "$(stored_key | tr "[:upper:]" "[:lower:]")" = "$1" ]; }

# 1. S picks the Stamp tool; the panel shows the key chip, not capturing
xdotool mousemove --window "$w" $((width / 3)) $((height / 2)) sleep 0.3
xdotool key --delay 200 s
sleep 0.6
report=$(window_report)
chip=$(key_line "$report")
echo "$chip"
[[ "$chip" == "roll_stamp_key capturing=0 "* ]] || fail "the Stamp tool's panel shows no audition key chip"
chip_area=$(area "$chip" chip)

# 2. The chip waits for a key; Return is refused with its toast and the stored key stays empty
click_on "$chip_area" || fail "the key chip has no rectangle"
xdotool key Return
sleep 0.5
report=$(window_report)
echo "$(key_line "$report")"
echo "$(toast_line "$report")"
[[ "$(key_line "$report")" == "roll_stamp_key capturing=1 "* ]] || fail "the refused key ended the capture"
[[ "$(toast_line "$report")" == *" Pick another key" ]] || fail "Return was not refused with \"Pick another key\""
[ -z "$(stored_key)" ] || fail "the refused key changed stampAuditionKey to $(stored_key)"

# 3. Escape ends the capture and keeps the old key
xdotool key Escape
sleep 0.5
report=$(window_report)
echo "$(key_line "$report")"
[[ "$(key_line "$report")" == "roll_stamp_key capturing=0 "* ]] || fail "Escape did not end the capture"
[ -z "$(stored_key)" ] || fail "Escape changed stampAuditionKey to $(stored_key)"

# 4. The chip again and K: K is the audition key
click_on "$chip_area" || fail "the key chip has no rectangle"
xdotool key k
waits 5 stored_key_is k || fail "K was not stored as the audition key: $(stored_key)"
echo "stampAuditionKey is $(stored_key)"
report=$(window_report)
chip=$(key_line "$report")
echo "$chip"
[[ "$chip" == "roll_stamp_key capturing=0 "* ]] || fail "the accepted key did not end the capture"

# 5. A refused key (Ctrl+Z) and Escape keep K (the chip is narrower now, with Reset beside it)
click_on "$(area "$chip" chip)" || fail "the key chip has no rectangle"
xdotool key ctrl+z
sleep 0.5
xdotool key Escape
sleep 0.5
report=$(window_report)
echo "$(key_line "$report")"
echo "$(toast_line "$report")"
[[ "$(key_line "$report")" == "roll_stamp_key capturing=0 "* ]] || fail "Escape did not end the second capture"
[[ "$(toast_line "$report")" == *" Pick another key" ]] || fail "Ctrl+Z was not refused with \"Pick another key\""
stored_key_is k || fail "a refused key and Escape did not keep K: $(stored_key)"
chip=$(key_line "$report")

# 6. Reset empties the stored key again
click_on "$(area "$chip" reset)" || fail "the panel shows no Reset chip beside a chosen key"
waits 5 test -z "$(stored_key)" || fail "Reset left stampAuditionKey at $(stored_key)"
echo "Reset emptied stampAuditionKey"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
[ -z "$(stored_key)" ] || fail "the saved settings hold the audition key $(stored_key) after Reset"
echo "PASS"
JOURNEY
