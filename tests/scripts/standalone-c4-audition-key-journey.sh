#!/usr/bin/env bash
# The Stamp tool's audition key capture in the Standalone under a virtual X server with openbox, driven through its
# test control channel: with the Stamp tool (S) a press on the side panel's key chip waits for a key (the window
# report's roll_stamp_key line says "capturing=1"); Return is refused with the toast "Pick another key" (the report's
# roll_toast line) and "stampAuditionKey" in the saved settings stays as it was; Escape ends the capture with the old
# key kept. The chip again and K make K the audition key in the saved settings; a refused Ctrl+Z and Escape keep K,
# and the Reset chip empties it again (the default).
# Usage: standalone-c4-audition-key-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 180 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false, \"stampPanelCollapsed\": false, \"stampAuditionKey\": \"\"}"
control_launch "$home/standalone.log"
roll_view || fail "the window report tells nothing of the roll's view"

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# Presses the middle of a rectangle ("x y w h" in the window's units) through the roll
press_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] && [ "$rw" -gt 0 ] || return 1
    roll_press_at $((x + rw / 2)) $((y + rh / 2))
}
key() { control key key="$1" >/dev/null; }
report=
key_line() { grep "^roll_stamp_key " <<<"$1"; }
toast_line() { grep "^roll_toast " <<<"$1"; }
# True once a report's key chip line starts with $1 (and, given, its toast line ends with $2); the report in report
key_chip_reads() {
    report=$(window_report)
    [[ "$(key_line "$report")" == "$1"* ]] && { [ -z "${2:-}" ] || [[ "$(toast_line "$report")" == *"$2" ]]; }
}
stored_key() { json stampAuditionKey; }
stored_key_is() { [ "$(stored_key | tr "[:upper:]" "[:lower:]")" = "$1" ]; }
stored_key_empty() { [ -z "$(stored_key)" ]; }

# 1. S picks the Stamp tool; the panel shows the key chip, not capturing
control hover id=roll >/dev/null || fail "the roll took no hover"
key s
control_wait 5 state -- 'text~uiTool="5"' >/dev/null || fail "S did not pick the Stamp tool"
waits 5 key_chip_reads "roll_stamp_key capturing=0 " || fail "the Stamp tool's panel shows no audition key chip"
chip=$(key_line "$report")
echo "$chip"
chip_area=$(area "$chip" chip)

# 2. The chip waits for a key; Return is refused with its toast and the stored key stays empty
press_on "$chip_area" || fail "the key chip took no press"
waits 5 key_chip_reads "roll_stamp_key capturing=1 " || fail "the key chip does not wait for a key: $(key_line "$report")"
key Return
waits 5 key_chip_reads "roll_stamp_key capturing=1 " " Pick another key" \
    || fail "Return was not refused with \"Pick another key\" while the capture goes on: $(key_line "$report") $(toast_line "$report")"
echo "$(key_line "$report")"
echo "$(toast_line "$report")"
stored_key_empty || fail "the refused key changed stampAuditionKey to $(stored_key)"

# 3. Escape ends the capture and keeps the old key
key Escape
waits 5 key_chip_reads "roll_stamp_key capturing=0 " || fail "Escape did not end the capture"
echo "$(key_line "$report")"
stored_key_empty || fail "Escape changed stampAuditionKey to $(stored_key)"

# 4. The chip again and K: K is the audition key
press_on "$chip_area" || fail "the key chip took no press"
waits 5 key_chip_reads "roll_stamp_key capturing=1 " || fail "the key chip does not wait for a key: $(key_line "$report")"
key k
waits 5 stored_key_is k || fail "K was not stored as the audition key: $(stored_key)"
echo "stampAuditionKey is $(stored_key)"
waits 5 key_chip_reads "roll_stamp_key capturing=0 " || fail "the accepted key did not end the capture"
chip=$(key_line "$report")
echo "$chip"

# 5. A refused key (Ctrl+Z) and Escape keep K (the chip is narrower now, with Reset beside it)
press_on "$(area "$chip" chip)" || fail "the key chip took no press"
waits 5 key_chip_reads "roll_stamp_key capturing=1 " || fail "the key chip does not wait for a key: $(key_line "$report")"
key ctrl+z
waits 5 key_chip_reads "roll_stamp_key capturing=1 " " Pick another key" \
    || fail "Ctrl+Z was not refused with \"Pick another key\": $(key_line "$report") $(toast_line "$report")"
key Escape
waits 5 key_chip_reads "roll_stamp_key capturing=0 " || fail "Escape did not end the second capture"
echo "$(key_line "$report")"
echo "$(toast_line "$report")"
stored_key_is k || fail "a refused key and Escape did not keep K: $(stored_key)"
chip=$(key_line "$report")

# 6. Reset empties the stored key again
press_on "$(area "$chip" reset)" || fail "the panel shows no Reset chip beside a chosen key"
waits 5 stored_key_empty || fail "Reset left stampAuditionKey at $(stored_key)"
echo "Reset emptied stampAuditionKey"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
stored_key_empty || fail "the saved settings hold the audition key $(stored_key) after Reset"
echo "PASS"
JOURNEY
