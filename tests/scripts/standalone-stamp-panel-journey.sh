#!/usr/bin/env bash
# The Stamp tool's side panel in the Standalone under a virtual X server with openbox, driven through its test control
# channel: with the pointer on the canvas the S key picks the Stamp tool, and the panel shows on its Chords tab with
# Triads, Major and Root chosen (the window report's roll_stamp_panel line). A press on the "7ths" family chip, found
# from the report's roll_stamp_chip lines, chooses the 7ths family and its first chord, Dom7; a press on the panel's
# collapse button shows the compact bar and keeps "stampPanelCollapsed" in the saved settings.
# Usage: standalone-stamp-panel-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"playlistOpen\": false, \"stampPanelCollapsed\": false}"
control_launch "$home/standalone.log"
roll_view || fail "the window report tells nothing of the roll's view"

# The rectangle after a name ($2) in a report line ($1): "x,y wxh" as "x y w h"
area() { sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1"; }
# True once a report has a line matching the pattern $1 (grep -E); the report in report, the line in line
reads() { report=$(window_report); line=$(grep -E "$1" <<<"$report" | head -n 1); [ -n "$line" ]; }

# 1. S picks the Stamp tool with the pointer on the canvas; the panel shows the defaults
control hover id=roll >/dev/null || fail "the roll took no hover"
control key key=s >/dev/null
control_wait 5 state -- 'text~uiTool="5"' >/dev/null || fail "S did not pick the Stamp tool"
waits 5 reads "^roll_stamp_panel " || fail "the Stamp tool shows no side panel"
echo "$line"
[[ "$line" == *"tab=0 collapsed=0 family=2 type=0 inversion=0 chord=Major "* ]] \
    || fail "a fresh panel does not show Triads, Major and Root"

# 2. The "7ths" family chip (kind 0, family 3) chooses 7ths and its first chord
chip=$(grep "^roll_stamp_chip 0 3 " <<<"$report")
echo "$chip"
[[ "$chip" == *" 7ths at "* ]] || fail "the report gives no 7ths chip"
read -r cx cy cw ch <<<"$(area "$chip" at)"
[ -n "${ch:-}" ] || fail "the 7ths chip has no rectangle"
roll_press_at $((cx + cw / 2)) $((cy + ch / 2)) || fail "the 7ths chip took no press"
waits 5 reads "^roll_stamp_panel .* family=3 type=0 inversion=0 chord=Dom7 " \
    || fail "the 7ths chip did not choose Dom7: $(grep "^roll_stamp_panel" <<<"$report")"
echo "$line"

# 3. The collapse button (16 px at the panel's top right, 26 px in from its right edge) shows the compact bar
read -r px py pw ph <<<"$(area "$line" box)"
[ -n "${ph:-}" ] || fail "the report gives no panel box"
roll_press_at $((px + pw - 18)) $((py + 10)) || fail "the collapse button took no press"
waits 5 reads "^roll_stamp_panel .* collapsed=1 " || fail "the collapse button did not show the compact bar: $(grep "^roll_stamp_panel" <<<"$report")"
echo "$line"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
[ "$(json stampPanelCollapsed)" = "True" ] || fail "the saved settings do not keep the panel collapsed"
echo "PASS"
JOURNEY
