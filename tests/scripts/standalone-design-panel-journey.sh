#!/usr/bin/env bash
# The floating Design panel in the Standalone under a virtual X server with openbox, driven with xdotool: Settings >
# "Change Design" shows "Design" in a panel over the window (found by its three idle tabs NOTES, GRID and MORE,
# filled 0x0B0E17). Its title strip drags it up over the header, where the roll's own canvas could never show it, and
# to the left; there a press on the second theme cell ("Verdant", a light theme) lands on the cell and lights the
# roll, and the close button closes the panel. The window's "Options" button is gone (the power dot it covered is
# lit) and the program quits.
# Lengths are logical pixels times the editor's UI scale, measured from the panel's tab strip.
# Usage: standalone-design-panel-journey.sh BINARY TITLE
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
roll_pixel() { picture pixel $((width / 2 + 420)) $((height - 170)); }

# Settings (the gear, 56 in from the right edge) > "Change Design", the fifth item
open_design() {
    refocus
    xdotool mousemove --window "$w" $((width - 56)) 24 sleep 0.3 click 1
    waits 5 popup_menu_shown || fail "the gear opened no menu"
    sleep 0.5
    xdotool key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Return
    park
}

# The tab strip: the first row with three equal runs of the idle tab fill, 100 to 120 wide (the tabs are
# 107.75 at scale 1; the roll has narrower runs of that fill); sets strip_y, themes_left and s
tabs=
tabs_shown() { tabs=$(picture runs 0 $((height - 1)) 0b0e17 3 100 120); [ -n "$tabs" ]; }
find_panel() {
    waits 5 tabs_shown || fail "$1"
    read -r strip_y first second _ <<<"$tabs"
    notes_left=${first%-*}
    grid_left=${second%-*}
    s=$(python3 -c "print(($grid_left - $notes_left) / 110.75)")
    themes_left=$(python3 -c "print(round($notes_left - 1 - 110.75 * $s))")
    echo "Design: tab strip at y $strip_y, THEMES from x $themes_left, scale $s"
}
at() { python3 -c "print(round($themes_left + $1 * $s), round($strip_y - 3 * $s + $2 * $s))"; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false}"
launch_window "$home/standalone.log"
park
sleep 1

# The power dot'"'"'s glow (16, 25) lies where the window'"'"'s Options button was: lit, not covered
dot_lit() { local rgb; rgb=$(picture pixel 16 25); set -- $rgb; [ $(($2 - $1)) -ge 40 ]; }
waits 5 dot_lit || fail "the Options button still covers the power dot ($(picture pixel 16 25))"
echo "no Options button over the power dot"

before=$(roll_pixel)
open_design
find_panel "Change Design did not open the Design panel (no tab strip)"
y0=$strip_y; x0=$themes_left

# The title strip (22 above the strip'"'"'s top, right of the title) drags the panel 200 left and up until its
# tab strip lies 60 under the window'"'"'s top, over the header
read -r hx hy <<<"$(at 150 -22)"
xdotool mousemove --window "$w" "$hx" "$hy" sleep 0.3 mousedown 1 sleep 0.2
for step in 1 2 3 4 5; do
    xdotool mousemove --window "$w" $((hx - 40 * step)) $((hy - (y0 - 60) * step / 5)) sleep 0.1
done
xdotool mouseup 1 sleep 0.5
park
find_panel "the Design panel is gone after the drag"
echo "dragged from x $x0, y $y0 to x $themes_left, y $strip_y"
[ $((x0 - themes_left)) -ge 190 ] && [ $((x0 - themes_left)) -le 210 ] || fail "the panel moved $((x0 - themes_left)) left, not 200"
[ "$strip_y" -ge 55 ] && [ "$strip_y" -le 65 ] || fail "the panel did not go over the header (strip at y $strip_y)"

# The second theme cell'"'"'s preview middle, 18 under the viewport'"'"'s top: the press lands on it
read -r x y <<<"$(at "$(python3 -c "print((440 - 24) / 5 * 1.5 + 6)")" $((22 + 8 + 18 + 22)))"
click_at "$x" "$y"
lit() { [ "$(roll_pixel)" != "$before" ]; }
waits 5 lit || fail "the theme cell did not change the roll (pixel $(roll_pixel))"
echo "the theme cell lit the roll: $before -> $(roll_pixel)"

# The close button: 10 in from the panel'"'"'s right edge, 9 down
read -r x y <<<"$(at $((480 - 20 - 10 - 13)) $((-44 + 9 + 13)))"
click_at "$x" "$y"
closed() { ! tabs_shown; }
waits 3 closed || fail "the close button did not close the Design panel"
echo "the close button closed the panel"

quit "$w" || fail "the window did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
