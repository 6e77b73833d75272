#!/usr/bin/env bash
# A kit pad's menu on the rack page in the Standalone, under a virtual X server with openbox, driven through its
# test control channel.
# The test sine (tests/plugins) is hosted and "Open in Loomwork" puts it on layer 1
# (standalone-rack-synth-session.sh). The + ADD menu's "Kit  (drum pads - each can have its own output)" adds a kit
# layer (its "Connect Kit?" answered with "Auto-connect"). A right-click on its first pad opens the pad's
# menu; its "Output" sub-menu's "Out 3-4" sends the pad to the kit's first extra output, and a second right-click's
# "Choke group" sub-menu's "Group 2" puts it in choke group 2. The state saved on quit holds the kit layer with pad
# 1 on output 1 in choke group 2 and every other pad on the main output. The pad's own output adds an output to the
# card, which moves its pads: the second right-click goes where the report shows the pad then. Positions come from
# the window report.
# Usage: standalone-rack-kit-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0

open_in_loomwork

add_kit_layer
read -r tx ty tw th state count fx fy fw fh lx ly lw lh <<<"$(pads_of "$kit" <<<"$shown")"
[ -n "${fh:-}" ] && [ $((fy + fh)) -lt "$height" ] || fail "the first pad of $kit is outside the window: $(grep "^rack_pads" <<<"$shown")"
px=$((fx + fw / 2)); py=$((fy + fh / 2))
echo "the first pad is at $fx,$fy ${fw}x$fh"

# The pad menu: its name, "Load a sound...", "Output", "Choke group", then the kit's own items
menu_at 3 "$px" "$py" || fail "the first pad at $px,$py took no right-click"
control_menu Output "Out 3-4" || fail "the first pad's menu offers no Output > Out 3-4"
park
# The pad's own output adds an output to the card, which moves its pads
# (a report whose line of the kit's pads reads otherwise than before the pick)
before=$(sed -n "s/^rack_pads $kit //p" <<<"$shown")
control_wait 10 report -- "text=~^rack_pads $kit (?!$before\$)" >/dev/null \
    || fail "the pad's own output did not move the kit's pads: $(grep "^rack_pads" <<<"$shown")"
report_with "^rack_pads $kit " || fail "the kit card went away after the Output pick"
read -r tx ty tw th state count fx fy fw fh lx ly lw lh <<<"$(pads_of "$kit" <<<"$shown")"
px=$((fx + fw / 2)); py=$((fy + fh / 2))
[ "$py" -lt "$height" ] || fail "the first pad moved outside the window: $(grep "^rack_pads" <<<"$shown")"
echo "after the Output pick the first pad is at $fx,$fy ${fw}x$fh"
menu_at 3 "$px" "$py" || fail "the first pad took no second right-click"
control_menu "Choke group" "Group 2  (hits in a group cut each other - open / closed hats)" || fail "the first pad's menu offers no Choke group > Group 2"
park
rack_report || fail "the rack page went away after the pad menu"
grep "^status_message" <<<"$shown" | grep -q "not available yet" && fail "the pad menu answers: $(grep "^status_message" <<<"$shown")"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
layer=$(sed -n "s/^layer \([0-9]*\) .*plugin=velmora:kit.*/\1/p" <<<"$rack" | head -n 1)
[ -n "$layer" ] || fail "the state saved on quit holds no kit layer: $rack"
pads=$(grep "^kitpad $layer " <<<"$rack")
[ "$(wc -l <<<"$pads")" = 16 ] || fail "the saved kit holds not 16 pads: $pads"
grep -qx "kitpad $layer 0 output=1 choke=2" <<<"$pads" \
    || fail "the saved kit does not hold pad 1 on Out 3-4 in choke group 2: $(head -n 1 <<<"$pads")"
# (the other pads keep the main output; the new kit chokes only its hats, in group 1)
[ "$(grep -c " output=0 choke=[01]\$" <<<"$pads")" = 15 ] || fail "the other pads of the saved kit changed: $pads"
echo "the saved kit holds: $(head -n 1 <<<"$pads")"
echo "PASS"
JOURNEY
