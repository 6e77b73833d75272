#!/usr/bin/env bash
# Join in the Standalone, under a virtual X server with openbox, its keys sent through its test control channel. Each
# step waits, by reading the window's picture, until the notes are drawn as it leaves them (the roll shows pitch 72
# alone over its height), and the state holds as many notes (the preview of Join Settings among them).
# 1. Three notes on 72 (beats 1, 6 and 11, three beats each): Ctrl+A, Ctrl+J opens Join Settings, which previews the
#    join live (one run on the row); Esc cancels it (three runs again).
# 2. Ctrl+A, J joins them into one note; Ctrl+Z brings the three back. Quit: the saved state holds the originals.
# 3. A new launch on 72, 74 and 72 at the same beats: Ctrl+A, J. Quit: the saved state holds one note on 72 from
#    beat 1 to 14 whose pitch curve glides up to +2 semitones and back to 0.
# Usage: standalone-join-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 200 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

one() { [ $# -eq 1 ]; }
two() { [ $# -eq 2 ]; }

# Sends the keys $1 (one after the other, through the window's peer) and waits for the runs to pass the check $2 and
# the state to hold $3 notes
key_then() {
    local key
    for key in $1; do
        control key key="$key" >/dev/null || fail "the channel took no $key"
    done
    wait_runs "$2" || fail "$1 did not leave the notes drawn as expected (runs: $now)"
    notes_are "$3" || fail "after $1 the state does not hold $3 notes (notes: $(tr "\n" ";" <<<"$notes"))"
}
settings_json='{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'

control_launch_with_three_notes "$home/join.log" "$settings_json"
y=$((height * 3 / 5))
wait_runs three || fail "three notes are not drawn on row $y (runs: $now)"

# 1. Join Settings previews the join while it is open; Esc takes the preview back
key_then "ctrl+a ctrl+j" one 1
echo "Join Settings preview: $now"
key_then Escape three 3
echo "after Esc: $now"

# 2. J joins, Ctrl+Z brings the originals back
key_then "ctrl+a j" one 1
echo "after J: $now"
key_then ctrl+z three 3
echo "after Ctrl+Z: $now"
control_quit || fail "the Standalone did not quit cleanly after the undo"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
echo "saved notes: $notes"
python3 -c "
import sys
rows = [r.split() for r in sys.argv[1].split(\";\") if r.strip()]
got = sorted((int(p), float(s), float(l)) for _, p, s, l in rows)
sys.exit(0 if got == [(72, 1.0, 3.0), (72, 6.0, 3.0), (72, 11.0, 3.0)] else 1)
" "$notes" || fail "the saved state does not hold the three original notes: $notes"

# 3. A note on 74 between two on 72: the join glides up to it and back
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:74:6:3 3:72:11:3 \
    || fail "the notes could not be written into $settings"
control_launch "$home/glide.log"
notes_are 3 || fail "the roll does not hold the three notes (notes: $notes)"
wait_runs two || fail "the two notes on 72 are not drawn (runs: $now)"
launched="$now"
changed() { [ "$*" != "$launched" ]; }
key_then "ctrl+a j" changed 1
echo "after J: $now"
control_quit || fail "the Standalone did not quit cleanly after the join"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved notes: $notes"
[ "$(wc -l <<<"$notes")" -eq 1 ] || fail "the saved state does not hold one joined note: $notes"
points=$(python3 "$scripts/standalone-state.py" points "$settings" | tr "\n" ";")
echo "its pitch curve: $points"
python3 -c "
import sys
_, pitch, start, length = sys.argv[1].split()
values = [float(r.split()[3]) for r in sys.argv[2].split(\";\") if r.strip()]
ok = pitch == \"72\" and abs(float(start) - 1) < 1e-6 and abs(float(length) - 13) < 1e-6
ok = ok and bool(values) and abs(max(values) - 2) < 1e-6 and abs(values[0]) < 1e-6 and abs(values[-1]) < 1e-6
sys.exit(0 if ok else 1)
" "$notes" "$points" || fail "the joined note does not run on 72 from beat 1 to 14 gliding up to +2 and back"
echo "PASS"
JOURNEY
