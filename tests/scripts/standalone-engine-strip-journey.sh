#!/usr/bin/env bash
# The Sound page's engine strip in the Standalone, under a virtual X server with openbox, driven with xdotool. With
# no synth hosted the page switch opens the instrument browser with the strip of the five built-in engines under its
# button row; the window report (copied through the File menu) names the tiles' places. A click on the Sampler tile
# switches to the sampler: the browser and its strip go, and the state saved on quit names the sampler mode. A
# click on the gap between two tiles picks nothing. LV2_PATH names an empty folder, so no LV2 synth of the machine
# is listed.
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

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"showSynthQuickStart\": false}" \
    || fail "could not write the settings"
launch_window "$home/standalone.log"
xdotool windowsize --sync "$w" 1400 850
width=1400; height=850
sleep 0.5

# The window report, copied through File (at 100 %, 256 px left of the right edge) > the window report; a copy
# that did not come is tried again
report() {
    for _ in 1 2 3; do
        xdotool mousemove --window "$w" 40 $((height - 40))
        sleep 0.5
        printf "before" | xclip -selection clipboard
        xdotool mousemove --window "$w" $((width - 256)) 23 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
        waits 5 popup_menu_shown || { xdotool key Escape; continue; }
        xdotool mousemove --window "$w" $((width / 4)) $((height * 2 / 3))
        sleep 0.6
        xdotool key --delay 150 Up Right Up Return
        waits 5 window_report_copied || { xdotool key Escape Escape; continue; }
        xclip -selection clipboard -o 2>/dev/null
        return
    done
}
# Tile $1 of the strip as "x y w h" in the window, from a report on stdin; nothing when the strip does not show
tile() { sed -n "s/^engine_strip_tile $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p"; }

xdotool mousemove --window "$w" "$(switch_x)" 24 sleep 0.3 click 1
sleep 1.5
shown=$(report)
read -r x0 y0 w0 h0 <<<"$(tile 0 <<<"$shown")"
read -r x1 y1 w1 h1 <<<"$(tile 1 <<<"$shown")"
[ -n "${h1:-}" ] || fail "the Sound page shows no engine strip: $(tail -n 6 <<<"$shown")"
[ "$y0" = "$y1" ] && [ "$w0" = "$w1" ] && [ $((x1 - x0 - w0)) -ge 6 ] && [ $((x1 - x0 - w0)) -le 10 ] \
    || fail "the tiles do not lie in one row with a gap of 8: $(grep engine_strip_tile <<<"$shown")"
echo "the engine strip shows: $(grep -c "^engine_strip_tile" <<<"$shown") tiles, Sampler at $x1,$y1 ${w1}x$h1"

# The gap between the Synth and Sampler tiles picks nothing: the strip still shows
xdotool mousemove --window "$w" $(((x0 + w0 + x1) / 2)) $((y1 + h1 / 2)) sleep 0.3 click 1
sleep 1
[ -n "$(report | tile 1)" ] || fail "a click in the gap between two tiles chose an engine"
echo "a click in the gap picks nothing"

xdotool mousemove --window "$w" $((x1 + w1 / 2)) $((y1 + h1 / 2)) sleep 0.3 click 1
sleep 1.5
[ -z "$(report | tile 1)" ] || fail "the Sampler tile left the browser and its strip showing"
echo "the Sampler tile switched the engine: the browser is gone"

quit "$w" || fail "the Standalone did not quit cleanly"
mode=$(python3 "$scripts/standalone-state.py" attrs "$settings" useSamplerMode)
[ "$mode" = "1" ] || fail "the state saved on quit names no sampler mode (useSamplerMode=\"$mode\")"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
