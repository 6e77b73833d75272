#!/usr/bin/env bash
# The built-in synth's panel in the Standalone under a virtual X server with openbox, driven through its test control
# channel. On the Sound page the synth browser's Browse... (where the window report's synth_browse line puts it) menu
# picks "Velmora Synth"; its panel ("synth.panel") shows, and resting on CUTOFF shows the knob's value ("20.0 kHz")
# in place of its label (the panel's state tells which knob's caption shows its value, and the value). Dragging CUTOFF
# down by 100 canvas units takes the cutoff from 20 kHz to 20000 x e^(-3), about 996 Hz, which the state saved on quit
# holds ("bisFiltCut"); after a restart a double-click on CUTOFF puts it back to 20 kHz.
# The panel paints a canvas of 960 x 756 units scaled to fit it, centred across; CUTOFF is centred at 686.5, 527.
# Each step waits on the channel's answers (the report, the panel's state, the running state).
# Usage: standalone-synth-knobs.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 150 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

cutoff() { python3 "$scripts/standalone-state.py" attrs "$settings" bisFiltCut; }
live_cutoff() { control_text state | python3 "$scripts/standalone-state.py" attrs - bisFiltCut; }
report=
# Waits up to 10 s for a report holding a line matching the regular expression $1 (Python's), into report
report_until() {
    local answer
    answer=$(control_wait 10 report -- "text=~$1") || return 1
    report=$(python3 -c "import json, sys; print(json.load(sys.stdin)['text'])" <<<"$answer")
}
# The middle of the "x,y wxh" area after "$1 at " on a report line, in the window's units
middle_of() {
    sed -n "s/^$1 at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | head -n 1 \
        | awk '$3 > 0 && $4 > 0 { print int($1 + $3 / 2), int($2 + $4 / 2) }'
}
# The canvas point ($1, $2) in the panel's own coordinates
canvas_at() {
    control find id=synth.panel | python3 -c "import json, sys
a = json.load(sys.stdin); w, h = a['size']; x, y = float(sys.argv[1]), float(sys.argv[2])
s = min(h / 756.0, w / 960.0); print(round((w - 960.0 * s) / 2 + x * s, 2), round(y * s, 2), s)" "$1" "$2"
}
# The pointer onto the status bar, off the panel
park() { control hover id=status_bar >/dev/null; }

# The Sound page (the header's page switch, unless the window opened on it), then, unless the synth's panel shows
# already (a window opened on the page it was left on), Browse... and its first item, "Velmora Synth"
open_synth_panel() {
    if control_wait 0 find id=roll -- showing=true >/dev/null; then
        control_press header.page || fail "the header's page switch took no press"
    fi
    report_until "^synth_browse at |^builtin_synth_dial 15 at " || fail "the Sound page shows no synth browser"
    if ! grep -q "^builtin_synth_dial 15 at " <<<"$report"; then
        read -r bx by <<<"$(middle_of synth_browse)"
        control_press_in_window editor "$bx" "$by" || fail "Browse... took no press"
        control_menu_nth 1 || fail "Browse... opened no synth menu"
    fi
    control_wait 10 find id=synth.panel -- showing=true >/dev/null || fail "Velmora Synth showed no synth panel"
    report_until "^builtin_synth_dial 15 at " || fail "the synth panel places no CUTOFF: $(grep "^builtin_synth" <<<"$report")"
    echo "the synth panel shows at $(control_field in_window find id=synth.panel)"
}

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"headerScopeShown\": false, \"showSynthQuickStart\": false}"
control_launch "$home/standalone.log"
open_synth_panel

# 1. Resting on CUTOFF shows its value where its label was
read -r cx cy scale <<<"$(canvas_at 686.5 527)"
control_wait 5 find id=synth.panel -- "state.caption_knob!=15" >/dev/null || fail "CUTOFF shows its value before the pointer rests on it"
control hover id=synth.panel x="$cx" y="$cy" >/dev/null
control_wait 5 find id=synth.panel -- state.caption_knob=15 "state.caption~20.0 kHz" >/dev/null \
    || fail "resting on CUTOFF left its caption unchanged: $(control_field state find id=synth.panel)"
echo "resting on CUTOFF shows its value: $(control_field state.caption find id=synth.panel)"

# 2. A drag down by 100 canvas units (in ten steps) lowers the cutoff by e^(-0.03) a unit
to_y=$(python3 -c "print($cy + 100 * $scale)")
control press id=synth.panel x="$cx" y="$cy" to_x="$cx" to_y="$to_y" steps=10 | grep -q '"pressed": true' \
    || fail "CUTOFF took no drag"
park
near_996() { python3 -c "import math, sys; v = float(sys.argv[1] or 'nan'); want = 20000 * math.exp(-3); sys.exit(0 if abs(v - want) <= 0.05 * want else 1)" "$1"; }
lowered() { near_996 "$(live_cutoff)"; }
waits 5 lowered || fail "the drag left the cutoff at $(live_cutoff)"
control_quit || fail "the window did not quit cleanly"
value=$(cutoff)
echo "the saved cutoff is $value Hz"
near_996 "$value" || fail "the saved cutoff $value is not 20000 x e^(-0.03 x 100)"

# 3. After a restart a double-click on CUTOFF puts it back to 20 kHz
control_launch "$home/standalone.log"
open_synth_panel
read -r cx cy scale <<<"$(canvas_at 686.5 527)"
control press id=synth.panel x="$cx" y="$cy" clicks=2 | grep -q '"pressed": true' || fail "CUTOFF took no double-click"
park
restored() { python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1] or 'nan') - 20000) < 0.5 else 1)" "$(live_cutoff)"; }
waits 5 restored || fail "a double-click on CUTOFF left the cutoff at $(live_cutoff)"
control_quit || fail "the window did not quit cleanly after the double-click"
value=$(cutoff)
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 20000) < 0.5 else 1)" "$value" \
    || fail "a double-click on CUTOFF left the cutoff at $value"
echo "a double-click put CUTOFF back to 20 kHz"
echo "PASS"
JOURNEY
