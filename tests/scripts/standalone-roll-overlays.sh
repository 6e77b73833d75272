#!/usr/bin/env bash
# The roll's own overlays as a user meets them: a fresh Standalone under a virtual X server with openbox, driven with
# xdotool, with right clicks on notes set to press-and-hold ("rightClickMode" 1 in settings.json) and three notes on
# one row. A right button held on a note shows the hold ring beside the press (read back from the window's picture:
# the ring's box changes while the button is held); letting go after the ring filled keeps the note (a long hold
# opens the note's menu instead of deleting it), Escape closes the menu, and the ring is gone. Then the Scrivet's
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

first_launch
app_settings=$(find "$home" -name settings.json 2>/dev/null | head -n 1)
[ -n "$app_settings" ] || fail "the first launch wrote no settings.json"
python3 - "$app_settings" <<PY || fail "rightClickMode could not be written into $app_settings"
import json, sys
path = sys.argv[1]
data = json.load(open(path))
data["rightClickMode"] = 1
json.dump(data, open(path, "w"), indent=2)
PY
python3 "$scripts/standalone-state.py" put "$settings" 1:72:1:3 2:72:6:3 3:72:11:3 \
    || fail "the notes could not be written into $settings"

"$binary" >"$home/hold.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window on the second launch"
xdotool windowactivate --sync "$w" 2>/dev/null
height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
y=$((height * 3 / 5))
wait_runs three || fail "three notes are not drawn on row $y (runs: $now)"
echo "notes drawn at $now"

# The press goes a third into the middle note; the ring sits 16 px right of and above it
middle=$(echo "$now" | cut -d" " -f2)
left=${middle%-*}
right=${middle#*-}
x=$((left + (right - left) / 3))
ring="$((x + 16 - 15)) $((y - 16 - 15)) 30 30"
digest() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" region $ring; }

# A click selects the note and the pointer rests on it, so that the picture before the hold shows the note as the
# hold leaves it (selected, under the pointer)
xdotool mousemove --window "$w" "$x" "$y"
sleep 0.3
xdotool click 1
sleep 1.5
before=$(digest)

xdotool mousedown 3
shown=
for _ in $(seq 1 20); do
    sleep 0.1
    [ "$(digest)" != "$before" ] && { shown=yes; break; }
done
[ -n "$shown" ] || fail "no ring beside the held right press within 2 s"
echo "the ring shows while the right button is held"
sleep 2.2
during=$(digest)
[ "$during" != "$before" ] || fail "the ring is gone while the button is still held"
xdotool mouseup 3
sleep 0.8
xdotool key Escape
sleep 0.5
wait_runs three || fail "the long hold deleted a note (runs: $now)"

gone() { [ "$(digest)" = "$before" ]; }
waits 5 gone || fail "the ring stays after the release"
echo "the release keeps the note and the ring is gone"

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
