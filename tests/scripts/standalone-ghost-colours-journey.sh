#!/usr/bin/env bash
# Ghost pattern colours in the Standalone under a virtual X server with openbox, driven with xdotool: a Scrivet of two
# patterns (the roll shows "Pattern 2"; "Pattern 1" holds a note at beats 16 to 24 that shows as its ghost). The
# Layers corner button opens the card; Pattern 1's colour chip (where the window report's roll_layers_pattern line
# puts it) opens the colour grid of twelve swatches and "Auto" (found on the screen by its first swatch's colour).
# The rose swatch paints the chip rose and is stored as the pattern's colour (the saved state, after a quit); on the
# next launch the grid's "Auto" row gives the pattern back its automatic colour: 0 in the saved state.
# Where the roll lies comes from a paint probe (Ctrl+Shift+Alt click) as in standalone-b3-layers-journey.sh.
# Usage: standalone-ghost-colours-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.2 mousemove --window "$w" 5 5 sleep 0.6; }
pattern_colour() { python3 "$scripts/standalone-arrangement.py" show "$settings" | awk '$1 == "pattern" && $2 == 1 { print $NF }'; }

# The window and its roll; the Layers button opened; sets chip_x and chip_y, the middle of Pattern 1's colour chip
open_card() {
    launch_window "$home/standalone.log"
    file_button_x=256; file_button_y=23
    sleep 1
    probe_roll_at 600 420 || fail "no roll geometry"
    local base=$(( gy + gh < rh - 20 ? gy + gh : rh - 20 ))
    click_at $((ox + gx + gw - 20)) $((oy + base - 40 - 28))
    local line
    line=$(window_report | grep "^roll_layers_pattern 1 ")
    [ -n "$line" ] || fail "the Layers button opened no card listing Pattern 1"
    read -r chip_x chip_y cw ch < <(sed -n "s/.* swatch \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$line")
    chip_x=$((chip_x + cw / 2)); chip_y=$((chip_y + ch / 2))
    echo "Pattern 1's colour chip at $chip_x,$chip_y ($line)"
}

# The chip pressed opens the grid: sets gx0 and gy0, its top left on the screen, from the middle of its first swatch
# (0x38BDF8, 20 px square) found near the chip
open_grid() {
    local wx wy found=
    read -r wx wy < <(xdotool getwindowgeometry "$w" | sed -n "s/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p")
    click_at "$chip_x" "$chip_y"
    for _ in $(seq 1 20); do
        found=$(xwd -silent -root | python3 "$scripts/standalone-picture.py" exactmiddle \
            $((wx + chip_x - 300)) $((wy + chip_y - 300)) 600 600 38BDF8)
        [ -n "$found" ] && [ "${found%% *}" -gt 200 ] && break
        found=
        sleep 0.2
    done
    [ -n "$found" ] || fail "the colour chip opened no swatch grid"
    read -r _ sx sy <<<"$found"
    gx0=$((sx - 10)); gy0=$((sy - 10))
    echo "the swatch grid lies at $gx0,$gy0 on the screen"
}
pick() { xdotool mousemove "$1" "$2" sleep 0.4 click 1 sleep 0.8; }

first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:16:8 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" 1:72:2:4 \
    || fail "could not seed the two patterns"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true}"
before=$(pattern_colour)
echo "Pattern 1's colour before: $before"

# 1. The rose swatch (the fifth of the first row, 0xFB7185): the chip shows it and the saved state keeps it
open_card
open_grid
pick $((gx0 + 4 * 26 + 10)) $((gy0 + 10))
xdotool mousemove --window "$w" 5 5 sleep 0.6
rose=$(picture nearcount $((chip_x - 4)) $((chip_y - 4)) 9 9 FB7185)
[ "$rose" -gt 20 ] || fail "the chip is not rose after the pick ($rose rose pixels)"
echo "the chip is rose ($rose pixels)"
quit "$w" || fail "the window did not quit cleanly"
[ "$(pattern_colour)" = "fffb7185" ] \
    || fail "the saved state holds Pattern 1's colour $(pattern_colour), not the rose swatch"
echo "saved: Pattern 1's colour $(pattern_colour)"

# 2. Auto (the row under the swatches) gives back the automatic colour
open_card
open_grid
pick $((gx0 + 75)) $((gy0 + 63))
quit "$w" || fail "the window did not quit cleanly"
[ "$(pattern_colour)" = "00000000" ] || fail "Auto left Pattern 1's colour at $(pattern_colour)"
echo "saved: Pattern 1's colour $(pattern_colour) (automatic)"
echo "PASS"
JOURNEY
