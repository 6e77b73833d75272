#!/usr/bin/env bash
# The STATES panel's note miniatures in the Standalone under a virtual X server with openbox, driven through its test
# control channel:
# the roll's two notes (MIDI 66 and 70) are logged as state A with "+ LOG"; Ctrl+A and Delete empty the roll, a
# Pencil click draws one note and "+ LOG" logs that as state B. The window report's roll_state_row lines give each
# row's miniature as it was drawn: A's holds its notes in the light grey of a state not being edited, B's (the one
# being edited) in the accent green, and the two differ (the colour, the pixels its notes cover and a digest of its
# pixels). Quitting saves both states with notes. The STATES button and + LOG lie where the report's
# roll_corner_buttons and roll_states_panel lines put them.
# Usage: standalone-state-thumbnails-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
# The middle of the area after the name $2 on the report line $1
middle_of() {
    sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" \
        | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }'
}
report_line() { window_report | grep "^$1 " | head -n 1; }
press_named() {
    local at
    at=$(middle_of "$(report_line "$1")" "$2")
    [ -n "$at" ] || fail "the report places no $2 on its $1 line: $(report_line "$1")"
    control_press_in_window editor $at || fail "the $2 took no press"
}
park() { control hover id=status_bar x=5 y=2 >/dev/null; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
state put "$settings" 1:66:0:2 2:70:4:2 || fail "the saved state takes no notes"
control_launch "$home/standalone.log"

# The STATES button opens the panel; + LOG logs the two notes as A
control_wait 10 report -- "text=~^roll_corner_buttons states -?\\d+,-?\\d+ [1-9]" >/dev/null \
    || fail "the roll shows no STATES button: $(report_line roll_corner_buttons)"
press_named roll_corner_buttons states
control_wait 10 report -- "text=~^roll_states_panel at .* log -?\\d+,-?\\d+ [1-9]" >/dev/null || fail "STATES opened no panel"
press_named roll_states_panel log
control_wait 10 report -- "text=~^roll_state_row .* note_pixels=[1-9]" >/dev/null || fail "+ LOG logged no state: $(report_line roll_state_row)"

# The roll emptied and one note drawn with the Pencil, logged as B
control hover id=roll x=200 y=200 >/dev/null
control key key=ctrl+a >/dev/null
control key key=Delete >/dev/null
control_wait 10 report -- "text=~^roll_notes count=0\$" >/dev/null || fail "Ctrl+A and Delete left notes: $(report_line roll_notes)"
size=$(control_field size find id=roll)
read -r px py <<<"$(python3 -c "import json, sys; w, h = json.loads(sys.argv[1]); print(w // 5, h // 2)" "$size")"
control press id=roll x="$px" y="$py" | grep -q '"pressed": true' || fail "the roll took no Pencil press"
control_wait 10 report -- "text=~^roll_notes count=1\$" >/dev/null || fail "the Pencil press drew no note: $(report_line roll_notes)"
park
press_named roll_states_panel log
control_wait 10 report -- "text=~(?:^roll_state_row [\\s\\S]*){2}" >/dev/null || true

rows=$(window_report | grep "^roll_state_row ")
echo "$rows"
[ "$(wc -l <<<"$rows")" -eq 2 ] || fail "the panel does not show two state rows"
python3 - "$rows" <<'PY' || fail "the miniatures do not show the two states' notes apart"
import re, sys
rows = []
for line in sys.argv[1].splitlines():
    m = re.search(r"thumbnail (-?\d+),(-?\d+) (\d+)x(\d+) colour=([0-9a-f]{8}) note_pixels=(\d+) digest=([0-9a-f]+)", line)
    assert m, line
    rows.append(dict(w=int(m.group(3)), h=int(m.group(4)), colour=m.group(5), pixels=int(m.group(6)), digest=m.group(7)))
a, b = rows
print("A's miniature: %(w)dx%(h)d, %(pixels)d pixels of notes in %(colour)s" % a)
print("B's miniature (being edited): %(w)dx%(h)d, %(pixels)d pixels of notes in %(colour)s" % b)
assert a["w"] >= 40 and a["h"] >= 12, ("A's miniature is too small", a)
assert a["colour"] == "ffcbd5e1" and a["pixels"] >= 20, ("A's notes in light grey", a)
assert b["colour"] != "ffcbd5e1" and b["pixels"] >= 10, ("B's notes in the accent", b)
assert a["digest"] != b["digest"], ("the two miniatures look the same", a, b)
PY

control_quit || fail "the window did not quit cleanly"
saved=$(state states "$settings")
echo "saved states:"; echo "$saved"
[ "$(echo "$saved" | sed -n 2p | cut -d" " -f1-2)" = "A 2" ] || fail "state A does not hold the two notes"
[ "$(echo "$saved" | sed -n 3p | cut -d" " -f1-2)" = "B 1" ] || fail "state B does not hold the drawn note"
echo "PASS"
JOURNEY
