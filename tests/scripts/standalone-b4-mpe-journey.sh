#!/usr/bin/env bash
# MPE Expression Defaults in the Standalone under a virtual X server with openbox, driven through its test control
# channel: the Grid & Feel button (where the window report's roll_playback_bar places it) opens its menu, whose
# "MPE Defaults  (Auto)" opens the panel over the roll; Manual, then a press a quarter along the Pressure slider and
# Close (each where the report's roll_panel_area lines place them); a note drawn with the pencil after that starts
# with a flat pressure curve at 0.25, and the state saved on quit holds it (its two "PR" points), while the three
# notes drawn before keep theirs.
# Usage: standalone-b4-mpe-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 100 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
report=
read_report() { report=$(window_report); }
# The middle "x y" of the rectangle after the name $2 on the last report's line beginning with $1
middle_of() {
    sed -n "s/^$1 .*$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | head -n 1 \
        | awk '{ print $1 + int($3 / 2), $2 + int($4 / 2) }'
}
panel_open() { read_report; grep -q "^roll_panel_open MPE_Defaults\$" <<<"$report"; }
panel_closed() { ! panel_open; }
# The panel's area $1 as "x y w h" in the window's units (from the last report)
panel_area() {
    sed -n "s/^roll_panel_area mpe_defaults $1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$report" | head -n 1
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
state put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 || fail "the notes could not be written into $settings"
control_launch "$home/standalone.log"
notes_are 3 || fail "the roll does not hold the three notes (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"

# The Grid & Feel button at the left of the playback bar: its menu's "MPE Defaults  (Auto)"
read_report
read -r gx gy <<<"$(middle_of roll_playback_bar grid_menu)"
[ -n "${gy:-}" ] || fail "the report places no grid-menu button: $(grep "^roll_playback_bar" <<<"$report")"
roll_press_at "$gx" "$gy" || fail "the grid-menu button took no press"
waits 5 menu_shows || fail "the grid-menu button opened no menu"
control_menu "MPE Defaults  (Auto)" || fail "the Grid & Feel menu offers no \"MPE Defaults  (Auto)\""
waits 10 panel_open || fail "MPE Defaults opened no MPE Expression Defaults panel"
grep -q "^roll_mpe_defaults mode=auto" <<<"$report" || fail "the MPE mode is not Auto at first: $(grep "^roll_mpe" <<<"$report")"
echo "MPE Expression Defaults: $(grep "^roll_panel_area mpe_defaults" <<<"$report" | paste -s -d ";")"

# Manual, Pressure at a quarter of its track, Close
read -r ax ay aw ah <<<"$(panel_area manual)"
[ -n "${ah:-}" ] || fail "the report places no Manual on the panel"
roll_press_at $((ax + aw / 2)) $((ay + ah / 2)) || fail "Manual took no press"
manual() { read_report; grep -q "^roll_mpe_defaults mode=manual" <<<"$report"; }
waits 5 manual || fail "Manual left the mode at $(grep "^roll_mpe_defaults" <<<"$report")"
read -r ax ay aw ah <<<"$(panel_area pressure)"
[ -n "${ah:-}" ] || fail "the report places no Pressure slider on the panel"
px=$(python3 -c "print(round($ax + 0.25 * $aw))")
roll_press_at "$px" $((ay + ah / 2)) || fail "the Pressure slider took no press"
read -r ax ay aw ah <<<"$(panel_area close)"
[ -n "${ah:-}" ] || fail "the report places no Close on the panel"
roll_press_at $((ax + aw / 2)) $((ay + ah / 2)) || fail "Close took no press"
waits 5 panel_closed || fail "Close left the panel open"
echo "Manual with Pressure at 25 %, panel closed"

# A pencil press past the three notes draws a fourth
roll_press 24 72 || fail "the roll took no pencil press"
notes_are 4 || fail "the pencil drew no fourth note (notes: $notes)"
echo "four notes: $(tr "\n" ";" <<<"$notes")"
control_quit || fail "the window did not quit cleanly"

drawn=$(state notes "$settings" | awk "\$1 > 3 { print \$1 }" | head -n 1)
[ -n "$drawn" ] || fail "the saved state holds no drawn note: $(state notes "$settings" | tr "\n" ";")"
pressure=$(state children "$settings" "$drawn" PR | tr "\n" " ")
python3 - "$pressure" <<PY || fail "the drawn note $drawn saved the pressure points $pressure, not a flat 0.25"
import sys
values = sys.argv[1].split()
points = [(float(values[i]), float(values[i + 1])) for i in range(0, len(values), 2)]
sys.exit(not (len(points) == 2 and points[0][0] == 0.0 and points[1][0] == 1.0
              and all(abs(v - 0.25) < 0.01 for _, v in points)))
PY
echo "the drawn note $drawn keeps the pressure points $pressure"
old=$(state children "$settings" 1 PR | tr "\n" " ")
case "$old" in *0.25*) fail "the note drawn before the panel changed took the Manual pressure ($old)" ;; esac
echo "PASS"
JOURNEY
