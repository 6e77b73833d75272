#!/usr/bin/env bash
# The built-in synth's panel in the Standalone under a virtual X server with openbox, driven with xdotool. On the
# Sound page the synth browser's menu picks "Velmora Synth"; its panel shows, and resting on CUTOFF shows the
# knob's value in place of its label. Dragging CUTOFF down by 100 canvas units takes the cutoff from 20 kHz to
# 20000 x e^(-3), about 996 Hz, which the state saved on quit holds ("bisFiltCut"); after a restart a double-click
# on CUTOFF puts it back to 20 kHz.
# Each step waits, by reading the window's picture, until the window is drawn as the step leaves it.
# Usage: standalone-synth-knobs.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }

launch() {
    "$binary" >>"$home/standalone.log" 2>&1 &
    pid=$!
    w=$(window_of)
    [ -n "$w" ] || fail "no window titled $title"
    xdotool windowactivate --sync "$w" 2>/dev/null
    width=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
    height=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: [0-9]*x//p")
    waits 10 header_drawn || fail "the window shows no header"
    refocus
}

header_drawn() { [ -n "$(switch_x)" ]; }
switch_x() { picture green 24 $((width * 3 / 5)) "$width" | cut -d " " -f 1; }

json() {
    python3 -c "import json, sys; path = sys.argv[1]; values = json.load(open(path)); values.update(json.loads(sys.argv[2])); json.dump(values, open(path, \"w\"))" \
        "$(find "$home/.config" -name settings.json | head -n 1)" "$1"
}

press() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1; }
park() { xdotool mousemove --window "$w" 5 $((height - 5)); }
cutoff() { python3 "$scripts/standalone-state.py" attrs "$settings" bisFiltCut; }

# The panel's canvas: "scale offsetX offsetY" from its waveform
canvas=
panel_shown() { canvas=$(xwd -silent -id "$w" | python3 "$scripts/standalone-synth-canvas.py"); [ -n "$canvas" ]; }
# A canvas point in window pixels
at() { python3 -c "import sys; s, ox, oy = map(float, sys.argv[1].split()); print(round(ox + s * float(sys.argv[2])), round(oy + s * float(sys.argv[3])))" "$canvas" "$1" "$2"; }

# The Sound page, then the synth browser's menu (its button 134 left of the 1040-wide column's right edge,
# 62 below the page top + 8) and its first item, "Velmora Synth"
open_synth_panel() {
    local attempt
    # The window opens on the page it was left on: the page switch is pressed until the browser's menu works
    for attempt in 1 2; do
        press "$(switch_x)" 24
        park
        sleep 1
        column=$(( (width - 1040) / 2 ))
        press $((column + 906 + 50)) $((48 + 62 + 13))
        sleep 0.8
        xdotool key Down sleep 0.2 key Return
        park
        if waits 6 panel_shown; then
            echo "the synth panel shows at $canvas"
            return
        fi
        xdotool key Escape
    done
    fail "the synth browser's menu did not show the built-in synth's panel"
}

first_launch
json "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showSynthQuickStart\": false}"
launch
open_synth_panel

# 1. Resting on CUTOFF (canvas 686.5, 527) shows its value ("20.0 kHz") where its label was: its caption box
# (650, 554, 72 x 14) changes
read cx cy <<< "$(at 686.5 527)"
read bx by <<< "$(at 650 554)"
scale=${canvas%% *}
box_w=$(python3 -c "print(round(72 * $scale))"); box_h=$(python3 -c "print(round(14 * $scale))")
caption() { picture region "$bx" "$by" "$box_w" "$box_h"; }
label=$(caption)
xdotool mousemove --window "$w" "$cx" "$cy"
value_shown() { [ "$(caption)" != "$label" ]; }
waits 5 value_shown || fail "resting on CUTOFF left its caption unchanged"
echo "resting on CUTOFF shows its value"

# 2. A drag down by 100 canvas units (in steps, as a hand moves) lowers the cutoff by e^(-0.03) a unit
drop=$(python3 -c "print(round(100 * $scale))")
xdotool mousedown 1
for i in $(seq 1 10); do
    xdotool mousemove --window "$w" "$cx" $((cy + drop * i / 10))
    sleep 0.05
done
xdotool mouseup 1
park
sleep 0.5
quit "$w" || fail "the window did not quit cleanly"
value=$(cutoff)
echo "the saved cutoff is $value Hz"
python3 -c "import math, sys; v = float(sys.argv[1]); want = 20000 * math.exp(-0.03 * $drop / $scale); sys.exit(0 if abs(v - want) <= 0.05 * want else 1)" "$value" \
    || fail "the saved cutoff $value is not 20000 x e^(-0.03 x 100)"

# 3. After a restart a double-click on CUTOFF puts it back to 20 kHz
launch
open_synth_panel
read cx cy <<< "$(at 686.5 527)"
xdotool mousemove --window "$w" "$cx" "$cy" sleep 0.3 click --repeat 2 --delay 80 1
park
sleep 0.5
quit "$w" || fail "the window did not quit cleanly after the double-click"
value=$(cutoff)
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 20000) < 0.5 else 1)" "$value" \
    || fail "a double-click on CUTOFF left the cutoff at $value"
echo "a double-click put CUTOFF back to 20 kHz"
echo "PASS"
JOURNEY
