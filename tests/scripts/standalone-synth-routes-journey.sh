#!/usr/bin/env bash
# The built-in synth's modulation routes in the Standalone under a virtual X server with openbox, driven through its
# test control channel. On the Sound page the synth browser's Browse... (where the window report's synth_browse line
# puts it) menu picks "Velmora Synth", which shows the synth panel ("synth.panel"); the PRESSURE grip (where the
# panel's state puts it) dragged onto the CUTOFF knob (canvas 686.5, 527 of the panel's 960 x 756) makes a Pressure
# route to Cutoff, which the running state and the state saved on quit hold.
# Usage: standalone-synth-routes-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 110 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

report=
# Waits up to 10 s for a report holding a line matching the regular expression $1 (Python's), into report
report_until() {
    local answer
    answer=$(control_wait 10 report -- "text=~$1") || return 1
    report=$(python3 -c "import json, sys; print(json.load(sys.stdin)['text'])" <<<"$answer")
}
# The routes of a state (the saved one, or "-" for the one on the standard input) as "source target depth", one a line
routes() {
    python3 -c "import importlib.util, sys
spec = importlib.util.spec_from_file_location('state', sys.argv[1] + '/standalone-state.py')
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
for table in state.state_root(sys.argv[2]).iter('BisModRoutes'):
    for r in table:
        print(r.get('s'), r.get('t'), r.get('d'))" "$scripts" "$1"
}
# Whether the routes on the standard input hold Pressure (5) to Cutoff (0) at depth 0.5
pressure_to_cutoff() { awk '$1 == "5" && $2 == "0" && $3 + 0 == 0.5 { found = 1 } END { exit !found }'; }
live_route() { control_text state | routes - | pressure_to_cutoff; }

control_first_launch
control_launch "$home/standalone.log"

# The Sound page (the header's page switch), then Browse... and its first item, "Velmora Synth"
control_press header.page || fail "the header's page switch took no press"
report_until "^synth_browse at " || fail "the Sound page shows no synth browser"
read -r bx by <<<"$(sed -n "s/^synth_browse at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" \
    | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }')"
control_press_in_window editor "$bx" "$by" || fail "Browse... took no press"
control_menu_nth 1 || fail "Browse... opened no synth menu"
control_wait 10 find id=synth.panel -- showing=true "state.pressure_grip.2!=0" >/dev/null \
    || fail "the synth panel shows no PRESSURE grip: $(control_field state find id=synth.panel)"
echo "the synth panel shows at $(control_field in_window find id=synth.panel)"

# The PRESSURE grip dragged onto CUTOFF in ten steps
read -r kx ky <<<"$(control find id=synth.panel | python3 -c "import json, sys
a = json.load(sys.stdin); w, h = a['size']
s = min(h / 756.0, w / 960.0); print(round((w - 960.0 * s) / 2 + 686.5 * s, 2), round(527 * s, 2))")"
echo "dragging the PRESSURE grip at $(control_field state.pressure_grip find id=synth.panel) onto CUTOFF at $kx,$ky"
control press id=synth.panel at=pressure_grip to_x="$kx" to_y="$ky" steps=10 | grep -q '"pressed": true' \
    || fail "the PRESSURE grip took no drag"
waits 5 live_route || fail "the drag made no Pressure route to Cutoff: $(control_text state | routes - | tr "\n" ";")"

control_quit || fail "the Standalone did not quit cleanly"
echo "saved routes: $(routes "$settings" | tr "\n" ";")"
routes "$settings" | pressure_to_cutoff || fail "the saved state holds no Pressure route to Cutoff"
echo "the saved state holds the Pressure route to Cutoff"
echo "PASS"
JOURNEY
