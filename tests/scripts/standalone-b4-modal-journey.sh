#!/usr/bin/env bash
# The Design modal in the Standalone under a virtual X server with openbox, driven through its test control channel:
# Settings > "Change Design" opens "Design" over the roll ("design.panel", which keeps the theme cells and the close
# button it painted in its state); a press on the second theme cell ("Verdant", a light theme) makes it current at
# once and lights the roll; the close button closes the panel and the program quits. current-theme.xml then names the
# theme, and a relaunch shows the roll in it: the roll's background pixel (the window's picture: what is painted is
# what this proves) matches the one seen after the press and differs from the first launch's.
# Usage: standalone-b4-modal-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 100 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

park() { control hover id=status_bar >/dev/null; }

# The roll's background: a pixel low in the note area, clear of the notes of a new document
roll_pixel() { picture pixel $((width / 2 + 420)) $((height - 170)); }

# Settings (the gear) > "Change Design", once the panel painted its theme cells
open_design() {
    control_press header.settings || fail "the gear took no press"
    control_menu "Change Design" || fail "the gear's menu has no \"Change Design\""
    control_wait 10 find id=design.panel -- showing=true "state.theme_Verdant~," "state.close~," >/dev/null \
        || fail "Change Design did not open the Design panel with a Verdant cell and a close button"
    park
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showQuickStartOnOpen\": false}"
control_launch "$home/standalone.log"
park
control_wait 10 find id=editor -- "state.status~IDLE" >/dev/null || fail "the window shows no header"
before=$(roll_pixel)
echo "the roll before: $before"

open_design
first=$(control_field state.theme find id=design.panel)
echo "Design: the current theme is $first"
[ "$first" != Verdant ] || fail "Verdant is the current theme before the press"

# The second theme cell, Verdant
control press id=design.panel at=theme_Verdant | grep -q '"pressed": true' || fail "the Verdant cell took no press"
park
control_wait 5 find id=design.panel -- state.theme=Verdant >/dev/null || fail "the press did not make Verdant the current theme"
# (the roll fades into the new theme: the pixel once two pictures in a row agree)
after=
lit() {
    local now
    now=$(roll_pixel)
    [ "$now" != "$before" ] && [ "$now" = "$after" ] && return 0
    after=$now
    return 1
}
waits 5 lit || fail "the theme cell did not change the roll (pixel $(roll_pixel))"
echo "the roll after the theme press: $after"
python3 -c "import sys; b = sum(map(int, \"$before\".split())); a = sum(map(int, \"$after\".split())); sys.exit(not a > b + 150)" \
    || fail "the second cell did not light the roll ($before, then $after)"

# The close button
control press id=design.panel at=close | grep -q '"pressed": true' || fail "the close button took no press"
park
control_wait 3 find id=design.panel -- "showing!=true" >/dev/null || fail "the close button did not close the Design panel"
echo "the close button closed the panel"

control_quit || fail "the window did not quit cleanly"
theme_file=$(find "$home" -name current-theme.xml | head -n 1)
[ -n "$theme_file" ] || fail "no current-theme.xml was written"
echo "saved theme state: $(grep -o "skinIndex=\"[0-9]*\"" "$theme_file")"
grep -q "skinIndex=\"1\"" "$theme_file" || fail "current-theme.xml does not keep the chosen theme"

control_launch "$home/standalone.log"
park
kept() { [ "$(roll_pixel)" = "$after" ]; }
waits 5 kept || fail "the relaunched roll shows $(roll_pixel), not the chosen theme's $after"
echo "the relaunched roll keeps the theme: $(roll_pixel)"
control_quit || fail "the second window did not quit cleanly"
echo "PASS"
JOURNEY
