#!/usr/bin/env bash
# The Stamp tool's side panel in the Standalone under a virtual X server with openbox, driven with xdotool: with the
# pointer on the canvas the S key picks the Stamp tool, and the panel shows on its Chords tab with Triads, Major and
# Root chosen (the window report's roll_stamp_panel line). A click on the "7ths" family chip, found from the
# report's roll_stamp_chip lines, chooses the 7ths family and its first chord, Dom7; a click on the panel's collapse
# button shows the compact bar and keeps "stampPanelCollapsed" in the saved settings.
# Usage: standalone-stamp-panel-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false, \"stampPanelCollapsed\": false}"

launch_window "$home/standalone.log"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
click_on() {
    local x y rw rh
    read -r x y rw rh <<<"$1"
    [ -n "$rh" ] || return 1
    xdotool mousemove --window "$w" $((x + rw / 2)) $((y + rh / 2)) sleep 0.4 click 1 sleep 0.5
}

# 1. S picks the Stamp tool with the pointer on the canvas; the panel shows the defaults
xdotool mousemove --window "$w" $((width / 3)) $((height / 2)) sleep 0.3
xdotool key --delay 200 s
sleep 0.6
report=$(window_report)
panel=$(grep "^roll_stamp_panel " <<<"$report")
echo "$panel"
[ -n "$panel" ] || fail "the Stamp tool shows no side panel"
[[ "$panel" == *"tab=0 collapsed=0 family=2 type=0 inversion=0 chord=Major "* ]] \
    || fail "a fresh panel does not show Triads, Major and Root"

# 2. The "7ths" family chip (kind 0, family 3) chooses 7ths and its first chord
chip=$(grep "^roll_stamp_chip 0 3 " <<<"$report")
echo "$chip"
[[ "$chip" == *" 7ths at "* ]] || fail "the report gives no 7ths chip"
click_on "$(area "$chip" at)" || fail "the 7ths chip has no rectangle"
panel=$(window_report | grep "^roll_stamp_panel ")
echo "$panel"
[[ "$panel" == *" family=3 type=0 inversion=0 chord=Dom7 "* ]] || fail "the 7ths chip did not choose Dom7"

# 3. The collapse button (16 px at the panel's top right, 26 px in from its right edge) shows the compact bar
read -r px py pw ph <<<"$(area "$panel" box)"
[ -n "${ph:-}" ] || fail "the report gives no panel box"
xdotool mousemove --window "$w" $((px + pw - 18)) $((py + 10)) sleep 0.4 click 1 sleep 0.5
panel=$(window_report | grep "^roll_stamp_panel ")
echo "$panel"
[[ "$panel" == *" collapsed=1 "* ]] || fail "the collapse button did not show the compact bar"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
[ "$(json stampPanelCollapsed)" = "True" ] || fail "the saved settings do not keep the panel collapsed"
echo "PASS"
JOURNEY
