#!/usr/bin/env bash
# A module's macro mapped to an effect and drawn in the roll as a lane, in the Standalone under a virtual X server with
# openbox, driven through its test control channel. The test sine (tests/plugins) is hosted and "Open in Loomwork" puts
# it on layer 1 (standalone-rack-synth-session.sh). The modules folder ("Loomwork Modules" in Velmora's documents
# folder) holds "Delay Box.vlmodule", a module named "Delay Box" that holds the test effect "Velmora Test Delay 64"
# (copied into the private home's ~/.vst3) and one macro knob, "Time", that moves nothing yet. The + ADD menu's "My
# modules" offers it; taking it puts its card on the page. The module card menu's "Open it" shows the module's inside
# with its breadcrumb (the window report's rack_crumb); the effect's menu there maps Time to the effect's first
# parameter (Map to a macro > Time > Any parameter > the first, taken with the keys, with the pointer out of the way of
# the long list), and the breadcrumb's "Rack" leads back. The module card menu's "Draw Time in the roll  (a lane drives
# it)" wires a lane card into the macro and makes the roll's macro lane: the page shows the lane card and the status
# line tells to draw it in the roll. The page switch then shows the piano roll, whose expression panel (the window
# report's roll_expression) shows the macro lane; a click on its header tab opens it and three clicks in its body draw
# three points in the lane, low, high and in the middle. The state saved on quit holds the roll's lane (controller -500,
# the first macro lane, named "Delay Box Time") with the three points, the rack's lane card on lane 0 and its wire into
# the module's Time knob, Time mapped to the effect's first parameter, and the roll as the page shown. The Standalone's
# log is printed when a step fails.
# Usage: standalone-rack-macro-lane-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" "Velmora Test Delay 64" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork
rack_test_effect_listed

