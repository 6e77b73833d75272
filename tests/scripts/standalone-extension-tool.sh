#!/usr/bin/env bash
# An extension tool's panel in the Standalone, under a virtual X server with openbox, driven with xdotool. The
# developer guide's velocity-shape example (resources/extensions-sdk/examples/velocity-shape, the file the guide
# embeds) is installed reviewed and starred; the state holds three notes at velocity 100 on pitch 72, at
# beats 1, 6 and 11.
# 1. Ctrl+A selects the notes; the rail's extensions button (its last button, found in the window's picture) opens
#    the quick menu, whose first entry opens the tool: its panel shows the Shape curve (untouched: a line from 0 to
#    1), Low at 30, High at 120, Spread at 0, and the Apply button (the panel's green button).
# 2. A drag on the Low slider out past the panel's left edge takes Low to its minimum, 1; Apply writes the shaped
#    velocities.
# After Ctrl+Q the saved state holds low + (high - low) x the curve at the notes' places 0, 0.5 and 1, rounded:
# 1, 61 (60.5) and 120.
# Usage: standalone-extension-tool.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

fixture="$scripts/../../resources/extensions-sdk/examples/velocity-shape"
python3 "$scripts/standalone-extension.py" install "$fixture" "$home" >/dev/null \
    || { echo "FAIL: the example extension could not be installed"; exit 1; }

standalone_journey 120 <<'JOURNEY'
source "$scripts/standalone-three-notes.sh"

fail() { echo "FAIL: $*"; exit 1; }
picture() { xwd -silent -id "$w" >"$home/shot.xwd"; }

launch_with_three_notes "$home/tool.log"
width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")

# The key strip takes the focus without touching a note; Ctrl+A selects the three
xdotool mousemove --window "$w" 20 "$y" sleep 0.3 click 1 sleep 0.3 key ctrl+a
sleep 0.5

# The rail: eleven button bodies down the right edge, the extensions button last
rail_found() {
    picture
    bodies=$(python3 "$scripts/standalone-picture.py" bodies $((width - 42)) 170 $((height - 90)) <"$home/shot.xwd")
    last=$(echo $bodies | awk "{ print \$11 }")
    [ -n "$last" ]
}
waits 8 rail_found || fail "the rail shows no extensions button (button bodies: $bodies)"
ey=$(( (${last%-*} + ${last#*-}) / 2 ))

menu_window() { xdotool search --onlyvisible --name "^menu\$" 2>/dev/null | head -n 1; }
menu_shown() { [ -n "$(menu_window)" ]; }
apply_shown() {
    picture
    run=$(python3 "$scripts/standalone-picture.py" greencolumn $((width - 405)) <"$home/shot.xwd" | awk "{ print \$NF }")
    [ -n "$run" ] && [ $(( ${run#*-} - ${run%-*} )) -ge 20 ]
}
opened=
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" $((width - 28)) "$ey" sleep 0.4 click 1
    if waits 5 menu_shown; then
        sleep 0.3
        xdotool key --delay 150 Down Return
        if waits 8 apply_shown; then opened=1; break; fi
    fi
    echo "no tool panel after the extensions button at $((width - 28)),$ey (attempt $attempt): the focus goes round"
    xdotool key Escape
    refocus
done
[ -n "$opened" ] || fail "the quick menu opened no tool panel"
top=${run%-*}; bottom=${run#*-}; h=$((bottom - top))
echo "Apply at $((width - 405)),$top-$bottom"

# The panel lays its controls out from the top: the curve, then Low, High, Spread and the "New variation" button,
# then the row of buttons; the middle of the Low slider lies five button heights above the top of Apply. A press on
# its track and a drag out past the left edge of the panel leaves Low at its minimum.
lx=$((width - 405)); ly=$((top - 5 * h))
xdotool mousemove --window "$w" "$lx" "$ly" sleep 0.4 mousedown 1 sleep 0.3
for step in 1 2 3 4 5 6; do xdotool mousemove --window "$w" $((lx - 60 * step)) "$ly" sleep 0.1; done
xdotool mouseup 1
sleep 1
xdotool mousemove --window "$w" $((width - 405)) $(( (top + bottom) / 2 )) sleep 0.4 click 1
sleep 1.5
apply_shown && fail "Apply did not close the panel"

quit "$w" || fail "the Standalone did not end cleanly"
v1=$(python3 "$scripts/standalone-state.py" note "$settings" 1 vel)
v2=$(python3 "$scripts/standalone-state.py" note "$settings" 2 vel)
v3=$(python3 "$scripts/standalone-state.py" note "$settings" 3 vel)
echo "velocities: $v1 $v2 $v3"
[ "$v1 $v2 $v3" = "1 61 120" ] || fail "the shaped velocities are $v1 $v2 $v3, not 1 61 120"
echo "PASS"
JOURNEY
