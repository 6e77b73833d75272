#!/usr/bin/env bash
# The Design modal in the Standalone under a virtual X server with openbox, driven with xdotool: Settings > "Change
# Design" opens "Design" over the roll (found by its three idle tabs NOTES, GRID and MORE, filled 0x0B0E17); a press
# on the second theme cell ("Verdant", a light theme) makes it current at once and lights the roll; the close button
# closes the panel and the program quits. current-theme.xml then names the theme, and a relaunch shows the roll in
# it: the roll's background pixel matches the one seen after the press and differs from the first launch's.
# Lengths are logical pixels times the editor's UI scale, measured from the panel's tab strip.
# Usage: standalone-b4-modal-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

park() { xdotool mousemove --window "$w" 5 $((height - 5)) sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.3; park; }

# The roll'"'"'s background: a pixel low in the note area, clear of the notes of a new document
roll_pixel() { picture pixel $((width / 2 + 420)) $((height - 170)); }

# Settings (the gear, 56 in from the right edge) > "Change Design": the fifth item that can be chosen (after
# "Recording Settings...")
open_design() {
    refocus
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    waits 5 popup_menu_shown || fail "the gear opened no menu"
    sleep 0.5
    xdotool key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Return
    park
}

# The tab strip: the first row under the ruler with three equal runs of the idle tab fill; sets strip_y, themes_left and s (tabs
# are 107.75 wide and 3 apart, drawn THEMES, NOTES, GRID, MORE)
tabs=
tabs_shown() { tabs=$(picture runs 150 $((height - 1)) 0b0e17 3 60); [ -n "$tabs" ]; }
find_panel() {
    waits 5 tabs_shown || fail "Change Design did not open the Design panel (no tab strip)"
    echo "tab runs: $tabs"
    read -r strip_y first second _ <<<"$tabs"
    notes_left=${first%-*}
    grid_left=${second%-*}
    s=$(python3 -c "print(($grid_left - $notes_left) / 110.75)")
    themes_left=$(python3 -c "print($notes_left - 1 - 110.75 * $s)")
    echo "Design: tab strip at y $strip_y, THEMES from x $themes_left, scale $s"
}
# x, y of a logical offset from the THEMES tab'"'"'s top left corner (the strip'"'"'s top is a few rows above the run)
at() { python3 -c "print(round($themes_left + $1 * $s), round($strip_y - 3 * $s + $2 * $s))"; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false}"
launch_window "$home/standalone.log"
park
sleep 1
before=$(roll_pixel)
echo "the roll before: $before"

open_design
find_panel

# The theme grid: 18 under the viewport'"'"'s top (22 + 8 under the strip'"'"'s top), five cells (W - 24) / 5 wide, 6
# apart; the second cell'"'"'s preview middle
read -r x y <<<"$(at "$(python3 -c "print((440 - 24) / 5 * 1.5 + 6)")" $((22 + 8 + 18 + 22)))"
click_at "$x" "$y"
lit() { [ "$(roll_pixel)" != "$before" ]; }
waits 5 lit || fail "the theme cell did not change the roll (pixel $(roll_pixel))"
after=$(roll_pixel)
echo "the roll after the theme press: $after"
python3 -c "import sys; b = sum(map(int, \"$before\".split())); a = sum(map(int, \"$after\".split())); sys.exit(not a > b + 150)" \
    || fail "the second cell did not light the roll ($before, then $after)"

# The close button: 10 in from the panel'"'"'s right edge, 9 down; the panel is 480 wide, 20 left of THEMES
read -r x y <<<"$(at $((480 - 20 - 10 - 13)) $((-44 + 9 + 13)))"
click_at "$x" "$y"
closed() { ! tabs_shown; }
waits 3 closed || fail "the close button did not close the Design panel"
echo "the close button closed the panel"

sleep 1
quit "$w" || fail "the window did not quit cleanly"
theme_file=$(find "$home" -name current-theme.xml | head -n 1)
[ -n "$theme_file" ] || fail "no current-theme.xml was written"
echo "saved theme state: $(grep -o "skinIndex=\"[0-9]*\"" "$theme_file")"
grep -q "skinIndex=\"1\"" "$theme_file" || fail "current-theme.xml does not keep the chosen theme"

launch_window "$home/standalone.log"
park
kept() { [ "$(roll_pixel)" = "$after" ]; }
waits 5 kept || fail "the relaunched roll shows $(roll_pixel), not the chosen theme'"'"'s $after"
echo "the relaunched roll keeps the theme: $(roll_pixel)"
quit "$w" || fail "the second window did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
