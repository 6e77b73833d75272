#!/usr/bin/env bash
# Ghost pattern colours in the Standalone under a virtual X server with openbox, driven through its test control
# channel: a Scrivet of two
# patterns (the roll shows "Pattern 2"; "Pattern 1" holds a note at beats 16 to 24 that shows as its ghost). The
# Layers corner button (where the window report's roll_corner_buttons line puts it) opens the card; Pattern 1's
# colour chip (where its roll_layers_pattern line puts it) opens the colour grid of twelve swatches and "Auto"
# ("roll.layer_swatches", which keeps where each lies). The rose swatch paints the chip rose (the colour the line says
# the chip was painted in) and is stored as the pattern's colour (the saved state, after a quit); on the
# next launch the grid's "Auto" row gives the pattern back its automatic colour: 0 in the saved state.
# Usage: standalone-ghost-colours-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
pattern_colour() { python3 "$scripts/standalone-arrangement.py" show "$settings" | awk '$1 == "pattern" && $2 == 1 { print $NF }'; }
# The middle of the area after the name $2 on the report line $1
middle_of() {
    sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" \
        | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }'
}
park() { control hover id=status_bar x=5 y=2 >/dev/null; }

# The window and its roll; the Layers button pressed; sets chip_x and chip_y, the middle of Pattern 1's colour chip
open_card() {
    local line bx by
    control_launch "$home/standalone.log"
    control_wait 10 report -- "text=~^roll_corner_buttons .* layers -?\\d+,-?\\d+ [1-9]" >/dev/null \
        || fail "the roll shows no Layers button: $(window_report | grep "^roll_corner_buttons")"
    read -r bx by <<<"$(middle_of "$(window_report | grep "^roll_corner_buttons ")" layers)"
    control_press_in_window editor "$bx" "$by" || fail "the Layers button took no press"
    park
    control_wait 10 report -- "text=~^roll_layers_pattern 1 " >/dev/null \
        || fail "the Layers button opened no card listing Pattern 1"
    line=$(window_report | grep "^roll_layers_pattern 1 ")
    read -r chip_x chip_y <<<"$(middle_of "$line" swatch)"
    echo "Pattern 1's colour chip at $chip_x,$chip_y ($line)"
}

# The chip pressed opens the grid
open_grid() {
    control_press_in_window editor "$chip_x" "$chip_y" || fail "the colour chip took no press"
    control_wait 10 find id=roll.layer_swatches -- showing=true >/dev/null || fail "the colour chip opened no swatch grid"
    echo "the swatch grid shows"
}
# Presses the grid's place $1 (swatch_N or auto); the grid closes
pick() {
    control press id=roll.layer_swatches at="$1" | grep -q '"pressed": true' || fail "the grid's $1 took no press"
    control_wait 5 find id=roll.layer_swatches -- "showing!=true" >/dev/null || fail "the grid stayed open after $1"
}

control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:16:8 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" 1:72:2:4 \
    || fail "could not seed the two patterns"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
before=$(pattern_colour)
echo "Pattern 1's colour before: $before"

# 1. The rose swatch (the fifth of the first row, 0xFB7185): the chip shows it and the saved state keeps it
open_card
open_grid
auto_chip=$(window_report | sed -n "s/^roll_layers_pattern 1 .* colour=\([0-9a-f]*\).*/\1/p")
pick swatch_4
control_wait 5 report -- "text=~^roll_layers_pattern 1 .* colour=fffb7185" >/dev/null \
    || fail "the chip is not rose after the pick: $(window_report | grep "^roll_layers_pattern 1 ")"
echo "the chip is rose (it was $auto_chip)"
control_quit || fail "the window did not quit cleanly"
[ "$(pattern_colour)" = "fffb7185" ] \
    || fail "the saved state holds Pattern 1's colour $(pattern_colour), not the rose swatch"
echo "saved: Pattern 1's colour $(pattern_colour)"

# 2. Auto (the row under the swatches) gives back the automatic colour
open_card
open_grid
pick auto
control_wait 5 report -- "text=~^roll_layers_pattern 1 .* colour=$auto_chip" >/dev/null \
    || fail "Auto did not paint the chip in its automatic colour $auto_chip again: $(window_report | grep "^roll_layers_pattern 1 ")"
control_quit || fail "the window did not quit cleanly"
[ "$(pattern_colour)" = "00000000" ] || fail "Auto left Pattern 1's colour at $(pattern_colour)"
echo "saved: Pattern 1's colour $(pattern_colour) (automatic)"
echo "PASS"
JOURNEY
