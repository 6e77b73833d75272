#!/usr/bin/env bash
# The Sound page's engine strip in the Standalone, under a virtual X server with openbox, pressed through its test
# control channel. With no synth hosted the page switch opens the instrument browser with the strip of the five
# built-in engines under its button row; the window report names the tiles' places. A press on the Sampler tile
# switches to the sampler: the browser and its strip go, and the state saved on quit names the sampler mode. A press
# on the gap between two tiles picks nothing. LV2_PATH names an empty folder, so no LV2 synth of the machine is
# listed.
# Usage: standalone-engine-strip-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

mkdir -p "$home/.lv2"
LV2_PATH="$home/.lv2" HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
control_launch "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
control_wait 10 find id=editor -- in_window.2=1400 in_window.3=850 >/dev/null || fail "the editor did not take the new window size"

# The window report, through the test control channel of the Standalone
report() { window_report; }
# Tile $1 of the strip as "x y w h" in the window, from a report on stdin; nothing when the strip does not show
tile() { sed -n "s/^engine_strip_tile $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p"; }

control_press header.page || fail "the page switch took no press"
strip_shown() { shown=$(report); [ -n "$(tile 1 <<<"$shown")" ]; }
waits 10 strip_shown
read -r x0 y0 w0 h0 <<<"$(tile 0 <<<"$shown")"
read -r x1 y1 w1 h1 <<<"$(tile 1 <<<"$shown")"
[ -n "${h1:-}" ] || fail "the Sound page shows no engine strip: $(tail -n 6 <<<"$shown")"
[ "$y0" = "$y1" ] && [ "$w0" = "$w1" ] && [ $((x1 - x0 - w0)) -ge 6 ] && [ $((x1 - x0 - w0)) -le 10 ] \
    || fail "the tiles do not lie in one row with a gap of 8: $(grep engine_strip_tile <<<"$shown")"
echo "the engine strip shows: $(grep -c "^engine_strip_tile" <<<"$shown") tiles, Sampler at $x1,$y1 ${w1}x$h1"

# The gap between the Synth and Sampler tiles picks nothing: the strip still shows
control_press_in_window editor $(((x0 + w0 + x1) / 2)) $((y1 + h1 / 2)) || fail "the gap took no press"
[ -n "$(report | tile 1)" ] || fail "a click in the gap between two tiles chose an engine"
echo "a click in the gap picks nothing"

control_press_in_window editor $((x1 + w1 / 2)) $((y1 + h1 / 2)) || fail "the Sampler tile took no press"
strip_gone() { [ -z "$(report | tile 1)" ]; }
waits 10 strip_gone || fail "the Sampler tile left the browser and its strip showing"
echo "the Sampler tile switched the engine: the browser is gone"

control_quit || fail "the Standalone did not quit cleanly"
mode=$(python3 "$scripts/standalone-state.py" attrs "$settings" useSamplerMode)
[ "$mode" = "1" ] || fail "the state saved on quit names no sampler mode (useSamplerMode=\"$mode\")"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
