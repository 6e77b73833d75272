#!/usr/bin/env bash
# Copying and pasting a card on the rack page in the Standalone, under a virtual X server with openbox, driven with
# xdotool. The test instrument "Vital" (tests/plugins) goes on layer 1 through "Open in Loomwork"
# (standalone-rack-synth-session.sh). A click on the layer card's title and Ctrl+C copy it: the report's
# status_message reads "Loomwork: copied 1 card  -  Ctrl+V pastes". Ctrl+V with the pointer on the empty canvas pastes
# it: a second instance of the synth on layer 2, whose card the page shows (the header reads LAYERS 2). Ctrl+Z takes
# the paste back as one step and Ctrl+Shift+Z brings it again; the state saved on quit holds both layers. The
# Standalone's log is printed when a step fails.
# Usage: standalone-rack-clipboard-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 200 "Vital" <<'JOURNEY'
rack_synth_launch "Vital" Vts4
open_in_loomwork

# The header shows $1 layers, within four reports (a new instance of the synth takes a moment to load)
layers_become() {
    for _ in 1 2 3 4; do
        rack_report && header=$(sed -n "s/^rack_header //p" <<<"$shown")
        [[ "$header" == "LAYERS $1 "* ]] && return 0
        sleep 0.5
    done
    return 1
}
layers_become 1 || fail "Open in Loomwork shows no single layer: \"$header\""

# The layer card: a click on its title, 12 px under its top edge
read -r cx cy cw <<<"$(sed -n "s/^rack_card L0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x[0-9]* .*/\1 \2 \3/p" <<<"$shown")"
[ -n "${cw:-}" ] || fail "the report names no card of layer 1: $(grep "^rack_card" <<<"$shown")"

xdotool mousemove --window "$w" $((cx + cw / 3)) $((cy + 12)) sleep 0.3 click 1 sleep 0.3 key ctrl+c
waits 5 status_message_is "Loomwork: copied 1 card  -  Ctrl+V pastes" \
    || fail "Ctrl+C on the layer card answers \"$status\""
echo "Ctrl+C on the layer card at $cx,$cy answers \"$status\""

park
xdotool key ctrl+v
sleep 1
layers_become 2 || fail "Ctrl+V gave no second layer: \"$header\" $(grep "^status_message" <<<"$shown")"
grep -q "^rack_card L1 " <<<"$shown" || fail "the page shows no card of the pasted layer: $(grep "^rack_card" <<<"$shown")"
echo "Ctrl+V pasted the layer: $header"

# One undo step: Ctrl+Z takes it back, Ctrl+Shift+Z brings it again
park
xdotool key ctrl+z
layers_become 1 || fail "Ctrl+Z after the paste left \"$header\""
park
xdotool key ctrl+shift+z
layers_become 2 || fail "Ctrl+Shift+Z after the undo left \"$header\""
echo "Ctrl+Z and Ctrl+Shift+Z take the paste back and bring it again"

quit "$w" || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^layer 1 " <<<"$rack" || fail "the state saved on quit holds no second layer: $rack"
echo "the saved rack holds both layers"
echo "PASS"
JOURNEY
