#!/usr/bin/env bash
# Chop in the Standalone under a virtual X server with openbox, driven with xdotool: one note (pitch 72, beats 1 to
# 17, shown alone over the whole roll, so its row is found at any height) is selected with a click and chopped from
# its right-click menu: with the pointer on the menu's last item ("Save as Chop Rhythm..."), "Chop..." is fifteen
# items up (the items below it do not depend on the note; those above it do). The Chop window opens with 4 slices;
# BAKE (left of the green APPLY) splits the note into four notes, which the roll draws as four runs.
# 1. Quit: the saved state holds the four pieces, back to back across the note's 16 beats.
# 2. A second session does the same, then Ctrl+Z: the roll draws the one note again, and the saved state holds it.
# 3. APPLY keeps the chop live on the note (the roll draws its four slices): the saved state holds the one note
#    carrying a chop of 4 slices.
# 4. CANCEL (left of BAKE) takes the previewed chop off again (drawn as four slices while the window is open): the roll
#    draws the one note and the saved state holds it without a chop.
# Usage: standalone-chop-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 300 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The note runs on row y left of the window's middle (the Chop window opens at the bottom right)
runs() {
    xwd -silent -id "$w" | python3 "$scripts/standalone-note-runs.py" "$y" | tr " " "\n" \
        | awk -F- -v limit=$((width * 3 / 5)) "\$1 != \"\" && \$1 < limit" | tr "\n" " "
}
count_runs() { set -- $(runs); [ $# -eq "$wanted" ]; }
wait_count() { wanted=$1; waits 10 count_runs; }

# The middle of the Chop window's APPLY button (its green, 0x22c55e): "x y", or nothing while it is not drawn
apply_button() {
    xwd -silent -id "$w" | python3 -c "
import struct, sys
data = sys.stdin.buffer.read()
h = struct.unpack(\">25I\", data[:100])
size, width, height, order, bpp, bpl, rm, gm, bm, colours = h[0], h[4], h[5], h[7], h[11], h[12], h[14], h[15], h[16], h[19]
pixels = data[size + 12 * colours:]
step = bpp // 8
def ch(v, m):
    return (v & m) >> ((m & -m).bit_length() - 1)
rows = []
def green(v):
    return abs(ch(v, rm) - 0x22) < 24 and abs(ch(v, gm) - 0xc5) < 24 and abs(ch(v, bm) - 0x5e) < 24
for y in range(height // 3, height):
    line = pixels[y * bpl:y * bpl + width * step]
    run = None
    for x in range(width // 2, width + 1):
        on = x < width and green(int.from_bytes(line[x * step:(x + 1) * step], \"little\" if order == 0 else \"big\"))
        if on and run is None:
            run = x
        elif not on and run is not None:
            if 40 <= x - run <= 130:
                rows.append((y, run, x - 1))
            run = None
# The button: the largest block of rows whose run starts at one x (the window frame's accent strip is wider)
blocks = {}
for y, left, right in rows:
    blocks.setdefault(left // 4, []).append((y, left, right))
best = max(blocks.values(), key=len) if blocks else []
if len(best) >= 10:
    print((best[0][1] + best[0][2]) // 2, (best[0][0] + best[-1][0]) // 2, min(left for _, left, _ in best))
"
}

# Starts the Standalone on the one note and sets pid, w, width, height and y
launch_on_one_note() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:16 || fail "the note could not be written"
    "$binary" >"$home/chop.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
    width=${geometry%x*}
    height=${geometry#*x}
    y=$((height * 3 / 5))
    wait_count 1 || fail "the note is not drawn on row $y (runs: $(runs))"
    echo "the note is drawn at $(runs)"
}

# Selects the note and opens Chop from its menu; sets apply_x, apply_y and apply_left
open_chop() {
    set -- $(runs)
    local note=$1
    local middle=$(( (${note%-*} + ${note#*-}) / 2 ))
    xdotool mousemove --window "$w" "$middle" "$y" sleep 0.3 click 1 sleep 0.4

    local button=
    for attempt in 1 2 3; do
        xdotool mousemove --window "$w" "$middle" "$y" sleep 0.3 click 3
        menu_up() { menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1); [ -n "$menu" ]; }
        if waits 5 menu_up; then
            sleep 0.4
            local menu_height=$(xdotool getwindowgeometry "$menu" | sed -n "s/.*Geometry: [0-9]*x//p")
            xdotool mousemove --window "$menu" 60 $((menu_height - 14)) sleep 0.4
            xdotool key --delay 120 Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up
            xdotool key Return
            found() { button=$(apply_button); [ -n "$button" ]; }
            waits 5 found && break
        fi
        echo "no Chop window after the menu (attempt $attempt): Escape, the focus goes round, again"
        xdotool key Escape Escape
        refocus
    done
    [ -n "$button" ] || fail "the note menu did not open the Chop window"
    read -r apply_x apply_y apply_left <<<"$button"
    echo "the Chop window is open, APPLY at $apply_x,$apply_y"
}

# Clicks a button of the open Chop window at x (on APPLY's row) and waits for the window to close
press_chop_button() {
    xdotool mousemove --window "$w" "$2" "$apply_y" sleep 0.3 click 1
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.2
    closed() { [ -z "$(apply_button)" ]; }
    waits 5 closed
    closed || fail "$1 did not close the Chop window"
    echo "after $1: $(runs)"
}

# Opens Chop and presses BAKE (58 units wide, 6 left of APPLY at scale 1); the roll then draws four runs
chop_into_four() {
    open_chop
    press_chop_button BAKE $((apply_left - 6 - 29))
    wait_count 4 || fail "BAKE did not leave four notes drawn (runs: $(runs))"
}

# The saved state's one note and the slice counts of its chops: "pitch start length slices..."
saved_note_and_chops() {
    local notes ident pitch start length
    notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
    [ "$(wc -l <<<"$notes")" -eq 1 ] || { echo "not one note: $notes"; return; }
    read -r ident pitch start length <<<"$notes"
    echo "$pitch $start $length" $(python3 "$scripts/standalone-state.py" children "$settings" "$ident" Chop slices)
}

first_launch

# 1. BAKE, quit: four notes of four beats, each shortened by the gap, from beats 1, 5, 9 and 13
launch_on_one_note
chop_into_four
quit "$w" || fail "the Standalone did not quit cleanly"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved: $notes"
[ "$(wc -l <<<"$notes")" -eq 4 ] || fail "the saved state does not hold four notes: $notes"
python3 - "$notes" <<"EOF" || fail "the four notes are not the pieces of the chopped note: $notes"
import sys
notes = sorted((float(s), float(l), int(p)) for _, p, s, l in (line.split() for line in sys.argv[1].splitlines()))
starts = [s for s, _, _ in notes]
assert all(p == 72 for _, _, p in notes), notes
assert all(abs(a - b) < 1e-6 for a, b in zip(starts, [1, 5, 9, 13])), starts
assert all(3.0 < l <= 4.0 + 1e-6 for _, l, _ in notes), notes
EOF

# 2. BAKE, then Ctrl+Z: the one note comes back
launch_on_one_note
chop_into_four
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool key ctrl+z
if ! wait_count 1; then
    echo "Ctrl+Z changed nothing in 10 s: sent again"
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool key ctrl+z
    wait_count 1 || fail "Ctrl+Z did not bring the one note back (runs: $(runs))"
fi
echo "after Ctrl+Z: $(runs)"
quit "$w" || fail "the Standalone did not quit cleanly"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
echo "saved: $notes"
python3 - "$notes" <<"EOF" || fail "after Ctrl+Z the saved state does not hold the one note: $notes"
import sys
lines = sys.argv[1].splitlines()
assert len(lines) == 1, lines
ident, pitch, start, length = lines[0].split()
assert (int(pitch), float(start), float(length)) == (72, 1.0, 16.0), lines
EOF

# 3. APPLY: the note stays one note and carries the chop
launch_on_one_note
open_chop
press_chop_button APPLY "$apply_x"
wait_count 4 || fail "APPLY did not leave the chop drawn as four slices (runs: $(runs))"
quit "$w" || fail "the Standalone did not quit cleanly"
got=$(saved_note_and_chops)
echo "saved after APPLY: $got"
python3 - "$got" <<"EOF" || fail "after APPLY the saved state does not hold the one note with a chop of 4 slices: $got"
import sys
pitch, start, length, *chops = sys.argv[1].split()
assert (int(pitch), float(start), float(length)) == (72, 1.0, 16.0), sys.argv[1]
assert chops == ["4"], chops
EOF

# 4. CANCEL on a note without a chop: the previewed chop goes again
launch_on_one_note
open_chop
# CANCEL is 62 units wide, 2 left of BAKE: its middle is 97 units left of APPLY's left edge, at the window's scale
# (APPLY is 74 units wide)
cancel_x=$(python3 -c "print(round($apply_left - 97 * (2 * ($apply_x - $apply_left) + 1) / 74))")
wait_count 4 || fail "the previewed chop is not drawn as four slices (runs: $(runs))"
press_chop_button CANCEL "$cancel_x"
wait_count 1 || fail "CANCEL did not take the chop off the drawn note (runs: $(runs))"
quit "$w" || fail "the Standalone did not quit cleanly"
got=$(saved_note_and_chops)
echo "saved after CANCEL: $got"
python3 - "$got" <<"EOF" || fail "after CANCEL the saved state does not hold the one note without a chop: $got"
import sys
pitch, start, length, *chops = sys.argv[1].split()
assert (int(pitch), float(start), float(length)) == (72, 1.0, 16.0), sys.argv[1]
assert chops == [], chops
EOF
echo "PASS"
JOURNEY
