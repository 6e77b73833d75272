#!/usr/bin/env bash
# DETUNE in the Standalone, under a virtual X server with openbox, driven with xdotool. The note box with its handles
# shows on a box selection with the Pencil while "stretchBoxOnSelect" is on; notes are found in the window picture
# by their green (standalone-note-boxes.py).
# 1. One note on 72 (beats 1 to 4, 12.8 rows over the roll): a Ctrl+drag box selects it, a press on the top middle handle of
#    its box pulled up by one and a half rows spreads it into three voices 2 semitones apart, Enter applies. Quit: the
#    saved state holds three notes from beat 1 to 4 whose pitch curves reach -2 and +2.
# 2. A new launch on the one note: the same pull and Enter, then Ctrl+Z. Quit: the saved state holds the one note.
# Usage: standalone-c2-detune-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 220 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The note boxes of the window picture inside the note area, one "top bottom left right" a line
boxes() { xwd -silent -id "$w" | python3 "$scripts/standalone-note-boxes.py" $area; }
count_is() { [ "$(boxes | grep -c .)" -eq "$1" ]; }
at_least() { [ "$(boxes | grep -c .)" -ge "$1" ]; }

# Writes the one note and a view of 12.8 rows with 77 at the top, starts the Standalone and waits for the note
launch_one_note() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 || fail "the note could not be written"
    python3 "$scripts/standalone-state.py" set "$settings" viewZoomY=10 viewScrollY=50 \
        || fail "the view could not be written"
    "$binary" >"$1" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window"
    xdotool windowactivate --sync "$w" 2>/dev/null
    sleep 1
    # The note area in window pixels, from a paint probe at the middle of the window
    local width height report geometry px py gx gy gw gh cx cy
    read -r width height <<<"$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p")"
    cx=$((width / 2)); cy=$((height / 2))
    report=$(probe_at "$cx" "$cy") || fail "no paint probe report"
    geometry=$(probe_geometry "$report")
    read -r px py _ _ _ gx gy gw gh <<<"$geometry"
    [ -n "$gh" ] || fail "the paint probe gave no geometry: $(sed -n 2p "$report")"
    # (its left half: the Quick Start card of a new home covers the lower right)
    area="$((cx - px + gx + 2)) $((cy - py + gy + 2)) $((cx - px + gx + gw / 2)) $((cy - py + gy + gh - 2))"
    echo "note area: $area"
    waits 15 count_is 1 || fail "the one note is not drawn (boxes: $(boxes | tr "\n" ";"))"
    read -r top bottom left right <<<"$(boxes)"
    echo "note drawn at rows $top-$bottom, columns $left-$right"
}

# Box-selects the note with Ctrl+drag, pulls the top middle handle of its box up by one and a half rows and applies
pull_and_apply() {
    local row=$((bottom - top + 1)) beat=$(((right - left) / 3)) mid=$(((top + bottom) / 2))
    local hx=$(((left + right) / 2)) hy=$((top - 1))
    xdotool mousemove --window "$w" $((left - beat / 2)) $((mid - 4)) sleep 0.2 keydown ctrl sleep 0.1 mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --window "$w" $((left - beat / 2 + (right - left + beat) * step / 6)) $((mid + 4)) sleep 0.05
    done
    xdotool sleep 0.1 mouseup 1 sleep 0.1 keyup ctrl sleep 0.4
    xdotool mousemove --window "$w" "$hx" "$hy" sleep 0.3 mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$w" "$hx" $((hy - row * 3 * step / 16)) sleep 0.05
    done
    xdotool sleep 0.2 mouseup 1
    waits 10 at_least 3 || fail "the pull did not spread the note into voices (boxes: $(boxes | tr "\n" ";"))"
    echo "voices drawn: $(boxes | tr "\n" ";")"
    xdotool mousemove 1900 1070 sleep 0.2 key Return
    sleep 0.5
}

first_launch
json _ "{\"stretchBoxOnSelect\": true, \"uiScale\": 100, \"uiScaleChosen\": true}"

# 1. The pull spreads the note into three voices; Enter keeps them
launch_one_note "$home/detune.log"
pull_and_apply
quit "$w" || fail "the Standalone did not quit cleanly after the detune"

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
xdotool key ctrl+z
waits 10 count_is 1 || fail "Ctrl+Z did not bring the one note back (boxes: $(boxes | tr "\n" ";"))"
quit "$w" || fail "the Standalone did not quit cleanly after the undo"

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
