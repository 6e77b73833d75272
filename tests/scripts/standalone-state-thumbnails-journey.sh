#!/usr/bin/env bash
# The STATES panel's note miniatures in the Standalone under a virtual X server with openbox, driven with xdotool:
# the roll's two notes (MIDI 66 and 70) are logged as state A with "+ LOG"; Ctrl+A and Delete empty the roll, a
# Pencil click draws one note and "+ LOG" logs that as state B. The window report's roll_state_row lines give each
# row's miniature: A's holds its notes in the light grey of a state not being edited, B's (the one being edited) in
# the accent green, each on the miniature's dark ground, and the two differ. Quitting saves both states with notes.
# Where the roll and the panel lie comes from a paint probe, as in standalone-b3-states-journey.sh.
# Usage: standalone-state-thumbnails-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 120 <<'JOURNEY'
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
state put "$settings" 1:66:0:2 2:70:4:2 || fail "the saved state takes no notes"
launch_window "$home/standalone.log"
file_button_x=256; file_button_y=23
xdotool windowsize --sync "$w" 1000 650
width=1000; height=650
sleep 1

probe_roll_at 500 330 || fail "no roll geometry"
base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
states_x=$((ox + gx + gw - 32 - 28 + 12)); states_y=$((oy + base - 52 - 28 + 12))
panel_right=$((ox + rw - 60))
log_x=$((panel_right - 68))

# The STATES button opens the panel; + LOG logs the two notes as A
click_at "$states_x" "$states_y"
click_at "$log_x" $(( $(panel_top 0) + 19 ))

# The roll emptied and one note drawn with the Pencil, logged as B
xdotool mousemove --window "$w" $((ox + gx + 120)) $((oy + gy + 120)) sleep 0.3
xdotool key --delay 250 ctrl+a Delete
sleep 0.4
click_at $((ox + gx + gw / 5)) $((oy + gy + gh / 2))
xdotool mousemove --window "$w" $((ox + gx + 10)) $((oy + gy + 10)) sleep 0.4
click_at "$log_x" $(( $(panel_top 1) + 19 ))
xdotool mousemove --window "$w" $((ox + gx + 10)) $((oy + gy + 10)) sleep 0.6

rows=$(window_report | grep "^roll_state_row ")
echo "$rows"
[ "$(wc -l <<<"$rows")" -eq 2 ] || fail "the panel does not show two state rows"
thumb() { sed -n "$1p" <<<"$rows" | sed -n "s/.* thumbnail \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p"; }
read -r ax ay aw ah <<<"$(thumb 1)"
read -r bx by bw bh <<<"$(thumb 2)"
[ -n "${ah:-}" ] && [ -n "${bh:-}" ] || fail "the report gives no miniature rectangles"
[ "$aw" -ge 40 ] && [ "$ah" -ge 12 ] || fail "A's miniature is only ${aw}x$ah"

# Inside each miniature (1 px in from its rounded corners): the notes stand out from the dark ground
inside() { echo $(($1 + 1)) $(($2 + 1)) $(($3 - 2)) $(($4 - 2)); }
grey=$(picture nearcount $(inside $ax $ay $aw $ah) CBD5E1)
green=$(picture greencount $(inside $bx $by $bw $bh))
ground_a=$(picture exactmiddle $(inside $ax $ay $aw $ah) 0D1117 | cut -d" " -f1)
echo "A's miniature: $grey light grey pixels on ${ground_a:-0} of dark ground; B's (being edited): $green accent pixels"
[ "$grey" -ge 20 ] || fail "A's miniature shows no notes ($grey light grey pixels)"
[ "$green" -ge 10 ] || fail "B's miniature shows no notes ($green accent pixels)"
[ "${ground_a:-0}" -ge 100 ] || fail "A's miniature has no dark ground"
[ "$(picture region $(inside $ax $ay $aw $ah))" != "$(picture region $(inside $bx $by $bw $bh))" ] \
    || fail "the two miniatures look the same"

quit "$w" || fail "the window did not quit cleanly"
saved=$(state states "$settings")
echo "saved states:"; echo "$saved"
[ "$(echo "$saved" | sed -n 2p | cut -d" " -f1-2)" = "A 2" ] || fail "state A does not hold the two notes"
[ "$(echo "$saved" | sed -n 3p | cut -d" " -f1-2)" = "B 1" ] || fail "state B does not hold the drawn note"
echo "PASS"
JOURNEY
