#!/usr/bin/env bash
# MPE Expression Defaults in the Standalone under a virtual X server with openbox, driven with xdotool: the Grid &
# Feel menu's "MPE Defaults  (Auto)" (its seventh item) opens the panel over the roll; Manual, then a press a quarter
# along the Pressure slider and Close; a note drawn with the pencil after that starts with a flat pressure curve at
# 0.25, and the state saved on quit holds it (its two "PR" points), while the three notes drawn before keep theirs.
# The panel is found by the top line of its frame: its sheen (0x12FFFFFF) over its top border (0x334155) is one row
# of 0x414E61, 330 of its 340 wide, 5 in from either side; its lengths are logical pixels times the editor's UI scale.
# Usage: standalone-b4-mpe-journey.sh BINARY TITLE [SHOTS_FOLDER]
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; shots="${5:-}"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
shot() { [ -n "$shots" ] && xwd -silent -id "$w" > "$shots/$1.xwd"; return 0; }
park() { xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.3; }

# The panel frame: sets frame_x, frame_y and s from its sheen line
sheen=
frame_shown() {
    sheen=$(picture lines 414e61 300 | awk "{ n = \$3 - \$2 + 1 } n >= 320 && n <= 700 { print; exit }")
    [ -n "$sheen" ]
}
frame_gone() { ! frame_shown; }

# x, y of a logical offset from the top left corner of the frame
at() { python3 -c "print(round($frame_x + $1 * $s), round($frame_y + $2 * $s))"; }
click_panel() {
    local x y
    read -r x y <<<"$(at "$1" "$2")"
    click_at "$x" "$y"
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
state put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 || fail "the notes could not be written into $settings"
launch_window "$home/standalone.log"
y=$((height * 3 / 5))
wait_runs three || fail "three notes are not drawn on row $y (runs: $now)"
echo "notes drawn at $now"
park

# The Grid & Feel pill at the left of the playback bar: Tuning..., Snapping, Groove..., Scale..., then
# "MPE Defaults  (Auto)" (Tune Points is disabled without a selection)
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" 25 67 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    waits 5 popup_menu_shown && break
    [ "$attempt" -eq 3 ] && fail "the Grid & Feel pill opened no menu"
done
sleep 0.5
xdotool key --delay 120 Down Down Down Down Down Return
park
waits 5 frame_shown || { shot panel; fail "MPE Defaults opened no MPE Expression Defaults panel"; }
read -r frame_y sheen_left sheen_right <<<"$sheen"
s=$(python3 -c "print(($sheen_right - $sheen_left + 1) / 330.0)")
frame_x=$(python3 -c "print($sheen_left - 5 * $s)")
echo "MPE Expression Defaults: frame at $frame_x, $frame_y, scale $s"

# Manual (the right segment, 73 to 103 down), Pressure at a quarter of its 296-wide track (194 to 210 down), Close
# (the button right of the last separator, 323 to 353 down)
click_panel 244 88
click_panel $(python3 -c "print(22 + 0.25 * 296)") 202
click_panel 273 338
waits 5 frame_gone || fail "Close left the panel open"
echo "Manual with Pressure at 25 %, panel closed"

# A pencil click past the three notes draws a fourth
click_at $((width * 4 / 5)) "$y"
four() { [ $# -eq 4 ]; }
wait_runs four || fail "the pencil drew no fourth note (runs: $now)"
echo "four notes drawn at $now"
park
sleep 1
quit "$w" || fail "the window did not quit cleanly"

drawn=$(state notes "$settings" | awk "\$1 > 3 { print \$1 }" | head -n 1)
[ -n "$drawn" ] || fail "the saved state holds no drawn note: $(state notes "$settings" | tr "\n" ";")"
pressure=$(state children "$settings" "$drawn" PR | tr "\n" " ")
python3 - "$pressure" <<EOF || fail "the drawn note $drawn saved the pressure points $pressure, not a flat 0.25"
import sys
values = sys.argv[1].split()
points = [(float(values[i]), float(values[i + 1])) for i in range(0, len(values), 2)]
sys.exit(not (len(points) == 2 and points[0][0] == 0.0 and points[1][0] == 1.0
              and all(abs(v - 0.25) < 0.01 for _, v in points)))
EOF
echo "the drawn note $drawn keeps the pressure points $pressure"
old=$(state children "$settings" 1 PR | tr "\n" " ")
case "$old" in *0.25*) fail "the note drawn before the panel changed took the Manual pressure ($old)" ;; esac
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "${3:-}"
