#!/usr/bin/env bash
# PLAYBACK SETTINGS in the Standalone under a virtual X server with openbox, driven with xdotool: the playback bar's
# gear (Auto mode) opens the panel over the roll; "Start at bar" takes 3 and "Loop count" 2, APPLY closes the panel
# (its frame leaves the picture) and the editor's next tick hands both to the processor, so the state saved on quit
# holds "loopStartBar" 3 and "loopCount" 2.
# The panel is found by the top line of its frame: its sheen (0x12FFFFFF) over its top border (0x334155) is one row
# of 0x414E61, 390 of its 400 wide, 5 in from either side; its lengths are logical pixels times the editor's UI scale.
# Usage: standalone-b3-panels-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.3; }

# The panel frame: sets frame_x, frame_y and s from its sheen line
sheen=
frame_shown() {
    sheen=$(picture lines 414e61 300 | awk "{ n = \$3 - \$2 + 1 } n >= 380 && n <= 560 { print; exit }")
    [ -n "$sheen" ]
}
frame_gone() { ! frame_shown; }

# x, y of a logical offset from the top left corner of the frame
at() { python3 -c "print(round($frame_x + $1 * $s), round($frame_y + $2 * $s))"; }

# Types into the field at a logical offset of the frame: a click puts the caret there, Ctrl+A selects what it holds
type_into() {
    local x y
    read -r x y <<<"$(at "$1" "$2")"
    click_at "$x" "$y"
    xdotool key ctrl+a sleep 0.1 type --delay 80 "$3"
    sleep 0.2
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
launch_window "$home/standalone.log"
park

# The gear right of TRIGGER in the playback bar (67 px down, under the header): the pair, 84 + 26 wide, sits in the
# middle of the window-wide roll
click_at $((width / 2 + 42)) 67
waits 5 frame_shown || fail "the gear opened no PLAYBACK SETTINGS panel"
read -r frame_y sheen_left sheen_right <<<"$sheen"
s=$(python3 -c "print(($sheen_right - $sheen_left + 1) / 390.0)")
frame_x=$(python3 -c "print($sheen_left - 5 * $s)")
echo "PLAYBACK SETTINGS: frame at $frame_x, $frame_y, scale $s"

# The fields: "Start at bar" from 91 to 121 down, "Loop count" from 170 to 200; APPLY right of CANCEL 218 down
type_into 200 106 3
type_into 200 185 2
read -r x y <<<"$(at 295 233)"
click_at "$x" "$y"
waits 5 frame_gone || fail "APPLY left the panel open"
echo "APPLY closed the panel"
sleep 1
quit "$w" || fail "the window did not quit cleanly"

bar=$(state attrs "$settings" loopStartBar)
loops=$(state attrs "$settings" loopCount)
python3 -c "import sys; sys.exit(not (float(sys.argv[1]) == 3.0 and float(sys.argv[2]) == 2.0))" "$bar" "$loops" \
    || fail "the saved state holds loopStartBar $bar and loopCount $loops, not 3 and 2"
echo "the saved state holds loopStartBar $bar and loopCount $loops"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
