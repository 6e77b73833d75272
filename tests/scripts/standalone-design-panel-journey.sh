#!/usr/bin/env bash
# The floating Design panel in the Standalone under a virtual X server with openbox, driven through its test control
# channel: Settings > "Change Design" shows "Design" in a panel over the window ("design.panel", which keeps the theme
# cells, the title strip and the close button it painted in its state). Its title strip drags it up over the header,
# where the roll's own canvas could never show it, and to the left; there a press on the second theme cell ("Verdant",
# a light theme) lands on the cell and makes it the roll's theme, and the close button closes the panel. The window's
# "Options" button is gone (the power dot it covered is painted) and the program quits.
# Usage: standalone-design-panel-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
# The panel's place "x y w h" in the window (its physical pixels)
panel_place() { control_field in_window find id=design.panel | tr -d "[],"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false}"
control_launch "$home/standalone.log"

# The power dot lies where the window's Options button was: painted, with no Options button over it
control_wait 10 find id=editor -- "state.power_dot~," "state.power_dot.2!=0" >/dev/null \
    || fail "the editor painted no power dot"
control_wait 5 find text=Options -- "showing!=true" >/dev/null || fail "the window shows an Options button over the power dot"
echo "no Options button over the power dot"

# Settings > "Change Design"
control_press header.settings || fail "the gear took no press"
control_menu "Change Design" || fail "the gear's menu has no \"Change Design\""
control_wait 10 find id=design.panel -- showing=true "state.theme_Verdant~," "state.header.2!=0" "state.close.2!=0" >/dev/null \
    || fail "Change Design did not open the Design panel with its cells, title strip and close button"
read -r x0 y0 pw ph <<<"$(panel_place)"
echo "Design: the panel at $x0,$y0 ${pw}x$ph"

# The title strip dragged 200 left and up until the panel's top lies 13 under the window's top (its tab strip 60
# under it), over the header
read -r hx hy hw hh <<<"$(control_field state.header find id=design.panel | tr -d "[],")"
scale=$(control find id=design.panel | python3 -c "import json, sys; a = json.load(sys.stdin); print(a['in_window'][2] / a['size'][0])")
from_x=$(python3 -c "print($hx + 150)"); from_y=$(python3 -c "print($hy + $hh / 2)")
to_x=$(python3 -c "print($from_x - 200)"); to_y=$(python3 -c "print($from_y - ($y0 / $scale - 13))")
control press id=design.panel x="$from_x" y="$from_y" to_x="$to_x" to_y="$to_y" steps=5 | grep -q '"pressed": true' \
    || fail "the title strip took no drag"
moved() { read -r x1 y1 _ _ <<<"$(panel_place)"; [ -n "${y1:-}" ] && [ "$x1" != "$x0" ]; }
waits 5 moved || fail "the title strip drag left the panel at $x1,$y1"
echo "dragged from $x0,$y0 to $x1,$y1"
[ $((x0 - x1)) -ge 190 ] && [ $((x0 - x1)) -le 210 ] || fail "the panel moved $((x0 - x1)) left, not 200"
[ "$y1" -ge 8 ] && [ "$y1" -le 18 ] || fail "the panel did not go over the header (its top at y $y1)"
control_wait 5 find id=design.panel -- showing=true >/dev/null || fail "the Design panel is gone after the drag"

# The second theme cell: the press lands on it and makes it the theme
control press id=design.panel at=theme_Verdant | grep -q '"pressed": true' || fail "the Verdant cell took no press"
control_wait 5 find id=design.panel -- state.theme=Verdant >/dev/null \
    || fail "the press on the Verdant cell did not make it the theme: $(control_field state.theme find id=design.panel)"
echo "the theme cell made Verdant the theme"

# The close button closes the panel
control press id=design.panel at=close | grep -q '"pressed": true' || fail "the close button took no press"
control_wait 5 find id=design.panel -- "showing!=true" >/dev/null || fail "the close button did not close the Design panel"
echo "the close button closed the panel"

control_quit || fail "the window did not quit cleanly"
echo "PASS"
JOURNEY
