#!/usr/bin/env bash
# A layer's inputs and the notes it plays on the rack page in the Standalone, under a virtual X server with openbox,
# driven through its test control channel. The test sine (tests/plugins) is hosted and "Open in Loomwork" puts it on
# layer 1 (standalone-rack-synth-session.sh). A click on the layer card's "+ ADD INPUT" port label opens "Add an input
# to layer 1 (then drag a line into it)", whose fifth item ("CC 1  Mod Wheel", after the synth parameter, the learn,
# aftertouch and pitch bend) adds a CC 1 input: the card shows a new port and the state keeps a route on CC 1. The layer
# card's menu (a right-click on its title) takes Keys > "Below C5 only" (middle C in the user's octaves). The wire menu
# of the wire from INPUT into the layer's NOTES ends with "Keys / velocities...", which opens "Which notes reach layer
# 1": its Velocities > "Hard only  (64 - 127)" keeps the layer to hard notes. The same wire menu then takes "Insert a
# note filter  (keys / velocities)" (its second item): a zone card comes onto that wire, its one zone ending at B2 (59).
# A click on the NOTES port label opens "Which channels layer 1 plays", whose fifth item is "Channel 3": the layer then
# plays channel 3 alone. The state saved on quit holds the CC 1 route, the layer's velocities from 64, the zone card
# with its zone below C4 and the channel mask of channel 3 (8). Positions come from the window report.
# Usage: standalone-rack-inputs-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0

# "x y w h" of card $1's input port label named $2, from a report on stdin
port_of() { sed -n "s/^rack_port $1 in [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $2\$/\1 \2 \3 \4/p" | head -n 1; }
open_in_loomwork

# + ADD INPUT on layer 1: "CC 1  Mod Wheel"
read -r px py pw ph <<<"$(port_of L0 "+ ADD INPUT" <<<"$shown")"
[ -n "${ph:-}" ] || fail "layer 1 shows no + ADD INPUT port label: $(grep "^rack_port" <<<"$shown")"
ports_before=$(grep -c "^rack_port L0 in " <<<"$shown")
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on + ADD INPUT opened no menu"
control_menu "CC 1  Mod Wheel" || fail "+ ADD INPUT offers no CC 1  Mod Wheel"
park
report_with_more "^rack_port L0 in " "$ports_before"
[ "$(grep -c "^rack_port L0 in " <<<"$shown")" -gt "$ports_before" ] \
    || fail "adding CC 1 showed no new input on layer 1: $(grep "^rack_port L0 \|^status_message" <<<"$shown")"
echo "layer 1 shows the new input: $(grep "^rack_port L0 in " <<<"$shown" | tail -n 2 | paste -s -d ",")"

# The layer card's menu (a right-click on its title): Keys  (C-1 - G9) > "Below C5 only"
read -r cx cy cw ch <<<"$(sed -n "s/^rack_card L0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p" <<<"$shown" | head -n 1)"
[ -n "${ch:-}" ] || fail "the report names no card of layer 1: $(grep "^rack_card" <<<"$shown")"
menu_at 3 $((cx + cw / 2)) $((cy + 10)) || fail "a right-click on layer 1's card opened no menu"
keys_item=$(menu_item_starting "Keys  (")
[ -n "$keys_item" ] || fail "layer 1's card menu has no Keys item: $(grep "^rack_last_menu" <<<"$(window_report)")"
# (the item names middle C as the user counts octaves: C5 in the Standalone unless the settings choose otherwise)
control_menu "$keys_item" || fail "layer 1's card menu did not open its $keys_item"
below_item=
for _ in $(seq 1 50); do
    below_item=$(menu_item_starting "Below C")
    [ -n "$below_item" ] && break
    sleep 0.1
done
[ -n "$below_item" ] || fail "layer 1's $keys_item offers no Below ... only item"
control_menu "$below_item" || fail "layer 1's card menu offers no $keys_item > $below_item"
park

