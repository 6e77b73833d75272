#!/usr/bin/env bash
# The roll's arrow and tool keys in the Standalone, under a virtual X server with openbox, typed on the X keyboard with
# xdotool (the pointer put on the roll and the window report read through the test control channel), in
# one launch on three notes (60 at beat 1, one beat long; 64 at beat 2, two beats long; 48 at beat 8, two beats
# long, bent by the pitch points 0/0 and 1/1): Ctrl+A selects them all, Shift+Up transposes them a semitone,
# Ctrl+Up an octave, Left nudges them back by one grid step, Shift+Right on by a beat; Ctrl+Shift+Down duplicates
# them a semitone below and a second press at once moves the copies on (one set of copies, 2 below); P picks the
# Point tool, where Ctrl+A selects the copies' pitch points and Alt+Up raises them by 0.1 semitone; F turns follow
# on, W turns Reveal on, Z frames the copies; Shift+P hides the pitch points, which leaves the hint
# "Pitch points hidden  |  Shift+P to show" on the status line (read from the window report). Ctrl+Q saves the
# state: the notes are at 73, 77 and 61 with copies at 71, 75 and 59, all moved by the same step (a beat less one
# grid step, the step at most one beat), their lengths kept; only the copy of the bent note has its points raised;
# the tool is the Point tool ("uiTool" 1), "uiFollow" 1, "uiReveal" on, and the view shows the copies' 17 rows and
# the rows of their bend with 5 rows to spare ("viewZoomY" 128 / 21).
# Ctrl+Shift+R is left to standalone-b2-runner-journey.sh: the runner shows only while the transport plays over the
# focused note's bend and saves nothing, so that journey plays through JACK and reads each picture at its playhead.
# Usage: standalone-b2-keys-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:60:1:1 2:64:2:2 3:48:8:2:PP=0/0,1/1 \
    || fail "the notes could not be written into $settings"
python3 "$scripts/standalone-state.py" set "$settings" uiFollow=0 uiReveal=0 \
    || fail "follow and Reveal could not be turned off in $settings"

control_launch "$home/keys.log"
# The keys are typed on the X keyboard (the path this journey proves reaches the roll), so the Standalone's window
# is the active one first
xdotool windowactivate --sync "$w" 2>/dev/null
control_wait 10 find text="$title" -- active=true >/dev/null || fail "the Standalone's window is not the active one"

# The keys go to the roll with the pointer on its canvas
control_wait 10 find id=roll -- showing=true >/dev/null || fail "the roll does not show"
control hover id=roll | grep -q '"hovered": true' || fail "the pointer did not stay on the roll"
xdotool key --delay 250 ctrl+a shift+Up ctrl+Up Left shift+Right
# The second Ctrl+Shift+Down within 1.5 s of the first moves the copies rather than copying again
xdotool key --delay 200 ctrl+shift+Down ctrl+shift+Down
xdotool key --delay 250 p ctrl+a alt+Up f w z shift+p

control_wait 10 report -- "text=~^status_line .*Pitch points hidden  \|  Shift\+P to show" >/dev/null
hint=$(status_line)
echo "status line after Shift+P: $hint"
case "$hint" in
    *"Pitch points hidden  |  Shift+P to show"*) ;;
    *) fail "Shift+P did not leave its hint on the status line: $hint" ;;
esac

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

notes=$(python3 "$scripts/standalone-state.py" notes "$settings" | sort -n)
echo "saved notes: $(echo "$notes" | tr "\n" ";")"
points=$(python3 "$scripts/standalone-state.py" points "$settings" | sort -n)
echo "saved points: $(echo "$points" | tr "\n" ";")"
view=$(python3 "$scripts/standalone-state.py" view "$settings")
echo "saved view: $view"
read -r tool follow reveal <<<"$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTool uiFollow uiReveal | tr "\n" " ")"
echo "saved tool $tool, follow $follow, reveal $reveal"
[ "$tool" = "1" ] || fail "P did not leave the Point tool (uiTool $tool)"
[ "$follow" = "1" ] || fail "F did not turn follow on (uiFollow $follow)"
case "$reveal" in 1|true) ;; *) fail "W did not turn Reveal on (uiReveal $reveal)" ;; esac

python3 - "$notes" "$points" "$view" <<EOF || fail "the saved notes, points or view are not what the keys leave"
import sys
rows = [l.split() for l in sys.argv[1].splitlines() if l.strip()]
assert len(rows) == 6, ("one set of copies", rows)
by_pitch = {int(p): (int(i), float(s), float(l)) for i, p, s, l in rows}
assert sorted(by_pitch) == [59, 61, 71, 73, 75, 77], ("pitches", sorted(by_pitch))
# For each note: its start before the keys, its length and the pitch of its copy
origin = {73: (1.0, 1.0, 71), 77: (2.0, 2.0, 75), 61: (8.0, 2.0, 59)}
step = origin[73][0] - by_pitch[73][1] + 1.0
assert 0.0 < step <= 1.0 + 1e-6, ("grid step", step)
for pitch, (start, length, copy) in origin.items():
    for p in (pitch, copy):
        assert abs(start - by_pitch[p][1] + 1.0 - step) < 1e-6, ("the notes moved apart", p, by_pitch[p])
        assert abs(by_pitch[p][2] - length) < 1e-6, ("length", p, by_pitch[p])
points = {}
for l in sys.argv[2].splitlines():
    if l.strip():
        ident, index, t, v = l.split()[:4]
        points.setdefault(int(ident), []).append((float(t), float(v)))
bent, copy = by_pitch[61][0], by_pitch[59][0]
assert sorted(points) == sorted([bent, copy]), ("notes with points", points)
assert [v for _, v in points[bent]] == [0.0, 1.0], ("the points of the bent note", points[bent])
raised = [v for _, v in points[copy]]
assert len(raised) == 2 and abs(raised[0] - 0.1) < 1e-4 and abs(raised[1] - 1.1) < 1e-4, ("Alt+Up", raised)
scroll_x, scroll_y, zoom_x, zoom_y = (float(x) for x in sys.argv[3].split())
# Z over the copies: pitches 59 to 75 with the raised bend reaching 61, five rows to spare
assert abs(zoom_y - 128.0 / 21.0) < 0.01, ("Z did not frame the rows", zoom_y)
assert abs(scroll_y - (127 - 75 - 2)) < 1e-3, ("Z did not put the top copy two rows down", scroll_y)
# The beats: a beat to spare each side of the copies (beats 1 to 10 here) over the whole timeline
first, last = by_pitch[71][1], by_pitch[59][1] + by_pitch[59][2]
timeline = zoom_x * (last - first + 2.0)
assert abs(zoom_x - 2.0) > 0.1 and abs(timeline - round(timeline)) < 1e-3, ("Z did not frame the beats", zoom_x)
assert abs(scroll_x - max(0.0, first - 1.0)) < 1e-3, ("Z did not start the view a beat early", scroll_x)
print("moved by the grid step", step, "copies 2 below, points raised, view", sys.argv[3])
EOF
echo "PASS"
JOURNEY
