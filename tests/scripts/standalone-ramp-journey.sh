#!/usr/bin/env bash
# Ramp as a musician meets it: a fresh Standalone under a virtual X server with openbox, driven through its test
# control channel, on three flat notes on one row (pitch 72 shown alone over the whole roll; beats 1, 6 and 11, three
# beats long).
#   A press on the first note and Ctrl+A select them; a right press on the second opens the selection menu, whose
#   "Ramp 3 notes..." item opens the Ramp window. The reach typed into its Depth value (12, a swing of 24 semitones)
#   previews on the notes and APPLY keeps it: the state saved on quitting shows every note ramped into its start over
#   the default quarter beat, (0, -12) up to (1/12, 0), then the end anchor (1, 0), its start and length as they were.
#   The same run again followed by Ctrl+Z gives the flat notes back (the ramp was one undo step).
# Usage: standalone-ramp-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 220 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

# Waits up to 10 s until the window report holds a line matching the regular expression $1
# How many notes of the running Standalone carry pitch points
live_ramped() { control_text state | python3 "$scripts/standalone-state.py" points - | awk "{ print \$1 }" | sort -u | grep -c .; }
ramped_are() {
    local tries
    for tries in $(seq 1 50); do
        now=$(live_ramped)
        [ "${now:-0}" -eq "$1" ] && return 0
        [ "$tries" -lt 50 ] && sleep 0.2
    done
    return 1
}

# Selects the three notes, opens Ramp from the selection menu, types the reach 12 and applies
ramp_the_notes() {
    roll_press 2.5 72 || fail "the first note took no press"
    report_has "^roll_selection notes=1 " || fail "the press did not select the first note"
    control key key=ctrl+a >/dev/null
    report_has "^roll_selection notes=3 " || fail "Ctrl+A did not select the three notes"
    roll_press 7.5 72 button=right || fail "the second note took no right press"
    control_menu "Ramp 3 notes..." || fail "the selection menu offers no Ramp 3 notes..."
    control_wait 10 find id=roll.ramp -- showing=true >/dev/null || fail "no Ramp window opened from the selection menu"
    # The window previews its first depth on the notes
    ramped_are 3 || fail "the Ramp window previews on $now of the three notes"
    control_press roll.ramp.depth || fail "the Depth value took no press"
    control_wait 10 find id=roll.ramp.depth.editor -- showing=true >/dev/null || fail "the Depth value opened no editor"
    control key key=ctrl+a >/dev/null
    control type id=roll.ramp.depth.editor text=12 >/dev/null
    control_wait 5 find id=roll.ramp.depth.editor -- "text=~^12$" >/dev/null \
        || fail "the Depth editor does not hold 12: $(control_field text find id=roll.ramp.depth.editor)"
    control key key=Return >/dev/null
    control_wait 10 find id=roll.ramp.depth -- "text~12" >/dev/null \
        || fail "the Depth value does not show the reach 12: $(control_field text find id=roll.ramp.depth)"
    control_press roll.ramp.apply || fail "APPLY took no press"
    control_wait 10 find id=roll.ramp -- "showing!=true" >/dev/null || fail "the Ramp window stayed open after APPLY"
}

points() { python3 "$scripts/standalone-state.py" points "$settings"; }

# 1. Ramp applied: every note ramped into its start
control_launch_with_three_notes "$home/ramp.log"
ramp_the_notes
control_quit || fail "the Standalone did not quit cleanly after the ramp"
after=$(points)
echo "pitch points after APPLY:"
echo "$after"
python3 - "$after" <<"EOF" || fail "the notes do not carry the ramp"
import sys
rows = [line.split() for line in sys.argv[1].splitlines() if line.strip()]
by_note = {}
for ident, index, t, v, *_ in rows:
    by_note.setdefault(ident, []).append((float(t), float(v)))
expected = [(0.0, -12.0), (1.0 / 12.0, 0.0), (1.0, 0.0)]
assert sorted(by_note) == ["1", "2", "3"], by_note
for ident, got in by_note.items():
    assert len(got) == 3, (ident, got)
    assert all(abs(a - c) < 1e-4 and abs(b - d) < 1e-4 for (a, b), (c, d) in zip(got, expected)), (ident, got)
EOF
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "$notes"
[ "$(echo "$notes" | awk "{ print \$2, \$3 + 0, \$4 + 0 }" | tr "\n" " ")" = "72 1 3 72 6 3 72 11 3 " ] \
    || fail "the ramp moved or resized the notes: $notes"

# 2. The same ramp, then Ctrl+Z: the flat notes come back
control_launch_with_three_notes "$home/undo.log"
ramp_the_notes
control key key=ctrl+z >/dev/null
ramped_are 0 || fail "Ctrl+Z left $now notes ramped on the roll"
control_quit || fail "the Standalone did not quit cleanly after the undo"
after=$(points)
[ -z "$after" ] || fail "Ctrl+Z did not give back the flat notes: $after"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ "$(echo "$notes" | awk "{ print \$2, \$3 + 0, \$4 + 0 }" | tr "\n" " ")" = "72 1 3 72 6 3 72 11 3 " ] \
    || fail "the notes are not as they were after Ctrl+Z: $notes"
echo "PASS"
JOURNEY
