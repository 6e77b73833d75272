#!/usr/bin/env bash
# The rack page's header, port labels and wire menu in the Standalone, under a virtual X server with openbox, driven
# through its test control channel. The test instrument "Vital" (tests/plugins) is copied into the private home's ~/.vst3 and the saved
# state hosts it; the page switch's right-click "Open in Loomwork" turns the rack on with Vital on layer 1 (the rack
# guide counts as seen; standalone-rack-synth-session.sh). The window report gives the header's LAYERS, COPIES and
# CPU / BLOCK, the port labels with menus and the middle of each wire. A click on the layer's EXPRESSION label opens
# its menu. A quick right-click on the wire from INPUT into the layer's EXPRESSION opens the wire menu, whose "Split
# into separate lines" gives the layer one input per line; the wire menu of the PITCH BEND line
# offers "Insert MATH  (combine it with another line)", which takes the line into an input slot of
# the layer with a MATH step: the page then shows its MATH card ("Q" + layer + "_" + slot) wired on the line, and
# the state saved on quit keeps the split and holds the slot as a pitch-bend route fed by the bend line (source
# code 5) with MATH operation 1. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-wire-menu-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 200 "Vital" <<'JOURNEY'
rack_synth_launch "Vital" Vts4

# "x y" of the middle of the first wire from card $1 into an input named $2, from a report on stdin
wire_into() { sed -n "s/^rack_wire [0-9]* $1:[0-9]* [^ ]* \([0-9-]*\),\([0-9-]*\) $2\$/\1 \2/p" | head -n 1; }
# The wire menu of the wire whose middle is at $1, $2: a quick right-click (the quick wheel opens on a longer
# hold); its items are then picked by their text
wire_menu_at() { menu_at 3 "$1" "$2"; }
open_in_loomwork

# The header: one layer, its running copies and their CPU time per block
header=$(sed -n "s/^rack_header //p" <<<"$shown")
[[ "$header" =~ ^LAYERS\ 1\ \|\ COPIES\ [1-9][0-9]*\ \|\ CPU\ /\ BLOCK\ [0-9.]+\ ms ]] \
    || fail "the header does not read one layer with its copies and CPU time: \"$header\""
echo "the header reads: $header"

# The layer's EXPRESSION label (a menu of the lines it takes): a click opens its menu, Escape closes it
read -r px py pw ph <<<"$(sed -n "s/^rack_port L[^ ]* in [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) EXPRESSION\$/\1 \2 \3 \4/p" <<<"$shown" | head -n 1)"
[ -n "${ph:-}" ] || fail "the report names no port label with a menu: $(grep "^rack_card" <<<"$shown")"
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "the port label at $px,$py took no press"
report_with "^rack_last_menu # Lines it carries (as MPE) " \
    || fail "a click on the port label at $px,$py opened no menu: $(grep "^rack_port\|^rack_card\|^rack_last_menu" <<<"$shown"; status_line)"
echo "the EXPRESSION label at $px,$py opened its menu"
control key key=Escape >/dev/null

# The EXPRESSION wire from INPUT into the layer: Split into separate lines
read -r ex ey <<<"$(wire_into in EXPRESSION <<<"$shown")"
[ -n "${ey:-}" ] || fail "no wire from INPUT into EXPRESSION: $(grep "^rack_wire" <<<"$shown")"
wire_menu_at "$ex" "$ey" || fail "the EXPRESSION wire at $ex,$ey took no right-click"
control_menu "Split into separate lines" || fail "the EXPRESSION wire's menu offers no Split into separate lines"
park
report_with "^rack_wire [0-9]* in:[0-9]* [^ ]* [0-9-]*,[0-9-]* PITCH BEND\$" && read -r bx by <<<"$(wire_into in "PITCH BEND" <<<"$shown")"
[ -n "${by:-}" ] || fail "Split into separate lines gave no PITCH BEND line: $(grep "^rack_wire\|^status_line" <<<"$shown")"
echo "the split gave its lines: $(grep "^rack_wire [0-9]* in:" <<<"$shown" | cut -d " " -f 6- | paste -s -d ",")"

# The PITCH BEND line's wire menu: Insert MATH. The status message it leaves (the report's status_message: the
# Sound page's own line shows none)
wire_menu_at "$bx" "$by" || fail "the PITCH BEND wire at $bx,$by took no right-click"
control_menu "Insert MATH  (combine it with another line)" || fail "the PITCH BEND wire's menu offers no Insert MATH"
park
report_with "^rack_card Q0_[0-9]* "
status=$(sed -n "s/^status_message //p" <<<"$shown")
grep -q "not available yet" <<<"$status" && fail "Insert MATH answers \"$status\""
math=$(sed -n "s/^rack_card \(Q0_[0-9]*\) .*/\1/p" <<<"$shown" | head -n 1)
[ -n "$math" ] || fail "Insert MATH showed no MATH card (status \"$status\"): $(grep "^rack_card\|^rack_wire" <<<"$shown")"
grep -q "^rack_wire [0-9]* in:[0-9]* $math:" <<<"$shown" && grep -q "^rack_wire [0-9]* $math:[0-9]* L" <<<"$shown" \
    || fail "the MATH card $math is not wired between INPUT and the layer: $(grep "^rack_wire" <<<"$shown")"
echo "the page shows the MATH card $math between INPUT and the layer"
slot=${math#Q0_}

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^layer 0 .*split=1" <<<"$rack" || fail "the state saved on quit keeps no split of layer 1's lines: $rack"
echo "the saved rack keeps layer 1's lines split"
route=$(grep "^route 0 $slot " <<<"$rack")
[[ " $route " == *" dest=4 "* && " $route " == *" op=1 "* && " $route " == *" src=5 "* ]] \
    || fail "the state saved on quit holds no MATH step on a bend route in slot $slot: $rack"
echo "the saved rack holds the bend line in slot $slot with its MATH step: $route"
echo "PASS"
JOURNEY
