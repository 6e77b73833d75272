#!/usr/bin/env bash
# The modifier tip in the built Standalone: under a virtual X server with openbox, driven with xdotool, a fresh
# Standalone shows three notes on one row. With the Pencil (the tool a new window starts with) the pointer rests on
# the empty canvas between the first two notes; holding Ctrl (the Highlight Select gesture's default modifier)
# shows the two-line tip beside the pointer after 450 ms and not before, and letting go of Ctrl takes it away.
# Each step reads the window's picture of the rectangle the tip takes.
# Usage: standalone-modifier-tip.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 110 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }

launch_with_three_notes "$home/tip.log"

# The empty canvas between the first two notes, on their row
set -- $now
first_end=${1#*-}
second_start=${2%-*}
x=$(((first_end + second_start) / 2))
[ $((second_start - first_end)) -gt 20 ] || fail "no empty canvas between the notes (runs: $now)"

# The tip opens 24 px right of the pointer and 2 px above it; its first line is about 190 px long
tip_x=$((x + 26)); tip_y=$((y + 1)); tip_w=150; tip_h=28
digest() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" region $tip_x $tip_y $tip_w $tip_h; }
contrast() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" contrast $tip_x $tip_y $tip_w $tip_h; }
ms() { date +%s%3N; }

xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" $x $y
sleep 0.3
xdotool mousemove --window "$w" $((x + 1)) $y
xdotool mousemove --window "$w" $x $y
sleep 1
plain=$(digest)
[ "$plain" = "$(digest)" ] || fail "the canvas under the pointer does not hold still"
echo "empty canvas at $x,$y; the tip would take $tip_x,$tip_y ${tip_w}x$tip_h"

# Hold Ctrl: a picture taken within 450 ms shows no tip. On a loaded machine the picture may come later; then the
# key is let go and held again (at most three times)
early_checked=0
for attempt in 1 2 3; do
    start=$(ms)
    xdotool keydown ctrl
    early=$(digest)
    took=$(($(ms) - start))

    if [ $took -lt 400 ]; then
        [ "$early" = "$plain" ] || fail "the tip showed ${took} ms after Ctrl went down, before 450 ms"
        early_checked=1
        echo "no tip ${took} ms after Ctrl went down"
        break
    fi

    echo "the early picture took ${took} ms: Ctrl let go and held again"
    xdotool keyup ctrl
    sleep 1
done
[ $early_checked -eq 1 ] || fail "no picture within 400 ms of holding Ctrl in three tries"

shown() { [ "$(digest)" != "$plain" ]; }
waits 5 shown || fail "holding Ctrl over the empty canvas showed no tip"
sleep 0.3
level=$(contrast)
[ "$level" -ge 100 ] || fail "the tip has no readable text (contrast $level)"
echo "the tip shows while Ctrl is held (contrast $level)"

xdotool keyup ctrl
gone() { [ "$(digest)" = "$plain" ]; }
waits 5 gone || fail "letting go of Ctrl left the tip"
echo "letting go of Ctrl took the tip away"

# Over a note no tip shows
xdotool mousemove --window "$w" $(((${1%-*} + first_end) / 2)) $y
sleep 0.5
over_note=$(xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" region $(((${1%-*} + first_end) / 2 + 26)) $tip_y $tip_w $tip_h)
xdotool keydown ctrl
sleep 1
[ "$(xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" region $(((${1%-*} + first_end) / 2 + 26)) $tip_y $tip_w $tip_h)" = "$over_note" ] \
    || fail "holding Ctrl over a note showed a tip"
xdotool keyup ctrl
echo "no tip over a note"

quit "$w" || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
