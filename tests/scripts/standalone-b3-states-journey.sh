#!/usr/bin/env bash
# Named note states in the Standalone under a virtual X server with openbox, driven with xdotool: the STATES corner
# button (above the help button) opens the STATES panel, "+ LOG" saves the one note (F#, MIDI 66) as state A, Ctrl+A
# and Delete empty the roll, "+ LOG" saves that as state B, and a click on row 1 while stopped switches back to A at
# once. Quitting saves both states with A current and the roll showing A's note; a relaunch and quit keeps them.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click): the help button is 24 px square, 8 px in from
# the note area's right edge and 28 px above the drag-out button, the STATES button 28 px above it and 28 px to the
# left (beside the Layers button's place); the panel is 300 px wide, 60 px in from the roll's right edge (the side column and a gap), its bottom 10 px above the note
# area's, 102 px plus 28 px a state row high, "+ LOG" 68 px left of its right edge and 19 px below its top, the rows
# from 74 px below its top.
# Usage: standalone-b3-states-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; }

# The panel's top with $1 state rows (a panel with none keeps one row for its "No states yet" line)
panel_top() {
    local rows=$(( $1 > 1 ? $1 : 1 ))
    local top=$(( gy + gh - 10 - (102 + 28 * rows) ))
    echo $(( oy + (top > gy + 8 ? top : gy + 8) ))
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:66:0:2 || fail "the saved state takes no notes"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1000 650
sleep 1

report=$(probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
states_x=$((ox + gx + gw - 32 - 28 + 12)); states_y=$((oy + base - 52 - 28 + 12))
panel_right=$((ox + rw - 60))
log_x=$((panel_right - 68))
row_x=$((panel_right - 300 + 156))
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh; STATES button at $states_x,$states_y"

# The STATES button opens the panel: a probe on "+ LOG" names the panel's layer
click_at "$states_x" "$states_y"
log_y=$(( $(panel_top 0) + 19 ))
report=$(probe_at "$log_x" "$log_y") || fail "the paint probe at the panel wrote no report"
tr -d "\r" <"$report" | grep -q "^      \* states panel: " \
    || fail "the STATES button opened no panel at $log_x,$log_y: $(tr -d "\r" <"$report" | grep "^      \* " | tail -n 5)"
echo "the STATES button opened the panel; + LOG is at $log_x,$log_y"

# + LOG saves A; the roll emptied with Ctrl+A and Delete (the pointer on the canvas) is logged as B
click_at "$log_x" "$log_y"
xdotool mousemove --window "$w" $((ox + gx + 120)) $((oy + gy + 120)) sleep 0.3
xdotool key --delay 250 ctrl+a Delete
sleep 0.4
log_y=$(( $(panel_top 1) + 19 ))
click_at "$log_x" "$log_y"

# A click on row 1 while stopped switches to A at once
row_y=$(( $(panel_top 2) + 74 + 14 ))
click_at "$row_x" "$row_y"
sleep 0.5
quit "$w" || fail "the window did not quit cleanly"

saved=$(state states "$settings")
echo "saved states:"; echo "$saved"
[ "$(echo "$saved" | sed -n 1p)" = "current A" ] || fail "the saved state has not A current"
[ "$(echo "$saved" | sed -n 2p)" = "A 1 66" ] || fail "state A does not hold the one note 66"
[ "$(echo "$saved" | sed -n 3p)" = "B 0 -" ] || fail "state B does not hold the emptied roll"
[ "$(state notes "$settings" | awk "{ print \$2 }" | xargs)" = "66" ] || fail "the roll does not show A's note: $(state notes "$settings")"
echo "A and B were saved, A current with its note on the roll"

# Reopened and saved again: both states survive
launch_window "$home/standalone.log"
sleep 1
quit "$w" || fail "the reopened window did not quit cleanly"
again=$(state states "$settings")
[ "$again" = "$saved" ] || fail "the reopened Scrivet saved other states: $again"
echo "the reopened Scrivet keeps both states"
echo "PASS"
JOURNEY
