#!/usr/bin/env bash
# The roll's heartbeat as a musician meets it: a fresh Standalone under a virtual X server with openbox, driven
# through its test control channel (a held press stays down until the hold has fired, read from the report), on one
# note (pitch 72 shown alone over the whole roll, beats 2 to 14) with a flat three-point pitch curve.
#   A press on the curve's first segment held still grabs the whole note once its hold fires: the drag that follows moves the
#   note two beats later, its length and curve as they were. The same press dragged at once moves only the segment:
#   the note's start follows the segment's first point while its end stays, so it is two beats shorter and the middle
#   point sits at 0.6 of it.
#   The middle point's handles broken apart: the point clicked shows them, a single click on the out-handle links
#   them 400 ms later (the in-handle mirrors the out-handle); a double click on it leaves them broken.
# The notes and pitch points saved on quitting (Ctrl+Q) are read back each time. Where the note lies comes from the
# report's roll_view (the middle point's row is at three fifths of the height).
# Usage: standalone-roll-heartbeat.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 230 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
# Starts the Standalone on the bent note (after the first launch wrote the settings; $2, when given, is the middle
# point) and sets y, left and right (where beats 2 and 14 lie in the window)
launch_with_bent_note() {
    python3 "$scripts/standalone-state.py" put "$settings" 1:72:2:12 || fail "the note could not be written"
    python3 "$scripts/standalone-state.py" bend "$settings" 1 0:0 "${2:-0.5:0}" 1:0 || fail "the curve could not be written"
    control_launch "$home/$1.log"
    notes_are 1 || fail "the roll does not hold the note on the launch for $1 (notes: $notes)"
    roll_view || fail "the window report tells nothing of the roll's view"
    y=$((height * 3 / 5))
    left=$(roll_xy 2 72 | cut -d " " -f 1 | cut -d . -f 1)
    right=$(roll_xy 14 72 | cut -d " " -f 1 | cut -d . -f 1)
    echo "$1: the note lies from $left to $right"
}

# The pointer, its button held, moves onto the point X, Y of the window (the rest: up=true lets it go there)
held_to() { control_move_held_in_window roll "$@"; }
# Presses the first segment and drags it two beats to the right, in 8 steps: held (with $1 "held") until the hold
# has grabbed the whole note (the report's roll_holds: a note move runs), else at once (one press with a path)
press_drag() {
    local ppb=$(( (right - left) / 12 )) x=$(( left + (right - left) / 5 )) step at
    at=$(control_window_point roll "$x" "$y")
    control hover id=roll x="${at% *}" y="${at#* }" >/dev/null
    if [ "$1" = held ]; then
        control_press_in_window roll "$x" "$y" release=false || fail "the segment took no press"
        control_wait 5 report -- "text=~^roll_holds point=0 segment=0 " >/dev/null \
            || { held_to "$x" "$y" up=true; fail "the held segment did not grab its note: $(window_report | grep "^roll_holds")"; }
        for step in 1 2 3 4 5 6 7 8; do
            held_to $(( x + ppb * 2 * step / 8 )) "$y" || fail "the held pointer did not move"
        done
        held_to $(( x + ppb * 2 )) "$y" up=true || fail "the held button did not come up"
    else
        control_drag_in_window roll "$x" "$y" $(( x + ppb * 2 )) "$y" steps=8 || fail "the segment took no drag"
    fi
    control_wait 5 report -- "text~roll_pointer held=0" >/dev/null || fail "the roll did not take the release"
}
note_of() { python3 "$scripts/standalone-state.py" notes "$settings" | awk "\$1 == 1 { print \$3, \$4 }"; }
middle_of() { python3 "$scripts/standalone-state.py" points "$settings" | awk "\$1 == 1 && \$2 == 1 { print \$3 }"; }
# True when the numbers $1 and $2 lie within $3
close_to() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) <= float(sys.argv[3]) else 1)" "$@"; }

control_first_launch

# Held still: the hold fires after 250 ms and the drag moves the whole note
launch_with_bent_note held
press_drag held
control_quit || fail "the Standalone did not quit after the held drag"
read -r start length <<<"$(note_of)"
middle=$(middle_of)
echo "held then dragged: the note starts at $start, $length beats long, its middle point at $middle"
close_to "$start" 4 0.01 && close_to "$length" 12 0.01 && close_to "$middle" 0.5 0.001 \
    || fail "the held segment did not move the whole note (start $start, length $length, middle point $middle)"

# Dragged at once: only the segment moves
launch_with_bent_note dragged
press_drag at-once
control_quit || fail "the Standalone did not quit after the quick drag"
read -r start length <<<"$(note_of)"
middle=$(middle_of)
echo "dragged at once: the note starts at $start, $length beats long, its middle point at $middle"
close_to "$start" 4 0.01 && close_to "$length" 10 0.01 && close_to "$middle" 0.6 0.001 \
    || fail "a drag without the hold did not move the segment alone (start $start, length $length, middle $middle)"
# The middle point clicked shows its handles; the out-handle lies a tenth of the note to its right
broken_of() { python3 "$scripts/standalone-state.py" points "$settings" | awk "\$1 == 1 && \$2 == 1 { print \$5, \$6 }"; }
running_broken() { control_text state | python3 "$scripts/standalone-state.py" points - | awk "\$1 == 1 && \$2 == 1 { print \$5 }"; }
# The middle point clicked, then its out-handle clicked $1 times; returns once the handle's tap is done with: a single
# click's link has come (the running state's point is no longer broken), a double click has left no tap armed
click_handle() {
    local middle=$(( (left + right) / 2 )) handle=$(( (left + right) / 2 + (right - left) / 10 ))
    control_press_in_window roll "$middle" "$y" || fail "the middle point took no press"
    control_wait 5 report -- "text~roll_pointer held=0" >/dev/null || fail "the roll did not take the click's release"
    control_press_in_window roll "$handle" "$y" clicks="$1" || fail "the out-handle took no press"
    if [ "$1" = 1 ]; then
        linked() { [ "$(running_broken)" = 0 ]; }
        waits 5 linked || fail "a single click on the out-handle left it broken ($(running_broken))"
    else
        control_wait 5 report -- "text=~^roll_holds point=0 " >/dev/null || fail "the double click left a tap armed"
    fi
}

launch_with_bent_note clicked 0.5:0:0.1:0:b
click_handle 1
control_quit || fail "the Standalone did not quit after the handle click"
read -r broken in_x <<<"$(broken_of)"
echo "a single click on the out-handle: broken $broken, in-handle x $in_x"
[ "$broken" = "0" ] && close_to "$in_x" -0.1 0.0001 || fail "a single click did not link the handles (broken $broken)"

launch_with_bent_note double-clicked 0.5:0:0.1:0:b
click_handle 2
control_quit || fail "the Standalone did not quit after the double click"
read -r broken in_x <<<"$(broken_of)"
echo "a double click on the out-handle: broken $broken"
[ "$broken" = "1" ] || fail "a double click toggled the handles (broken $broken)"
echo "PASS"
JOURNEY
