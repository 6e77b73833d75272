#!/usr/bin/env bash
# DETUNE in the Standalone, under a virtual X server with openbox, driven through its test control channel (the drags
# where the window report's roll_view places the note and its roll_selection line the box). The note box with its
# handles shows on a box selection with the Pencil while "stretchBoxOnSelect" is on; the notes are read from the
# report's roll_notes line and the state.
# 1. One note on 72 (beats 1 to 4, 12.8 rows over the roll): a Ctrl+drag box selects it, a press on the top middle handle of
#    its box pulled up by one and a half rows spreads it into three voices 2 semitones apart, Enter applies. Quit: the
#    saved state holds three notes from beat 1 to 4 whose pitch curves reach -2 and +2.
# 2. A new launch on the one note: the same pull and Enter, then Ctrl+Z. Quit: the saved state holds the one note.
# Usage: standalone-c2-detune-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 220 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }

# How many notes the roll holds, from the report's roll_notes line
count() { window_report | sed -n "s/^roll_notes count=\([0-9]*\).*/\1/p"; }
count_is() { [ "$(count)" = "$1" ]; }
at_least() { [ "$(count)" -ge "$1" ]; }
selection() { window_report | grep "^roll_selection "; }
box_shown() { selection | grep -q "^roll_selection notes=1 .* box "; }
# A point of the window in its own units as physical pixels (control_drag_in_window)
physical() { python3 -c "import re, sys; s = float(re.search(r'scale=([\d.]+)', sys.argv[1]).group(1)); print(round(float(sys.argv[2]) * s))" "$view" "$1"; }
# A drag on the roll from BEAT PITCH to BEAT PITCH ($1 to $4; the pitch may have a fraction of a row), the rest the
# press's own NAME=VALUE...
roll_drag() {
    local from to
    from=$(roll_local "$1" "$2") && to=$(roll_local "$3" "$4") || return 1
    control press id=roll x="${from% *}" y="${from#* }" to_x="${to% *}" to_y="${to#* }" "${@:5}" | grep -q '"pressed": true'
}

# Writes the one note and a view of 12.8 rows with 77 at the top, starts the Standalone and waits for the note
launch_one_note() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 || fail "the note could not be written"
    python3 "$scripts/standalone-state.py" set "$settings" viewZoomY=10 viewScrollY=50 \
        || fail "the view could not be written"
    control_launch "$1"
    notes_are 1 || fail "the roll does not hold the one note (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
}

# Box-selects the note with a Ctrl+drag, pulls the top middle handle of its box up by one and a half rows and applies
pull_and_apply() {
    local box bx by bw bh row
    roll_drag 0.5 72.2 4.5 71.8 modifiers=ctrl steps=6 || fail "the roll took no Ctrl+drag"
    waits 5 box_shown || fail "the Ctrl+drag selected no note with its box: $(selection)"
    box=$(selection | sed -n "s/.* box \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p")
    read -r bx by bw bh <<<"$box"
    row=$(sed -n "s/.* row_height=\([0-9.]*\) .*/\1/p" <<<"$view")
    local hx=$((bx + bw / 2)) hy=$((by - 1))
    local ty
    ty=$(python3 -c "print(round($hy - 1.5 * $row))")
    control_drag_in_window roll "$(physical "$hx")" "$(physical "$hy")" "$(physical "$hx")" "$(physical "$ty")" steps=8 \
        || fail "the box's top handle took no drag"
    waits 10 at_least 3 || fail "the pull did not spread the note into voices (notes: $(count), $(selection))"
    echo "voices: $(count) notes"
    control key key=Return >/dev/null
}

control_first_launch
json _ "{\"stretchBoxOnSelect\": true, \"uiScale\": 100, \"uiScaleChosen\": true}"

# 1. The pull spreads the note into three voices; Enter keeps them
launch_one_note "$home/detune.log"
pull_and_apply
control_quit || fail "the Standalone did not quit cleanly after the detune"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
points=$(python3 "$scripts/standalone-state.py" points "$settings" | tr "\n" ";")
echo "saved notes: $notes"
echo "their pitch curves: $points"
python3 -c "
import sys
rows = [r.split() for r in sys.argv[1].split(\";\") if r.strip()]
values = [float(r.split()[3]) for r in sys.argv[2].split(\";\") if r.strip()]
ok = len(rows) == 3 and all(abs(float(s) - 1) < 1e-6 and abs(float(l) - 3) < 1e-6 for _, _, s, l in rows)
ok = ok and bool(values) and abs(max(values) - 2) < 1e-6 and abs(min(values) + 2) < 1e-6
sys.exit(0 if ok else 1)
" "$notes" "$points" || fail "the saved state does not hold three voices 2 semitones apart: $notes / $points"

# 2. The same detune, then Ctrl+Z brings the one note back
launch_one_note "$home/undo.log"
pull_and_apply
control key key=ctrl+z >/dev/null
waits 10 count_is 1 || fail "Ctrl+Z did not bring the one note back (notes: $(count))"
control_quit || fail "the Standalone did not quit cleanly after the undo"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | tr "\n" ";")
echo "saved notes after Ctrl+Z: $notes"
python3 -c "
import sys
rows = [r.split() for r in sys.argv[1].split(\";\") if r.strip()]
ok = len(rows) == 1 and rows[0][1] == \"72\" and abs(float(rows[0][2]) - 1) < 1e-6 and abs(float(rows[0][3]) - 3) < 1e-6
sys.exit(0 if ok else 1)
" "$notes" || fail "the saved state does not hold the one original note: $notes"
echo "PASS"
JOURNEY
