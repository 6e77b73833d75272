#!/usr/bin/env bash
# The roll's own overlays as a user meets them: a fresh Standalone under a virtual X server with openbox, driven with
# xdotool, with right clicks on notes set to press-and-hold ("rightClickMode" 1 in settings.json) and three notes on
# one row. A right button held on a note keeps the note (a long hold opens the note's menu instead of deleting it)
# once Escape closes the menu. Then the Scrivet's
# playback offset ("playOffsetMs", -40 ms) shows the amber PLAYBACK badge over the roll's top left corner on the
# next launch (more amber pixels there than without the offset).
# Usage: standalone-roll-overlays.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

three() { [ $# -eq 3 ]; }

launch_with_three_notes "$home/hold.log" '{"rightClickMode": 1}'

# A right button held on a note opens the note menu from the editor's timer once 250 ms have passed, before the
# hold ring (which fills over a held segment's 2.2 s) would show: the menu and the release are
# standalone-roll-hold-menu.sh's. Here the hold leaves the notes as they were once Escape closes its menu
middle=$(echo "$now" | cut -d" " -f2)
left=${middle%-*}
right=${middle#*-}
x=$((left + (right - left) / 3))
xdotool mousemove --window "$w" "$x" "$y"
sleep 0.3
xdotool mousedown 3
sleep 1.0
xdotool mouseup 3
sleep 0.5
xdotool key Escape
sleep 0.5
wait_runs three || fail "the long hold deleted a note (runs: $now)"
echo "the long hold keeps the note"

# The playback offset badge: amber pixels in the upper left quarter of the window without and with the offset
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
quarter="0 0 $((width / 2)) $((height / 2))"
ambers() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" ambers $quarter | cut -d" " -f1; }
xdotool mousemove 1900 1070
sleep 1
without=$(ambers)
quit "$w" || fail "the Standalone did not quit cleanly"

python3 "$scripts/standalone-state.py" set "$settings" playOffsetMs=-40 || fail "the offset could not be written"
"$binary" >"$home/offset.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window on the third launch"
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove 1900 1070
wait_runs three || fail "the notes are not drawn on the third launch (runs: $now)"
badge() { [ "$(ambers)" -gt $((without + 40)) ]; }
waits 10 badge || fail "no offset badge: $(ambers) amber pixels with the offset, $without without"
echo "the offset badge shows: $(ambers) amber pixels with the offset, $without without"
echo "PASS"
JOURNEY
