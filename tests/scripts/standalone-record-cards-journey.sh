#!/usr/bin/env bash
# The REC ARMED pill and its two cards in the Standalone under a virtual X server with openbox, driven with xdotool:
# the header's Record arms recording and the pill shows at the roll's top right; a left click on it opens the
# record-arm card below it, a right click the "Recording" card. There "+" of "Record timing offset" is pressed twice
# and the COUNT-IN row once: settings.json then holds "recordOffsetMs" 10 and "recordCountIn" false.
# The card's controls are found from the roll's geometry (a paint probe) and the card's layout at UI scale 100.
# Usage: standalone-record-cards-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

park() { xdotool mousemove --window "$w" 700 600 sleep 0.3; }
glyph_x() {
    local run
    run=$(tr " " "\n" <<<"$glyphs" | sed -n "$1p")
    [ -n "$run" ] || fail "no header glyph $1 (glyphs: $glyphs)"
    echo $(( (${run%-*} + ${run#*-}) / 2 ))
}

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"recordCountIn\": true}"
launch_window "$home/standalone.log"
park
sleep 1
probe_roll_at $((width / 2)) $((height / 2)) || fail "no roll geometry"
park

# The header's Record (its fourth glyph) arms recording; the pill's red then shows below the roll's header
glyphs=$(picture glyphs 20 40 $((width / 3)) "$width")
record_x=$(glyph_x 4)
xdotool mousemove --window "$w" "$record_x" 24 sleep 0.3 click 1
park
pill_red() { found=$(picture red $((ox + rw / 2)) $((oy + hh)) $((rw / 2)) 60); [ "${found%% *}" -ge 20 ]; }
waits 5 pill_red || fail "no REC ARMED pill after Record armed (red: $found)"
read -r _ pill_x pill_y <<<"$found"
echo "the pill shows around $pill_x, $pill_y"
[ "$pill_x" -le $((ox + rw - 52)) ] && [ "$pill_x" -ge $((ox + rw - 52 - 240)) ] || fail "the pill is not at the roll's top right"

# A left click opens the record-arm card below the pill
below() { picture region $((pill_x - 100)) $((pill_y + 30)) 120 80; }
before=$(below)
xdotool mousemove --window "$w" "$pill_x" "$pill_y" sleep 0.3 click 1
sleep 0.6
[ "$(below)" != "$before" ] || fail "a left click on the pill opened no card below it"
echo "the record-arm card opened"

# A right click opens "Recording": 736 wide, 654 high with these settings, centred over the roll
xdotool mousemove --window "$w" "$pill_x" "$pill_y" sleep 0.3 click 3
sleep 0.8
X=$((ox + (rw - 736) / 2))
T=$((oy + (rh - 654) / 2))
[ "$T" -ge $((oy + 4)) ] || T=$((oy + 4))
echo "Recording card at $X, $T"
for _ in 1 2; do
    xdotool mousemove --window "$w" $((X + 699)) $((T + 435)) sleep 0.3 click 1
    sleep 0.3
done
xdotool mousemove --window "$w" $((X + 547)) $((T + 511)) sleep 0.3 click 1
sleep 0.5
xdotool key Escape
sleep 0.5

offset=$(json recordOffsetMs)
countin=$(json recordCountIn)
echo "saved recordOffsetMs $offset, recordCountIn $countin"
[ "$offset" = "10" ] || fail "the offset's + pressed twice did not save 10 ms (saved $offset)"
[ "$countin" = "False" ] || fail "the COUNT-IN row did not switch the count-in off (saved $countin)"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
JOURNEY
