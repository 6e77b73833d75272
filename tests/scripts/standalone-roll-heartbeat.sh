#!/usr/bin/env bash
# The roll's heartbeat as a musician meets it: a fresh Standalone under a virtual X server with openbox, driven with
# xdotool, on one note (pitch 72 shown alone over the whole roll, beats 2 to 14) with a flat three-point pitch curve.
#   A press on the curve's first segment held still for 600 ms grabs the whole note: the drag that follows moves the
#   note two beats later, its length and curve as they were. The same press dragged at once moves only the segment:
#   the note's start follows the segment's first point while its end stays, so it is two beats shorter and the middle
#   point sits at 0.6 of it.
#   The middle point's handles broken apart: the point clicked shows them, a single click on the out-handle links
#   them 400 ms later (the in-handle mirrors the out-handle); a double click on it leaves them broken.
# The notes and pitch points saved on quitting (Ctrl+Q) are read back each time. The places clicked are those of a
# 1400 x 850 window at scale 1 (the middle point's row is at three fifths of the height).
# Usage: standalone-roll-heartbeat.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 230 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
one() { [ $# -eq 1 ]; }

# Starts the Standalone on the bent note (after the first launch wrote the settings; $2, when given, is the middle
# point) and sets w, y, left and right
launch_with_bent_note() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:2:12 || fail "the note could not be written"
    python3 "$scripts/standalone-state.py" bend "$settings" 1 0:0 "${2:-0.5:0}" 1:0 || fail "the curve could not be written"
    "$binary" >"$home/$1.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window on the launch for $1"
    xdotool windowactivate --sync "$w" 2>/dev/null
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    y=$((height * 3 / 5))
    wait_runs one || fail "the note is not drawn on row $y (runs: $now)"
    left=${now%-*}; right=${now#*-}
    echo "$1: the note is drawn at $now"
}

# Presses the first segment, waits $1 s, drags two beats to the right and lets go
press_drag() {
    local ppb=$(( (right - left) / 12 )) x=$(( left + (right - left) / 5 ))
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 mousedown 1 sleep "$1"
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$w" $(( x + ppb * 2 * step / 8 )) "$y" sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.5
}

note_of() { python3 "$scripts/standalone-state.py" notes "$settings" | awk "\$1 == 1 { print \$3, \$4 }"; }
middle_of() { python3 "$scripts/standalone-state.py" points "$settings" | awk "\$1 == 1 && \$2 == 1 { print \$3 }"; }
# True when the numbers $1 and $2 lie within $3
close_to() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) <= float(sys.argv[3]) else 1)" "$@"; }

first_launch

# Held still: the hold fires after 250 ms and the drag moves the whole note
launch_with_bent_note held
press_drag 0.6
quit "$w" || fail "the Standalone did not quit after the held drag"
read -r start length <<<"$(note_of)"
middle=$(middle_of)
echo "held then dragged: the note starts at $start, $length beats long, its middle point at $middle"
close_to "$start" 4 0.01 && close_to "$length" 12 0.01 && close_to "$middle" 0.5 0.001 \
    || fail "the held segment did not move the whole note (start $start, length $length, middle point $middle)"

# Dragged at once: only the segment moves
launch_with_bent_note dragged
press_drag 0
quit "$w" || fail "the Standalone did not quit after the quick drag"
read -r start length <<<"$(note_of)"
middle=$(middle_of)
echo "dragged at once: the note starts at $start, $length beats long, its middle point at $middle"
close_to "$start" 4 0.01 && close_to "$length" 10 0.01 && close_to "$middle" 0.6 0.001 \
    || fail "a drag without the hold did not move the segment alone (start $start, length $length, middle $middle)"
# The middle point clicked shows its handles; the out-handle lies a tenth of the note to its right
broken_of() { python3 "$scripts/standalone-state.py" points "$settings" | awk "\$1 == 1 && \$2 == 1 { print \$5, \$6 }"; }
click_handle() {
    local middle=$(( (left + right) / 2 )) handle=$(( (left + right) / 2 + (right - left) / 10 ))
    xdotool mousemove --window "$w" "$middle" "$y" sleep 0.3 click 1 sleep 0.5
    xdotool mousemove --window "$w" "$handle" "$y" sleep 0.3 click --repeat "$1" --delay 90 1 sleep 0.8
    xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.3
}

launch_with_bent_note clicked 0.5:0:0.1:0:b
click_handle 1
quit "$w" || fail "the Standalone did not quit after the handle click"
read -r broken in_x <<<"$(broken_of)"
echo "a single click on the out-handle: broken $broken, in-handle x $in_x"
[ "$broken" = "0" ] && close_to "$in_x" -0.1 0.0001 || fail "a single click did not link the handles (broken $broken)"

launch_with_bent_note double-clicked 0.5:0:0.1:0:b
click_handle 2
quit "$w" || fail "the Standalone did not quit after the double click"
read -r broken in_x <<<"$(broken_of)"
echo "a double click on the out-handle: broken $broken"
[ "$broken" = "1" ] || fail "a double click toggled the handles (broken $broken)"
echo "PASS"
JOURNEY