# The NOTES wire's last item, "Keys / velocities...", opens "Which notes reach layer 1": its Velocities (after the
# header and Keys) > "Hard only  (64 - 127)" (after "Every velocity" and "Soft only"). The wire menu's items are read
# from the report (rack_last_menu: "# " a header, "-" a separator, "(off) " a greyed item, which keys pass over).
# 1-based step of item $1 (" >" after it when it opens a submenu) among the items keys reach in the last rack menu
# of a report on stdin
menu_step() {
    local item n=0
    while IFS= read -r item; do
        case "$item" in "# "* | "-" | "(off) "*) continue ;; esac
        n=$((n + 1))
        [ "$item" = "$1" ] || [ "$item" = "$1 >" ] && { echo "$n"; return; }
    done < <(sed -n "s/^rack_last_menu //p" | sed "s/ | /\n/g")
}
read -r nx ny <<<"$(wire_between in L0 NOTES <<<"$shown")"
[ -n "${ny:-}" ] || fail "no wire from INPUT into layer 1's NOTES: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$nx" "$ny" || fail "a right-click on the NOTES wire opened no menu"
report_with "^rack_last_menu .*Keys / velocities" \
    || fail "the NOTES wire's menu has no Keys / velocities item: $(grep "^rack_last_menu" <<<"$shown")"
[ -n "$(menu_step "Keys / velocities..." <<<"$shown")" ] \
    || fail "Keys / velocities is not an item a key reaches: $(grep "^rack_last_menu" <<<"$shown")"
[ "$(grep "^rack_last_menu" <<<"$shown" | sed "s/ | /\n/g" | tail -n 1)" = "Keys / velocities..." ] \
    || fail "Keys / velocities is not the wire menu's last item: $(grep "^rack_last_menu" <<<"$shown")"
control_menu "Keys / velocities..." Velocities "Hard only  (64 - 127)" \
    || fail "Keys / velocities offers no Velocities > Hard only  (64 - 127)"
park
report_with "^rack_last_menu # Which notes reach layer 1 " \
    || fail "Keys / velocities showed no menu headed Which notes reach layer 1: $(grep "^rack_last_menu" <<<"$shown")"
[ "$(menu_step "Velocities" <<<"$shown")" = 2 ] \
    || fail "Velocities is not the second item of the note filter menu: $(grep "^rack_last_menu" <<<"$shown")"
echo "the note filter menu was shown: $(grep "^rack_last_menu" <<<"$shown")"

# Insert a note filter on the NOTES wire: a zone card
read -r nx ny <<<"$(wire_between in L0 NOTES <<<"$shown")"
[ -n "${ny:-}" ] || fail "no wire from INPUT into layer 1's NOTES: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$nx" "$ny" || fail "a right-click on the NOTES wire opened no menu"
control_menu "Insert a note filter  (keys / velocities)" || fail "the NOTES wire's menu offers no note filter"
park
report_with "^rack_zones " || fail "Insert a note filter showed no zone card: $(grep "^rack_card\|^status_message" <<<"$shown")"
echo "the note filter is on the wire: $(grep "^rack_zones " <<<"$shown")"

# The NOTES port label: "Which channels layer 1 plays", Channel 3
read -r px py pw ph <<<"$(port_of L0 NOTES <<<"$shown")"
[ -n "${ph:-}" ] || fail "layer 1 shows no NOTES port label with a menu: $(grep "^rack_port" <<<"$shown")"
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on the NOTES port label opened no menu"
report_with "^rack_last_menu # Which channels layer 1 plays " \
    || fail "the NOTES port label's menu is not headed Which channels layer 1 plays: $(grep "^rack_last_menu" <<<"$shown")"
control_menu "Channel 3" || fail "the NOTES port label's menu offers no Channel 3"
park

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep "^route 0 " <<<"$rack" | grep " cc=1 " | grep -q " dest=2 " \
    || fail "the state saved on quit holds no CC 1 input on layer 1: $(grep "^route" <<<"$rack")"
grep -q "^zonecard " <<<"$rack" || fail "the state saved on quit holds no note filter: $rack"
grep "^leaf " <<<"$rack" | grep -q " hi=59 " \
    || fail "the note filter of the state saved on quit does not end below C4: $(grep "^layer 0 \|^zonecard\|^leaf" <<<"$rack")"
grep "^layer 0 " <<<"$rack" | grep -E " vlo=64( |$)" | grep -Eq " vhi=127( |$)" \
    || fail "the state saved on quit does not keep layer 1 to hard notes (64 - 127): $(grep "^layer 0 \|^leaf" <<<"$rack")"
grep "^layer 0 " <<<"$rack" | grep -Eq " chans=8( |$)" \
    || fail "the state saved on quit does not keep layer 1 on channel 3 alone: $(grep "^layer 0 " <<<"$rack")"
echo "the saved rack holds $(grep "^route 0 " <<<"$rack" | grep " cc=1 " | head -n 1), $(grep "^leaf" <<<"$rack" | head -n 1), vlo=64 and chans=8"
echo "PASS"
JOURNEY
