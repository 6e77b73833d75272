#!/usr/bin/env bash
# The roll's arrow and tool keys in the Standalone, under a virtual X server with openbox, driven with xdotool, in
# one launch on two notes (60 at beat 1, one beat long; 64 at beat 2, two beats long): Ctrl+A selects both,
# Shift+Up transposes them a semitone, Ctrl+Up an octave, Left nudges them back by one grid step, Shift+Right on by
# a beat; P picks the Point tool and Shift+P hides the pitch points, which leaves the hint
# "Pitch points hidden  |  Shift+P to show" on the status line (read from the window report). Ctrl+Q saves the
# state: the notes are at 73 and 77, both moved by the same step (a beat less one grid step, the step at most one
# beat), their lengths kept, and the tool is the Point tool ("uiTool" 1).
# Usage: standalone-b2-keys-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 150 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:60:1:1 2:64:2:2 \
    || fail "the notes could not be written into $settings"

"$binary" >"$home/keys.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
read -r width height <<<"$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p")"
sleep 1.5

# The keys go to the roll with the pointer on its canvas
xdotool mousemove --window "$w" $((width / 2)) $((height * 3 / 5)) sleep 0.3
sleep 0.3
xdotool key --delay 250 ctrl+a shift+Up ctrl+Up Left shift+Right p shift+p
sleep 0.5

hint=$(status_line)
echo "status line after Shift+P: $hint"
case "$hint" in
    *"Pitch points hidden  |  Shift+P to show"*) ;;
    *) fail "Shift+P did not leave its hint on the status line: $hint" ;;
esac

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | sort -n)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
tool=$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTool)
echo "saved tool: $tool"
[ "$tool" = "1" ] || fail "P did not leave the Point tool (uiTool $tool)"

python3 - "$notes" <<EOF || fail "the saved notes are not the moved notes"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
assert len(rows) == 2, rows
(i1, p1, s1, l1), (i2, p2, s2, l2) = rows
assert (int(p1), int(p2)) == (73, 77), ("pitches", p1, p2)
step1, step2 = 1.0 - float(s1) + 1.0, 2.0 - float(s2) + 1.0
assert abs(step1 - step2) < 1e-6, ("the two notes moved apart", s1, s2)
assert 0.0 < step1 <= 1.0 + 1e-6, ("grid step", step1)
assert abs(float(l1) - 1.0) < 1e-6 and abs(float(l2) - 2.0) < 1e-6, ("lengths", l1, l2)
print("moved by the grid step", step1)
EOF
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
