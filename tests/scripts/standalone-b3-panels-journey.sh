#!/usr/bin/env bash
# The roll's settings panels in the Standalone under a virtual X server with openbox, driven with xdotool, in one
# launch. PLAYBACK SETTINGS: the playback bar's gear (Auto mode) opens the panel over the roll; "Start at bar" takes
# 3 and "Loop count" 2, APPLY closes the panel (its frame leaves the picture) and the editor's next tick hands both
# to the processor, so the state saved on quit holds "loopStartBar" 3 and "loopCount" 2. "Stretch MIDI to BPM..."
# of the tempo's right-click menu opens the stretch panel with both tempos at 120; "Actually performed at" takes
# 100 and Stretch moves the note at beat 4.8 to beat 4 (saved on quit). "Camera Settings..." of the Settings menu
# opens the camera panel; a click on its "Right-Click Follow" row turns the setting off in settings.json at once.
# A panel is found by the top line of its frame: its sheen (0x12FFFFFF) over its top border (0x334155) is one row
# of 0x414E61, 10 shorter than the frame and 5 in from either side: 390 for PLAYBACK SETTINGS (400 logical pixels
# times the UI scale), 370 for the camera panel (380 logical) and 350 for the stretch panel (360 plain pixels).
# The header's glyphs (standalone-picture.py glyphs) give the tempo (the 7th); the Settings gear is 56 in from the
# window's right edge.
# Usage: standalone-b3-panels-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.3; }

# A panel frame whose sheen is $1 to $2 long: sets sheen to "y left right"
sheen=
sheen_low=380; sheen_high=560
frame_shown() {
    sheen=$(picture lines 414e61 300 \
        | awk -v lo="$sheen_low" -v hi="$sheen_high" "{ n = \$3 - \$2 + 1 } n >= lo && n <= hi { print; exit }")
    [ -n "$sheen" ]
}
frame_gone() { ! frame_shown; }
# The frame of a sheen $1 logical pixels long: sets frame_x, frame_y and s
frame_from_sheen() {
    read -r frame_y sheen_left sheen_right <<<"$sheen"
    s=$(python3 -c "print(($sheen_right - $sheen_left + 1) / $1)")
    frame_x=$(python3 -c "print($sheen_left - 5 * $s)")
}
popup_shown() { [ -n "$(xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1)" ]; }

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
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"cameraRightClickFollow\": true}"
state put "$settings" 1:60:4.8:1 || fail "the saved state takes no notes"
launch_window "$home/standalone.log"
park

# The gear right of TRIGGER in the playback bar (67 px down, under the header): the pair, 84 + 26 wide, sits in the
# middle of the window-wide roll
click_at $((width / 2 + 42)) 67
waits 5 frame_shown || fail "the gear opened no PLAYBACK SETTINGS panel"
frame_from_sheen 390.0
echo "PLAYBACK SETTINGS: frame at $frame_x, $frame_y, scale $s"

# The fields: "Start at bar" from 91 to 121 down, "Loop count" from 170 to 200; APPLY right of CANCEL 218 down
type_into 200 106 3
type_into 200 185 2
read -r x y <<<"$(at 295 233)"
click_at "$x" "$y"
waits 5 frame_gone || fail "APPLY left the panel open"
echo "APPLY closed the panel"

# The tempo's right-click menu: "Type BPM...", "Tap Tempo...", then "Stretch MIDI to BPM..."
glyphs=$(picture glyphs 20 40 $((width / 3)) "$width")
tempo=$(tr " " "\n" <<<"$glyphs" | sed -n 7p)
[ -n "$tempo" ] || fail "no tempo among the header glyphs: $glyphs"
xdotool mousemove --window "$w" $(( (${tempo%-*} + ${tempo#*-}) / 2 )) 24 sleep 0.3 click 3
waits 5 popup_shown || fail "a right-click on the tempo opened no menu"
xdotool key --delay 150 Down Down Down Return
park
sheen_low=346; sheen_high=354
waits 5 frame_shown || fail "Stretch MIDI to BPM... opened no stretch panel"
frame_from_sheen 350.0
echo "Stretch MIDI to BPM: frame at $frame_x, $frame_y"
# "Actually performed at (BPM)" from 184 to 214 down; Stretch, the middle button, 244 to 276 down
type_into 180 199 100
read -r x y <<<"$(at 180 260)"
click_at "$x" "$y"
waits 5 frame_gone || fail "Stretch left the stretch panel open"
echo "Stretch closed the panel"

# The Settings menu: Up from the top reaches its last item, Fullscreen; one more, "Camera Settings..."
xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
waits 5 popup_shown || fail "the Settings gear opened no menu"
xdotool key --delay 150 Up Up Return
park
sheen_low=366; sheen_high=374
waits 5 frame_shown || fail "Camera Settings... opened no camera panel"
frame_from_sheen 370.0
echo "Camera Settings: frame at $frame_x, $frame_y"
# Its rows of ink from the top: the title, "FOLLOW", then the "Right-Click Follow" row
read -r left top <<<"$(at 22 8)"
read -r right bottom <<<"$(at 330 150)"
rows=$(picture inkrows "$left" "$right" "$top" "$bottom")
row=$(tr " " "\n" <<<"$rows" | sed -n 3p)
[ -n "$row" ] || fail "the camera panel shows no Right-Click Follow row (ink rows: $rows)"
read -r x _ <<<"$(at 120 0)"
click_at "$x" $(( (${row%-*} + ${row#*-}) / 2 ))
follow_off() { [ "$(json cameraRightClickFollow)" = "False" ]; }
waits 5 follow_off || fail "a click on Right-Click Follow left cameraRightClickFollow at $(json cameraRightClickFollow)"
echo "Right-Click Follow is off in settings.json"
xdotool key Escape
waits 5 frame_gone || fail "Escape left the camera panel open"
sleep 1
quit "$w" || fail "the window did not quit cleanly"

bar=$(state attrs "$settings" loopStartBar)
loops=$(state attrs "$settings" loopCount)
python3 -c "import sys; sys.exit(not (float(sys.argv[1]) == 3.0 and float(sys.argv[2]) == 2.0))" "$bar" "$loops" \
    || fail "the saved state holds loopStartBar $bar and loopCount $loops, not 3 and 2"
echo "the saved state holds loopStartBar $bar and loopCount $loops"
notes=$(state notes "$settings")
python3 -c "import sys; f = sys.argv[1].split(); sys.exit(not (len(f) == 4 and abs(float(f[2]) - 4.0) < 1e-6))" "$notes" \
    || fail "the stretch did not move the note from beat 4.8 to 4: $notes"
echo "the stretched note starts at beat 4: $notes"
echo "PASS"
JOURNEY
