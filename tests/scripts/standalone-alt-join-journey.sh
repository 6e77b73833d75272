#!/usr/bin/env bash
# Alt+click join in the Standalone under a virtual X server with openbox, driven through its test control channel
# (the notes pressed where the window report's roll_view places them; the Alt press goes to the window's peer, so the
# window manager's Alt bindings never see it). The state holds three notes on pitch 72 (beats 1, 6 and 11, three beats
# each); the middle one has a flat pitch curve of two points. The status texts come from the window report's
# "status_message" and "status_shown" lines (the UI scale at 100 %).
#  1. A press on the middle note's curve selects its segment, whose end point is the note's last pitch point.
#  2. Alt+press on the front of the first note (which starts before the middle one ends): the status line says
#     "Join: the other note must start after this one ends" and the notes stay three.
#  3. Alt+press on the front of the last note: "Joined", the roll then holds two notes. Quit: the saved state holds
#     the first note as it was and one note from beat 6 to 14.
# Usage: standalone-alt-join-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

# The state's notes as "pitch start len" a line
note_rows() { state_notes | awk '{ print $2, $3 + 0, $4 + 0 }'; }
selection() { window_report | grep "^roll_selection "; }
# Waits until the window report's status lines hold the text $1 (its status_shown or status_message line); the
# roll's message lasts 4 s, long past the channel's answer
status_said() {
    local pattern
    pattern=$(python3 -c "import re, sys; print(re.escape(sys.argv[1]))" "$1")
    control_wait 5 report -- "text=~^status_(shown|message) $pattern\$" >/dev/null
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 "2:72:6:3:PP=0/0,0.8/0" 3:72:11:3 \
    || fail "the notes could not be written into $settings"
control_launch "$home/alt-join.log"
notes_are 3 || fail "the roll does not hold the three notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"

# 1. The middle note's segment (its flat curve runs through the middle of the row): its two points become the
# selection
roll_press 7.2 72 || fail "the middle note's curve took no press"
waits 5 eval 'selection | grep -q "^roll_selection notes=1 ids=2 "' \
    || fail "the press on the middle note's curve selected no note 2: $(selection)"
echo "the middle note's segment is selected: $(selection)"

# 2. Onto the first note, which starts before the middle one ends: refused, nothing changes
roll_press 1.2 72 modifiers=alt || fail "the first note took no Alt+press"
status_said "Join: the other note must start after this one ends" \
    || fail "the Alt+press onto an earlier note did not say why it joins nothing (report: $(window_report | grep "^status_"))"
notes_are 3 || fail "the refused join changed the notes: $notes"
echo "refused: $(note_rows | paste -s -d ",")"

# 3. Onto the last note's front: one note from the middle one's start to the last one's end
roll_press 11.2 72 modifiers=alt || fail "the last note took no Alt+press"
status_said "Joined" || fail "the join did not say Joined (report: $(window_report | grep "^status_"))"
notes_are 2 || fail "the Alt+press join did not leave two notes: $notes"
echo "joined: $(note_rows | paste -s -d ",")"
control_quit || fail "the Standalone did not quit cleanly after the join"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
echo "saved notes: $notes"
python3 -c "
import sys
rows = [r.split() for r in sys.argv[1].split(\";\") if r.strip()]
got = sorted((int(p), round(float(s), 6), round(float(l), 6)) for _, p, s, l in rows)
sys.exit(0 if got == [(72, 1.0, 3.0), (72, 6.0, 8.0)] else 1)
" "$notes" || fail "the saved state does not hold the first note and one joined note from beat 6 to 14: $notes"
echo "PASS"
JOURNEY
