#!/usr/bin/env bash
# A module on the rack page in the Standalone, under a virtual X server with openbox, driven through its test control
# channel. The test sine (tests/plugins) is hosted and "Open in Loomwork" puts it on layer 1
# (standalone-rack-synth-session.sh). The modules folder ("Loomwork Modules" in Velmora's documents folder) holds "Lead AB.vlmodule", a module named
# "Lead: A/B" with no macro. The + ADD menu's "My modules" offers it; taking it puts its card on the page. A right-click on that card opens the module card menu: "Add a macro knob"
# gives the module a macro (the menu then names it), "Save to my modules..." writes it into the modules folder
# under a legal name that overwrites nothing ("Lead AB2.vlmodule"), holding the macro. The state saved on quit holds
# the module with its macro. Positions come from the window report.
# Usage: standalone-rack-module-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0

open_in_loomwork

modules="$home/Documents/Harrowfen/Velmora/Loomwork Modules"
mkdir -p "$modules"
cat >"$modules/Lead AB.vlmodule" <<MODULE
<?xml version="1.0" encoding="UTF-8"?>
<VelmoraModule v="1" name="Lead: A/B">
  <Def id="D1" name="Lead: A/B" macroSeq="0">
    <Node id="IN" type="modin" ports=""/>
    <Node id="OUT" type="modout" ports=""/>
    <Node id="G1" type="mix"/>
  </Def>
</VelmoraModule>
MODULE

# + ADD > My modules > Lead AB
read -r ax ay aw ah <<<"$(sed -n "s/^rack_add \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
[ -n "${ah:-}" ] || fail "the report names no + ADD button"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu"
control_menu "My modules" "Lead AB" || fail "+ ADD's My modules offers no Lead AB"
park
report_with "^rack_card [^ ]* .*Lead: A/B" \
    || fail "My modules put no card of Lead: A/B on the page: $(grep "^rack_card\|^status_message" <<<"$shown")"
read -r card cx cy cw ch <<<"$(sed -n "s/^rack_card \([^ ]*\) \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*Lead: A\/B.*/\1 \2 \3 \4 \5/p" <<<"$shown" | head -n 1)"
echo "the page shows the module card $card at $cx,$cy ${cw}x$ch"

# The module card menu: Add a macro knob, then Save to my modules...
menu_at 3 $((cx + cw / 2)) $((cy + 12)) || fail "a right-click on the module card opened no menu"
control_menu "Add a macro knob  (inside, right-click an effect: map it)" || fail "the module card's menu offers no macro knob"
park
# The card's menu names the module's macros ("Draw ... in the roll") once it has one
menu_at 3 $((cx + cw / 2)) $((cy + 12)) || fail "a second right-click on the module card opened no menu"
report_with "^rack_last_menu # Module  -  Lead: A/B .* | Draw [^|]* in the roll " \
    || fail "the module card's menu names no macro after Add a macro knob: $(grep "^rack_last_menu" <<<"$shown")"
control_menu "Save to my modules..." || fail "the module card's menu offers no Save to my modules..."
park
saved="$modules/Lead AB2.vlmodule"
waits 5 test -f "$saved" \
    || fail "Save to my modules wrote no Lead AB2.vlmodule: $(ls "$modules"; rack_report; grep "^status_message" <<<"$shown")"
grep -q "<Macro " "$saved" || fail "the saved module holds no macro: $(cat "$saved")"
grep -q "<Macro " "$modules/Lead AB.vlmodule" && fail "the save overwrote Lead AB.vlmodule"
echo "the modules folder holds $(ls "$modules" | paste -s -d ",")"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^node $card module " <<<"$rack" || fail "the state saved on quit holds no module card $card: $rack"
grep -q "^macro " <<<"$rack" || fail "the state saved on quit holds no macro: $(grep "^def\|^node" <<<"$rack")"
echo "the saved rack holds $(grep "^def\|^macro" <<<"$rack" | paste -s -d ",")"
echo "PASS"
JOURNEY
