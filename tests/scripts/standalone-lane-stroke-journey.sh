#!/usr/bin/env bash
# A curve drawn by dragging over the Pressure lane in the Standalone, under a virtual X server with openbox, driven
# with xdotool and read back through the test control channel. The state holds one note (60, beats 0 to 64, longer
# than the view) with a flat pressure curve and the expression panel open; the Pressure tab (from the window report)
# shows its lane and Ctrl+A selects the note. Once with the Pencil (V) and once with the Brush (B), a left drag runs
# along the lane from its left fifth, low, to its right half, high: the state saved on quitting holds a pressure curve
# of more than two points that rises along the drag, and one Ctrl+Z before quitting takes the whole drag back.
# Where the note area lies comes from a paint probe (Ctrl+Shift+Alt click).
# Usage: standalone-lane-stroke-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 200 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
pressure() { state pressure "$settings" | awk '$1 == 1 { printf "%s:%s ", $3, $4 }'; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
state put "$settings" 1:60:0:64 || fail "the note could not be written"
state press "$settings" 1 0:1 1:1 || fail "the note takes no pressure points"
state set "$settings" exprPanelOpen=1 || fail "the state takes no open expression panel"
cp "$settings" "$home/start.settings"

# Draws with the tool key $1 along the Pressure lane; with $2 "undo", Ctrl+Z follows. Quits.
draw() {
    cp "$home/start.settings" "$settings"
    control_launch "$home/stroke.log"
    xdotool windowsize --sync "$w" 1200 800
    probe_roll_at 600 200 || fail "no roll geometry"
    tab=$(window_report | sed -n "s/^roll_lane_tab 1 at //p")
    [ -n "$tab" ] || fail "the report gives no Pressure tab: $(window_report | grep "^roll_lane_tab")"
    read -r tx ty < <(python3 -c "import sys; p, s = sys.argv[1].split(); x, y = map(int, p.split(\",\")); w, h = map(int, s.split(\"x\")); print(x + w // 2, y + h // 2)" "$tab")
    xdotool mousemove --window "$w" "$tx" "$ty" sleep 0.3 click 1 sleep 0.3
    # The lane's value area: from 60 px under the note area to 30 px above the roll's bottom
    top=$((oy + gy + gh + 60)); bottom=$((oy + rh - 30))
    [ "$bottom" -gt $((top + 40)) ] || fail "no room for the lane between $top and $bottom"
    x0=$((ox + gx + gw / 5)); x1=$((ox + gx + gw / 2))
    xdotool mousemove --window "$w" "$x0" $((bottom - 10)) sleep 0.2 key ctrl+a sleep 0.2 key "$1" sleep 0.3
    xdotool mousedown 1
    for i in $(seq 1 40); do
        xdotool mousemove --window "$w" $((x0 + (x1 - x0) * i / 40)) $((bottom - 10 - (bottom - top - 20) * i / 40)) sleep 0.02
    done
    xdotool mouseup 1
    sleep 0.3
    [ "${2:-}" = undo ] && xdotool key ctrl+z && sleep 0.3
    control_quit || fail "the Standalone did not quit cleanly"
}

for tool in b v; do
    draw "$tool"
    curve=$(pressure)
    echo "key $tool drew the pressure curve $curve"
    python3 -c "
import sys
points = [tuple(map(float, p.split(':'))) for p in sys.argv[1].split()]
inside = [v for t, v in points if 0.05 < t < 0.5]
sys.exit(0 if len(points) > 2 and len(inside) >= 2 and inside[-1] > inside[0] + 0.2 and min(inside) < 0.5 else 1)
" "$curve" || fail "the drag with key $tool drew no rising curve: $curve"
    draw "$tool" undo
    [ "$(pressure)" = "0:1 1:1 " ] || fail "one Ctrl+Z did not take the drag with key $tool back: $(pressure)"
    echo "one Ctrl+Z took the drag with key $tool back"
done
echo "PASS"
JOURNEY
