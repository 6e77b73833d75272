#!/usr/bin/env bash
# Ramp as a musician meets it: a fresh Standalone under a virtual X server with openbox, driven with xdotool, on three
# flat notes on one row (pitch 72 shown alone over the whole roll; beats 1, 6 and 11, three beats long).
#   Ctrl+A selects them; a right-click on one opens the selection menu, whose "Ramp 3 notes..." item (eight Down keys
#   from Copy) opens the Ramp window. The reach typed into its Depth value (12, a swing of 24 semitones) previews on
#   the notes and APPLY keeps it: the state saved on quitting shows every note ramped into its start over the
#   default quarter beat, (0, -12) up to (1/12, 0), then the end anchor (1, 0), its start and length as they were.
#   The same run again followed by Ctrl+Z gives the flat notes back (the ramp was one undo step).
# The Ramp window is found by its APPLY button (filled in 0x22C55E, 74 x 24 at scale 1, its right end 10 px inside the
# right edge of the window and its top 276 px down it); the window's other places follow from it at its scale.
# Usage: standalone-ramp-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 220 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

# The APPLY button of the Ramp window: "left top right bottom" of the rows with a run of 40 to 140 pixels of its green
# in the lower right part of the window (the accent strip along the top of the Ramp window is longer, the other green
# buttons are smaller), or nothing
apply_button() {
    xwd -silent -id "$w" | python3 -c "
import struct, sys
data = sys.stdin.buffer.read()
fields = struct.unpack(\">25I\", data[:100])
header, width, height, order, bpp, line = fields[0], fields[4], fields[5], fields[7], fields[11], fields[12]
masks, colours = fields[14:17], fields[19]
pixels = data[header + 12 * colours:]
step = bpp // 8
def channel(value, mask):
    return (value & mask) >> ((mask & -mask).bit_length() - 1)
rows = []
for y in range(height // 3, height):
    run = best = 0
    left = right = 0
    for x in range(width // 2, width):
        at = y * line + x * step
        value = int.from_bytes(pixels[at:at + step], \"little\" if order == 0 else \"big\")
        r, g, b = (channel(value, m) for m in masks)
        if abs(r - 0x22) <= 24 and abs(g - 0xc5) <= 24 and abs(b - 0x5e) <= 24:
            run += 1
            if run > best:
                best, left, right = run, x - run + 1, x
        else:
            run = 0
    if 40 <= best <= 140:
        rows.append((y, left, right))
if rows:
    print(min(r[1] for r in rows), rows[0][0], max(r[2] for r in rows), rows[-1][0])
"
}

# Selects the three notes, opens Ramp from the selection menu, types the reach 12 and applies; sets ramp_x, ramp_y
ramp_the_notes() {
    xdotool mousemove --window "$w" $(( ${now%%-*} + 20 )) "$y" sleep 0.3 click 1
    sleep 0.3
    xdotool key ctrl+a
    sleep 0.3
    menu=
    for attempt in 1 2 3; do
        local second=${now#* }
        second=${second%% *}
        xdotool mousemove --window "$w" $(( (${second%-*} + ${second#*-}) / 2 )) "$y" sleep 0.3 click 3
        for _ in $(seq 1 25); do
            menu=$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)
            [ -n "$menu" ] && break
            sleep 0.2
        done
        [ -n "$menu" ] && break
        echo "no menu after the right-click (attempt $attempt): Escape, the focus goes round, the click again"
        xdotool key Escape
        refocus
    done
    [ -n "$menu" ] || fail "the right-click opened no menu"
    sleep 0.3
    # Copy lit by the pointer, then eight Down keys to "Ramp 3 notes..."
    xdotool mousemove --window "$menu" 60 17 sleep 0.4
    xdotool key --delay 120 Down Down Down Down Down Down Down Down Return
    button=
    for _ in $(seq 1 25); do
        button=$(apply_button)
        [ -n "$button" ] && break
        sleep 0.2
    done
    [ -n "$button" ] || fail "no Ramp window opened from the selection menu"
    read -r apply_left apply_top apply_right apply_bottom <<<"$button"
    echo "APPLY at $button"
    # The window at its scale (APPLY is 74 wide at scale 1): the Depth value sits at the right end of the Depth
    # half, x 128..172 and y 246..268 of the window
    local depth_xy
    depth_xy=$(awk -v l="$apply_left" -v t="$apply_top" -v r="$apply_right" "BEGIN {
        s = (r - l + 1) / 74; left = r + 1 + 10 * s - 360 * s; top = t - 276 * s
        printf \"%d %d\", left + 150 * s, top + 257 * s }")
    echo "Depth value at $depth_xy"
    xdotool mousemove --window "$w" ${depth_xy% *} ${depth_xy#* } sleep 0.3 click 1
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 60 "12"
    xdotool key Return
    sleep 0.6
    xdotool mousemove --window "$w" $(( (apply_left + apply_right) / 2 )) $(( (apply_top + apply_bottom) / 2 )) \
        sleep 0.3 click 1
    for _ in $(seq 1 25); do
        [ -z "$(apply_button)" ] && return 0
        sleep 0.2
    done
    fail "the Ramp window stayed open after APPLY"
}

points() { python3 "$scripts/standalone-state.py" points "$settings"; }

# 1. Ramp applied: every note ramped into its start
launch_with_three_notes "$home/ramp.log"
ramp_the_notes
quit "$w" || fail "the Standalone did not quit cleanly after the ramp"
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
launch_with_three_notes "$home/undo.log"
ramp_the_notes
sleep 0.3
xdotool key ctrl+z
sleep 0.8
quit "$w" || fail "the Standalone did not quit cleanly after the undo"
after=$(points)
[ -z "$after" ] || fail "Ctrl+Z did not give back the flat notes: $after"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ "$(echo "$notes" | awk "{ print \$2, \$3 + 0, \$4 + 0 }" | tr "\n" " ")" = "72 1 3 72 6 3 72 11 3 " ] \
    || fail "the notes are not as they were after Ctrl+Z: $notes"
echo "PASS"
JOURNEY