# The VST3 class id JUCE gives the test effect (its maker's code Vlmt, its own Vte0)
delay_id=$(python3 -c "
value = 0
for word in [0xABCDEF01, 0x9182FAEB, int.from_bytes(b\"Vlmt\", \"big\"), int.from_bytes(b\"Vte0\", \"big\")]:
    value = (value * 31 + word) & 0xFFFFFFFF
print(format(value, \"x\"))")
modules="$home/Documents/Harrowfen/Velmora/Loomwork Modules"
mkdir -p "$modules"
cat >"$modules/Delay Box.vlmodule" <<MODULE
<?xml version="1.0" encoding="UTF-8"?>
<VelmoraModule v="1" name="Delay Box">
  <Def id="D1" name="Delay Box" macroSeq="1">
    <Node id="IN" type="modin" ports=""/>
    <Node id="OUT" type="modout" ports=""/>
    <Node id="G1" type="fx" mix="1.0">
      <PLUGIN name="Velmora Test Delay 64" format="VST3" category="Fx" manufacturer="Velmora Tests" version="1.0"
              file="$delay" uniqueId="$delay_id" isInstrument="0" fileTime="0" infoUpdateTime="0" numInputs="2"
              numOutputs="2" isShell="0" hasARAExtension="0" uid="0"/>
    </Node>
    <Edge from="IN" fromPort="audio" to="G1" toPort="audio"/>
    <Edge from="G1" fromPort="audio" to="OUT" toPort="audio"/>
    <Macro id="M1" name="Time" value="0.5"/>
  </Def>
</VelmoraModule>
MODULE

# + ADD > My modules > Delay Box
read -r ax ay aw ah <<<"$(sed -n "s/^rack_add \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
[ -n "${ah:-}" ] || fail "the report names no + ADD button"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu"
control_menu "My modules" "Delay Box" || fail "+ ADD's My modules offers no Delay Box"
park
report_with "^rack_card [^ ]* .*Delay Box" \
    || fail "My modules put no card of Delay Box on the page: $(grep "^rack_card\|^status_message" <<<"$shown")"
read -r card cx cy cw <<<"$(sed -n "s/^rack_card \([^ ]*\) \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x[0-9]* .*Delay Box.*/\1 \2 \3 \4/p" <<<"$shown" | head -n 1)"
echo "the page shows the module card $card at $cx,$cy"

# Inside the module (the module card menu's "Open it"), the effect's menu maps the Time knob to its first parameter:
# Map to a macro > Time > Any parameter > the first
menu_at 3 $((cx + cw / 2)) $((cy + 12)) || fail "a right-click on the module card opened no menu"
control_menu "Open it  (edit inside)" || fail "the module card's menu offers no Open it"
park
report_with "^rack_card [^ ]* .* | Velmora Test Delay 64\$" \
    || fail "Open it shows no card of the effect inside: $(grep "^rack_card\|^rack_crumb" <<<"$shown")"
read -r fx fy fw <<<"$(sed -n "s/^rack_card [^ ]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x[0-9]* .* | Velmora Test Delay 64\$/\1 \2 \3/p" <<<"$shown" | head -n 1)"
read -r rx ry rw rh <<<"$(sed -n "s/^rack_crumb 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p" <<<"$shown")"
[ -n "${rh:-}" ] || fail "the module's inside shows no breadcrumb: $(grep "^rack_crumb" <<<"$shown")"
echo "inside the module: the effect at $fx,$fy and the crumb $(grep "^rack_crumb 0 " <<<"$shown")"
menu_at 3 $((fx + fw / 2)) $((fy + 12)) || fail "a right-click on the effect inside the module opened no menu"
# The pointer goes out of the way first (the long list of parameters would open under it), then the keys
xdotool mousemove 1919 1079
report_with "^rack_last_menu .* | Map to a macro >" || fail "the effect's menu offers no Map to a macro: $(grep "^rack_last_menu" <<<"$shown")"
for key in Down Down Right Right Down Right Return; do control key key=$key >/dev/null; done
control_wait 3 list all=true -- "components=~\A(?![\s\S]*'menu_item': True)" >/dev/null || fail "the effect's menu is still open after Map to a macro > Time > Any parameter > the first"
park

# The breadcrumb's first crumb: back to the rack's top level
rack_at press $((rx + rw / 2)) $((ry + rh / 2)) || fail "the first crumb took no press"
park
# A report of the top level: the module card and no breadcrumb
top_level() {
    control_wait 10 report -- "text=~^rack_card $card .*Delay Box" "text=~\A(?![\s\S]*^rack_crumb )" >/dev/null
    rack_report && ! grep -q "^rack_crumb " <<<"$shown" && grep -q "^rack_card $card .*Delay Box" <<<"$shown"
}
top_level || fail "the first crumb did not lead back to the module card: $(grep "^rack_card\|^rack_crumb" <<<"$shown")"
echo "back on the top level with the module card $card"

# The module card menu: Draw Time in the roll
cards_before=$(grep -c "^rack_card " <<<"$shown")
menu_at 3 $((cx + cw / 2)) $((cy + 12)) || fail "a right-click on the module card opened no menu"
control_menu "Draw Time in the roll  (a lane drives it)" || fail "the module card's menu offers no Draw Time in the roll"
park
report_with_more "^rack_card " "$cards_before" || fail "Draw Time in the roll put no lane card on the page: $(grep "^rack_card\|^status_message" <<<"$shown")"
status=$(sed -n "s/^status_message //p" <<<"$shown")
[ "$status" = "Draw Delay Box Time in the roll's lane - it moves the knob as it plays" ] \
    || fail "Draw Time in the roll answers \"$status\""
echo "the page shows a lane card and says \"$status\""

# The page switch: the piano roll, its expression panel on the macro lane (the CC tab, 4), collapsed
control_press header.page || fail "the page switch took no press"
park
# "open tab lane hx hy hw hh bx by bw bh" of the roll's expression panel, once the report has it open ($1: 1) or
# closed (0) on the tab $2 (and the lane $3 when given)
expression_becomes() {
    report_with "^roll_expression open=$1 tab=$2 lane=${3:-[-0-9]*} "
    panel=$(grep "^roll_expression " <<<"$shown" | head -n 1 | sed -E "s/[a-z]+=//g; s/ (header|body) / /g; s/([0-9]),/\\1 /g; s/([0-9])x([0-9])/\\1 \\2/g" | cut -d " " -f 2-)
    [[ "$panel" == "$1 $2 ${3:-}"* ]]
}
expression_becomes 0 4 || fail "the piano roll shows no expression panel on a CC lane: $(grep "^roll_expression\|^rack_header" <<<"$shown")"
read -r open tab lane hx hy hw hh bx by bw bh <<<"$panel"
[ "$lane" -ge 0 ] || fail "the expression panel shows no lane: $panel"
echo "the piano roll shows the expression panel on lane $lane"

# Its header tab opens it; three clicks in its body draw three points, low, high and in the middle
rack_at press $((hx + hw / 2)) $((hy + hh / 2)) || fail "the expression panel's header tab took no press"
expression_becomes 1 4 "$lane " || fail "a click on the expression panel's header tab left it as \"$panel\""
read -r open tab lane hx hy hw hh bx by bw bh <<<"$panel"
[ "$bh" -ge 20 ] || fail "the open expression panel has a body of $bw x $bh"
for at in "30 80" "50 20" "70 50"; do
    read -r across down <<<"$at"
    rack_at press $((bx + bw * across / 100)) $((by + bh * down / 100)) || fail "the lane's body took no press"
done
park
echo "three points drawn in the lane's body at $bx,$by ${bw}x$bh"

control_quit || fail "the Standalone did not quit cleanly"
lanes=$(python3 "$scripts/standalone-state.py" lanes "$settings")
grep -q "^lane [0-9]* -500 Delay Box Time\$" <<<"$lanes" || fail "the state saved on quit holds no macro lane: $lanes"
echo "the roll keeps the macro lane: $(grep "^lane " <<<"$lanes")"
lane_id=$(sed -n "s/^lane \([0-9]*\) -500 .*/\1/p" <<<"$lanes")
[ "$lane_id" = "$lane" ] || fail "the expression panel showed lane $lane, the macro lane is $lane_id"
values=$(sed -n "s/^lanepoint $lane_id [^ ]* //p" <<<"$lanes" | paste -s -d " ")
read -r low high middle extra <<<"$values"
[ -n "${middle:-}" ] && [ -z "${extra:-}" ] || fail "the macro lane holds the points \"$values\", not three"
awk "BEGIN { exit !($low < 0.4 && $high > 0.6 && $middle > 0.3 && $middle < 0.7) }" \
    || fail "the macro lane's points are $values, not low, high and in the middle"
echo "the macro lane holds the three points drawn: $values"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
lane_node=$(sed -n "s/^node \([^ ]*\) lane .*lane=0.*/\1/p" <<<"$rack" | head -n 1)
[ -n "$lane_node" ] || fail "the state saved on quit holds no lane card: $(grep "^node" <<<"$rack")"
grep -q "^edge $lane_node:[^ ]* $card:ctl_M1\$" <<<"$rack" \
    || fail "the lane card is not wired into the Time knob: $(grep "^edge" <<<"$rack")"
echo "the saved rack wires the lane card $lane_node into $card's Time"
grep -q "^macromap [^ ]* M1 G1 0\$" <<<"$rack" || fail "the state saved on quit maps the Time knob to nothing: $(grep "^macro" <<<"$rack")"
echo "the saved module maps Time to the effect's first parameter: $(grep "^macromap" <<<"$rack")"
[ "$(python3 "$scripts/standalone-state.py" attrs "$settings" uiTab)" = 0 ] || fail "the state saved on quit shows no roll"
echo "PASS"
JOURNEY
