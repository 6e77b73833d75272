#!/usr/bin/env bash
# The built-in synth's modulation routes in the Standalone under a virtual X server with openbox, driven with xdotool.
# On the Sound page the synth browser's "Browse" menu picks "Velmora Synth", which shows the synth panel; the PRESSURE
# grip dragged onto the CUTOFF knob makes a Pressure route to Cutoff, and the state saved on quit holds it.
# The panel's place and scale are read from the window's picture (the pads' flat response lines), so that the
# canvas points of the grip and the knob become window points.
# Usage: standalone-synth-routes-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

launch() {
    "$binary" >>"$home/standalone.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    sleep 2
    refocus
}

first_launch
launch

# The Sound page (the header's page switch), then Browse > "Velmora Synth" (the menu's first item)
switch_x=$(xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1)
[ -n "$switch_x" ] || fail "the window shows no page switch"
xdotool mousemove --window "$w" "$switch_x" 24 sleep 0.3 click 1
sleep 1
# Browse (100 x 26) stands 134 left of the browser's right edge, which lies 54 inside the window, on the button row
xdotool mousemove --window "$w" $((width - 54 - 84)) 153 sleep 0.3 click 1
sleep 1
xdotool key Down sleep 0.3 key Return
sleep 2

read -r x0 y0 scale <<< "$(xwd -silent -id "$w" | python3 "$scripts/standalone-synth-panel.py" mapping)"
[ -n "${scale:-}" ] || fail "the synth panel is not shown"
echo "the synth panel shows at $x0,$y0 scale $scale"
at() { python3 -c "print(int(round($x0 + $1 * $scale)), int(round($y0 + $2 * $scale)))"; }

# The PRESSURE grip (12 x 12) stands after the pad's title (canvas y 613..625): find its fill on row 619
read -r gx gy <<< "$(at 330 619)"
read -r gx1 _ <<< "$(at 420 619)"
grip_x=$(xwd -silent -id "$w" | python3 "$scripts/standalone-synth-panel.py" grip "$gx" "$gx1" "$gy")
[ -n "$grip_x" ] || fail "no PRESSURE grip on the panel"
grip_x=$((grip_x + 5))
read -r kx ky <<< "$(at 686.5 527)"
echo "dragging the PRESSURE grip at $grip_x,$gy onto CUTOFF at $kx,$ky"
xdotool mousemove --window "$w" "$grip_x" "$gy" sleep 0.3 mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$w" $((grip_x + (kx - grip_x) * step / 10)) $((gy + (ky - gy) * step / 10)) sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.5

quit "$w" || fail "the Standalone did not quit cleanly"
python3 - "$scripts" "$settings" <<EOF || fail "the saved state holds no Pressure route to Cutoff"
import sys
sys.path.insert(0, sys.argv[1])
import importlib.util
spec = importlib.util.spec_from_file_location("state", sys.argv[1] + "/standalone-state.py")
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
root = state.state_root(sys.argv[2])
routes = [(r.get("s"), r.get("t"), r.get("d")) for table in root.iter("BisModRoutes") for r in table]
print("saved routes:", routes)
sys.exit(0 if any(s == "5" and t == "0" and float(d) == 0.5 for s, t, d in routes) else 1)
EOF
echo "the saved state holds the Pressure route to Cutoff"
echo "PASS"
JOURNEY
