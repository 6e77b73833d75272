#!/usr/bin/env bash
# The User Preferences window in the Standalone under a virtual X server with openbox, driven with xdotool: Settings >
# "User Preferences..." opens it over the roll; a press on its EDITING tab and on two of its rows ("Auto-Expand
# Timeline" on, "View Before Bar 1" off) apply at once, so settings.json holds both and "prefsTab2" 2 while the
# program runs and after it quits; a second launch opens the window on the EDITING tab again (its tab is the lit
# one in the picture).
# The window is found by the top line of its frame; its lengths are logical pixels times the editor's UI scale,
# measured from the frame's top left corner.
# Usage: standalone-b2-prefs-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.3; }

# Settings (the gear, 56 in from the right edge) > its first item, "User Preferences..."
open_preferences() {
    refocus
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    waits 5 popup_menu_shown || fail "the gear opened no menu"
    sleep 0.5
    xdotool key Down sleep 0.2 key Return
    park
}

# The window frame: its sheen (0x12FFFFFF) over its top border (0x334155) is one row of 0x414E61, 570 of the 580
# wide, 5 in from either side; sets frame_x, frame_y and s
sheen=
frame_shown() {
    sheen=$(picture lines 414e61 500 | head -n 1)
    [ -n "$sheen" ]
}
find_window() {
    sleep 1
    waits 2 frame_shown || fail "User Preferences did not open (no frame)"
    read -r frame_y sheen_left sheen_right <<<"$sheen"
    s=$(python3 -c "print(($sheen_right - $sheen_left + 1) / 570.0)")
    frame_x=$(python3 -c "print($sheen_left - 5 * $s)")
    echo "User Preferences: frame at $frame_x, $frame_y, scale $s"
}
# x, y of a logical offset from the top left corner of the frame
at() { python3 -c "print(round($frame_x + $1 * $s), round($frame_y + $2 * $s))"; }
# The blue channel inside tab $1 (its lower left corner, clear of its label)
tab_blue() {
    local x y
    read -r x y <<<"$(at "$(python3 -c "print(26 + $1 * (85.5 + 3) + 7)")" 68)"
    picture pixel "$x" "$y" | cut -d " " -f 3
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false, \"prefsTab2\": 0, \"autoExpandTimeline\": false, \"viewBeforeBarOne\": true}"
launch_window "$home/standalone.log"
park
open_preferences
find_window

# The EDITING tab: the third of six, (528 - 15) / 6 wide, 3 apart, from 26 in; the tab row runs from 51 to 73 down
read -r x y <<<"$(at "$(python3 -c "print(26 + 2 * 88.5 + 42)")" 62)"
click_at "$x" "$y"
tab_saved() { [ "$(json prefsTab2)" = "2" ]; }
waits 5 tab_saved || fail "the EDITING tab left prefsTab2 at $(json prefsTab2)"
echo "the EDITING tab is saved"

# Its first grid row: the page starts 81 down, the "Editing" header takes 25.5, the row is 18 high; the second
# column starts 255 + 18 right of the first
read -r x y <<<"$(at 66 115.5)"
click_at "$x" "$y"
read -r x y <<<"$(at 339 115.5)"
click_at "$x" "$y"
rows_saved() { [ "$(json autoExpandTimeline)" = "True" ] && [ "$(json viewBeforeBarOne)" = "False" ]; }
waits 5 rows_saved || fail "the two rows saved autoExpandTimeline $(json autoExpandTimeline), viewBeforeBarOne $(json viewBeforeBarOne)"
echo "both rows applied and were saved at once"

quit "$w" || fail "the window did not quit cleanly"
rows_saved || fail "settings.json lost the rows on quit"
tab_saved || fail "settings.json lost prefsTab2 on quit"

# A second launch opens the window on the EDITING tab: its tab is filled lighter than the GENERAL tab
launch_window "$home/standalone.log"
park
open_preferences
find_window
editing=$(tab_blue 2); general=$(tab_blue 0)
echo "tab fills (blue): EDITING $editing, GENERAL $general"
[ "$editing" -ge $((general + 5)) ] || fail "the window did not open on the EDITING tab"
quit "$w" || fail "the second window did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
