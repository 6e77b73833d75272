#!/usr/bin/env bash
# A per-note effect on the rack page in the Standalone, under a virtual X server with openbox, driven through its
# test control channel.
# The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in Loomwork"
# (standalone-rack-synth-session.sh) as one copy; the copies box's plus makes two. The test effect "Velmora Test
# Delay 64" is copied into the private home's ~/.vst3 and listed in the saved scan results. A quick right-click on
# the wire from the layer's AUDIO into the output opens the wire menu, whose "Insert a per-note effect  (one per copy
# - each note its own)..." opens the effect search titled "A per-note effect on layer 1 (one per
# copy)"; "Delay" and Return pick the test effect, which the page shows as the card "EFFECT  -  PER NOTE  x2" (one
# instance for each of the two copies). The state saved on quit keeps the effect per note ("perNote") on the layer of
# two copies. Launched again on that state, the page shows the same card; the effect card's right-click menu has
# "Move onto the layer's mix  (one instance)":
# the card becomes "EFFECT  -  LAYER 1 MIX", and the state saved on quit keeps the effect on the mix (no
# "perNote"). The Standalone's log is printed when a step fails.
# Usage: standalone-rack-per-note-effect-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" "Velmora Test Delay 64" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork
rack_test_effect_listed

# Two copies: the plus of the layer card's copies box
read -r bx by bw bh <<<"$(sed -n "s/^rack_copies L0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) [0-9]*\$/\1 \2 \3 \4/p" <<<"$shown")"
[ -n "${bh:-}" ] || fail "the report names no copies box on the layer card: $(grep "^rack_card\|^rack_copies" <<<"$shown")"
rack_at press $((bx + bw * 99 / 112)) $((by + bh / 2)) || fail "the copies box's plus took no press"
park
report_with "^rack_copies L0 .* 2\$" || fail "the plus gave layer 1 no second copy: $(grep "^rack_copies" <<<"$shown")"
echo "layer 1 plays two copies"

# The wire menu of the layer's sound into the output: its fifth item, the per-note effect
read -r ax ay <<<"$(sed -n "s/^rack_wire [0-9]* L0:[0-9]* out:[0-9]* \([0-9-]*\),\([0-9-]*\).*/\1 \2/p" <<<"$shown" | head -n 1)"
[ -n "${ay:-}" ] || fail "no wire from the layer into the output: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$ax" "$ay" || fail "the audio wire at $ax,$ay took no right-click"
control_menu "Insert a per-note effect  (one per copy - each note its own)..." \
    || fail "the audio wire's menu offers no per-note effect"
report_with "^rack_picker " || fail "the wire menu's per-note effect opened no effect search"
title_line=$(sed -n "s/^rack_picker [^ ]* //p" <<<"$shown")
[ "$title_line" = "A per-note effect on layer 1 (one per copy)" ] || fail "the effect search is titled \"$title_line\""
echo "the effect search reads \"$title_line\""
picker_take Delay "Velmora Test Delay 64" || fail "the effect search finds no Velmora Test Delay 64: $(grep "^rack_picker" <<<"$shown")"
park
report_with "^rack_card X0_0 .* EFFECT  -  PER NOTE  x2 | Velmora Test Delay 64" \
    || fail "the per-note effect shows no card with an instance per copy: $(grep "^rack_card X\|^status_message" <<<"$shown")"
read -r ex ey ew <<<"$(sed -n "s/^rack_card X0_0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x[0-9]* .*/\1 \2 \3/p" <<<"$shown")"
echo "the page shows $(grep "^rack_card X0_0" <<<"$shown")"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^layer 0 .*copies=2" <<<"$rack" || fail "the state saved on quit keeps layer 1 without two copies: $(grep "^layer" <<<"$rack")"
slot=$(grep "^fxslot 0 0 " <<<"$rack")
grep -q "^fx 0 Velmora Test Delay 64\$" <<<"$rack" && [[ " $slot " == *" perNote=1 "* ]] \
    || fail "the state saved on quit keeps no per-note effect on layer 1: $(grep "^fx" <<<"$rack")"
echo "the saved rack keeps the effect per note on two copies: $slot"

rack_relaunch "^rack_card X0_0 .* EFFECT  -  PER NOTE  x2 | Velmora Test Delay 64"
read -r ex ey ew <<<"$(sed -n "s/^rack_card X0_0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x[0-9]* .*/\1 \2 \3/p" <<<"$shown")"
echo "launched again, the page shows $(grep "^rack_card X0_0" <<<"$shown")"

# The effect card's menu: Move onto the layer's mix
menu_at 3 $((ex + ew / 2)) $((ey + 12)) || fail "the effect card took no right-click"
control_menu "Move onto the layer's mix  (one instance)" || fail "the effect card's menu offers no Move onto the layer's mix"
park
report_with "^rack_card X0_0 .* EFFECT  -  LAYER 1 MIX | Velmora Test Delay 64" \
    || fail "Move onto the layer's mix left the card as $(grep "^rack_card X\|^status_message" <<<"$shown")"
echo "the effect moved onto the mix: $(grep "^rack_card X0_0" <<<"$shown")"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
slot=$(grep "^fxslot 0 0 " <<<"$rack")
grep -q "^fx 0 Velmora Test Delay 64\$" <<<"$rack" && [ -n "$slot" ] \
    || fail "the state saved on quit keeps no effect on layer 1: $(grep "^fx" <<<"$rack")"
[[ " $slot " == *" perNote=1 "* ]] && fail "the state saved on quit keeps the effect per note: $slot"
echo "the saved rack keeps the effect on the mix: $slot"
echo "PASS"
JOURNEY
