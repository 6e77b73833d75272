#!/usr/bin/env bash
# The Strum journey in the Standalone, under a virtual X server with openbox, driven through its test control channel
# (the notes pressed where the window report's roll_view line places them, the Strum window and its Apply by their
# ids): a chord of three notes starting together at beat 1 (pitches 72, 67 and 76, three beats long; pitch 72 shown
# alone over the whole roll), Ctrl+A selects the three, a right press on the shown note opens the selection menu, its
# "Strum 3 notes" item opens the Strum Generator window (480 x 430 in its own units) and its Apply button is pressed
# (the window opens Up, Maintain, 1/8 beat).
# Apply closes the window and the shown note is drawn starting later (read with the selection cleared).
# 1. Apply, then Ctrl+Q: the state saved on quitting holds the strummed starts, lowest pitch first: 67 at 1, 72 at
#    1.0625 and 76 at 1.125, each end where it was.
# 2. A second session on the same chord: the same steps, Apply, then Ctrl+Z, which draws the shown note where it
#    was, then Ctrl+Q: the saved state holds the chord as it was (every note at 1, three beats long).
# Usage: standalone-strum.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 240 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
one() { [ $# -eq 1 ]; }

# The notes as saved: "id start len" a line, sorted by id
saved_notes() {
    python3 "$scripts/standalone-state.py" notes "$settings" \
        | python3 -c "import sys
rows = sorted(l.split() for l in sys.stdin if l.strip())
for ident, pitch, start, length in sorted(rows, key=lambda r: int(r[0])):
    print(ident, pitch, \"%g\" % float(start), \"%g\" % float(length))"
}
# The texts of the popup menu's items as they show, one a line
menu_items() {
    control list all=true | python3 -c "import json, sys
print('\n'.join(c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item')))"
}
selected() { window_report | grep -q "^roll_selection notes=$1 "; }
strum_open() { control_field showing find id=roll.strum | grep -q true; }
strum_closed() { ! strum_open; }

# Starts the Standalone on the chord, selects it and opens the Strum window from the selection menu, then presses
# its Apply button; exits the script when a step fails
strum_and_apply() {
    local item size
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:67:1:3 3:76:1:3 \
        || fail "the notes could not be written into $settings"
    control_launch "$home/strum-$1.log"
    notes_are 3 || fail "the roll does not hold the chord (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
    y=$((height * 3 / 5))
    wait_runs one || fail "the chord is not drawn on row $y (runs: $now)"
    run=$now
    left=${run%-*}
    echo "the chord is drawn at $run"

    control key key=ctrl+a >/dev/null
    waits 5 selected 3 || fail "Ctrl+A did not select the chord: $(window_report | grep "^roll_selection")"
    roll_press 2.5 72 button=right || fail "the shown note took no right press"
    strum_item() { item=$(menu_items | grep "^Strum 3 notes" | head -n 1); [ -n "$item" ]; }
    waits 5 strum_item || fail "the right press opened no selection menu with Strum 3 notes: $(menu_items | paste -s -d "|")"
    control_menu "$item" || fail "$item took no press"
    waits 5 strum_open || fail "no Strum window after the menu item"
    size=$(control_field size find id=roll.strum)
    [ "$size" = "[480, 430]" ] || fail "the Strum window is $size, not 480 x 430"
    echo "the Strum window shows: $size"

    control_press roll.strum.apply || fail "Apply took no press"
    # The window closes and the shown note (72, the second of the chord from below) starts later
    waits 5 strum_closed || fail "Apply did not close the Strum window"
    # Read without the selection's outline, which is drawn around the chord's span
    control key key=ctrl+shift+a >/dev/null
    later() { one "$@" && [ "${1%-*}" -ge $((left + 2)) ]; } # 1/16 beat: 2 to 3 px at the default zoom
    wait_runs later || fail "the shown note does not start later after Apply (runs: $now, before: $run)"
    echo "after Apply the shown note is drawn at $now"
}

control_first_launch

# 1. Apply keeps the strum
strum_and_apply apply
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes | tr "\n" ";")
echo "saved after Apply: $notes"
[ "$notes" = "1 72 1.0625 2.9375;2 67 1 3;3 76 1.125 2.875;" ] || fail "the saved notes are not the strummed chord: $notes"

# 2. Apply, then Ctrl+Z puts the chord back
strum_and_apply undo
control key key=ctrl+z >/dev/null
control key key=ctrl+shift+a >/dev/null
back() { one "$@" && [ "$1" = "$run" ]; }
wait_runs back || fail "Ctrl+Z did not put the shown note back (runs: $now, before: $run)"
echo "after Ctrl+Z the shown note is drawn at $now"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(saved_notes | tr "\n" ";")
echo "saved after Apply and Ctrl+Z: $notes"
[ "$notes" = "1 72 1 3;2 67 1 3;3 76 1 3;" ] || fail "Ctrl+Z did not bring the chord back: $notes"
echo "PASS"
JOURNEY
