#!/usr/bin/env bash
# Named note states in the Standalone under a virtual X server with openbox, driven through its test control channel:
# the STATES corner
# button (above the help button) opens the STATES panel, "+ LOG" saves the one note (F#, MIDI 66) as state A, Ctrl+A
# and Delete empty the roll, "+ LOG" saves that as state B, and a click on row 1 while stopped switches back to A at
# once (the running state reads each step: A logged, the roll empty, B logged, A current with its note back).
# Quitting saves both states with A current and the roll showing A's note; a relaunch and quit keeps them.
# Where the roll lies comes from a paint probe (a Ctrl+Shift+Alt press through the channel): the help button is 24 px square, 8 px in from
# the note area's right edge and 28 px above the drag-out button, the STATES button 28 px above it and 28 px to the
# left (beside the Layers button's place); the panel is 300 px wide, 60 px in from the roll's right edge (the side column and a gap), its bottom 10 px above the note
# area's, 102 px plus 28 px a state row high, "+ LOG" 68 px left of its right edge and 19 px below its top; the window
# report places the state rows (roll_state_row).
# Usage: standalone-b3-states-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# A press at the window's point $1, $2 (its physical pixels, the report's units at 100 %) through the channel
click_at() { control_press_in_window editor "$1" "$2" || fail "the point $1,$2 took no press"; }
# The states of the running Standalone ("current NAME", then "NAME COUNT PITCHES" a state, into live), once their
# lines after the first read $1 (and the first "current $2", when given)
live_states() { control_text state | python3 "$scripts/standalone-state.py" states -; }
states_read() {
    live=$(live_states)
    [ "$(sed 1d <<<"$live")" = "$1" ] && { [ -z "${2:-}" ] || [ "$(sed -n 1p <<<"$live")" = "current $2" ]; }
}
states_become() { waits 5 states_read "$@"; }

# The panel's top with $1 state rows (a panel with none keeps one row for its "No states yet" line)
panel_top() {
    local rows=$(( $1 > 1 ? $1 : 1 ))
    local top=$(( gy + gh - 10 - (102 + 28 * rows) ))
    echo $(( oy + (top > gy + 8 ? top : gy + 8) ))
}

control_first_launch
state set "$settings" editorW=1000 editorH=650 || fail "the window size could not be set"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:66:0:2 || fail "the saved state takes no notes"
control_launch "$home/standalone.log"
notes_are 1 || fail "the roll does not hold the one note: $notes"

report=$(control_probe_at 500 330) || fail "the paint probe wrote no report"
read -r px py rw rh _ gx gy gw gh < <(probe_geometry "$report")
[ -n "${gh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((500 - px)); oy=$((330 - py))
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
states_x=$((ox + gx + gw - 32 - 28 + 12)); states_y=$((oy + base - 52 - 28 + 12))
panel_right=$((ox + rw - 60))
log_x=$((panel_right - 68))
echo "roll at $ox,$oy (${rw}x$rh), grid $gx $gy $gw $gh; STATES button at $states_x,$states_y"

# The STATES button opens the panel: a probe on "+ LOG" names the panel's layer
click_at "$states_x" "$states_y"
log_y=$(( $(panel_top 0) + 19 ))
panel_probed() { report=$(control_probe_at "$log_x" "$log_y") && tr -d "\r" <"$report" | grep -q "^      \* states panel: "; }
waits 5 panel_probed || fail "the STATES button opened no panel at $log_x,$log_y: $(tr -d "\r" <"$report" | grep "^      \* " | tail -n 5)"
echo "the STATES button opened the panel; + LOG is at $log_x,$log_y"

# + LOG saves A; the roll emptied with Ctrl+A and Delete (the pointer on the canvas) is logged as B
click_at "$log_x" "$log_y"
states_become "A 1 66" || fail "+ LOG did not save the note as state A: $live"
# The keys go to the roll: a press on an empty place of the canvas gives it the focus
click_at $((ox + gx + 120)) $((oy + gy + 120))
control key key=ctrl+a >/dev/null
control key key=Delete >/dev/null
notes_are 0 || fail "Ctrl+A and Delete left notes: $notes"
log_y=$(( $(panel_top 1) + 19 ))
click_at "$log_x" "$log_y"
states_become "$(printf "A 1 66\nB 0 -")" || fail "+ LOG did not save the empty roll as state B: $live"

# A press on row 1 (where the report places A's row) while stopped switches to A at once
report_has "^roll_state_row [^ ]+ box [0-9-]+,[0-9-]+ [0-9]+x[0-9]+[\s\S]*^roll_state_row " \
    || fail "the report places no two state rows: $(window_report | grep "^roll_state_row")"
read -r rx ry rw2 rh2 <<<"$(window_report | sed -n "s/^roll_state_row [^ ]* box \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" | head -n 1)"
click_at $((rx + rw2 / 2)) $((ry + rh2 / 2))
states_become "$(printf "A 1 66\nB 0 -")" A || fail "a press on row 1 did not make A current: $live"
notes_are 1 || fail "switching to A did not bring back its note: $notes"
control_quit || fail "the window did not quit cleanly"

saved=$(state states "$settings")
echo "saved states:"; echo "$saved"
[ "$(echo "$saved" | sed -n 1p)" = "current A" ] || fail "the saved state has not A current"
[ "$(echo "$saved" | sed -n 2p)" = "A 1 66" ] || fail "state A does not hold the one note 66"
[ "$(echo "$saved" | sed -n 3p)" = "B 0 -" ] || fail "state B does not hold the emptied roll"
[ "$(state notes "$settings" | awk "{ print \$2 }" | xargs)" = "66" ] || fail "the roll does not show A's note: $(state notes "$settings")"
echo "A and B were saved, A current with its note on the roll"

# Reopened and saved again: both states survive
control_launch "$home/standalone.log"
notes_are 1 || fail "the reopened roll does not hold A's note: $notes"
control_quit || fail "the reopened window did not quit cleanly"
again=$(state states "$settings")
[ "$again" = "$saved" ] || fail "the reopened Scrivet saved other states: $again"
echo "the reopened Scrivet keeps both states"
echo "PASS"
JOURNEY
