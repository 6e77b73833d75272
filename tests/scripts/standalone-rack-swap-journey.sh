#!/usr/bin/env bash
# A layer's synth swapped between two catalogued plug-ins on the rack page in the Standalone, under a virtual X server
# with openbox, driven through its test control channel. The test sine "Velmora Test Sine" (tests/plugins) goes on layer
# 1 through "Open in Loomwork" (standalone-rack-synth-session.sh); the catalogue lists it and the test instrument
# "Vital" from the start (Vital has the sine's "Gain" and "Pitch Bend Range", and "MPE Enabled" and "Polyphony" the sine
# lacks). + ADD's "Another synth..." picks Vital for layer 2 ("Auto-connect"). Layer 2's + ADD INPUT "Synth
# parameter...  (search)" maps an input to Vital's Gain, and another to its Polyphony. SWAP on layer 1 (the main synth,
# a plug-in) lists the two plug-ins and no built-in, and Escape closes it. SWAP on layer 2 opens "Swap Vital for...
# (mappings follow by name)", which lists the built-ins Kit and SoundFont too; the test sine picked there takes Vital's
# place. The status line says "Loomwork:
# layer 2 - 1 mapping kept; no match on the new synth for Polyphony - wire those again", and the state saved on quit
# holds layer 2 playing the test sine with one input mapped to a parameter, its Gain.
# Usage: standalone-rack-swap-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" "Vital" <<'JOURNEY'
# Copies, not links: the host trusts a plug-in by its real path
sine="$home/.vst3/Velmora Test Sine.vst3"
vital="$home/.vst3/Vital.vst3"
mkdir -p "$home/.vst3"
cp -r "$plugins/Vital.vst3" "$vital" || fail "could not copy Vital into $home/.vst3"
rack_catalogued_launch "Velmora Test Sine" Vts0 "2|Velmora Test Sine|$sine||||1" "2|Vital|$vital||||1"
# Layer 2's card goes under layer 1's: a taller window shows it whole
rack_window_size 1400 1060

picker_rows() { grep "^rack_picker_row " <<<"$shown" | cut -d " " -f 5- | paste -s -d ","; }
# "x y w h" of card $1's input port label named $2, from a report on stdin
port_of() { sed -n "s/^rack_port $1 in [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $2\$/\1 \2 \3 \4/p" | head -n 1; }
# Picks the browser's row that typing $1 leaves first, where it lists $2
pick_typed() { picker_take "$1" "$2" || fail "typing $1 left no row of $2: $(picker_rows)"; }
open_in_loomwork

# + ADD: "Another synth..."; Vital, then "Auto-connect" on "Connect Vital?"
read -r ax ay <<<"$(grep "^rack_add " <<<"$shown" | middle_of 1)"
[ -n "${ay:-}" ] || fail "the report names no + ADD button"
menu_at 1 "$ax" "$ay" || fail "+ ADD opened no menu"
control_menu "Another synth...  (search)  - stacked on every note" || fail "+ ADD's menu offers no Another synth..."
report_with "^rack_picker - Add a layer: which synth?$" || fail "Another synth... opened no browser: $(grep "^rack_picker" <<<"$shown")"
report_with "^rack_picker_row [0-9]* .* Velmora Test Sine " || fail "the browser lists no test sine: $(picker_rows)"
report_with "^rack_picker_row [0-9]* .* Vital " || fail "the browser lists no Vital: $(picker_rows)"
echo "the browser lists: $(picker_rows)"
pick_typed vital Vital
control_press "text=Auto-connect" || fail "picking Vital asked no Connect Vital? question"
park
report_with "^rack_card L1 .*| Vital" || fail "picking Vital added no layer 2 playing it: $(grep "^rack_card\|^status_message" <<<"$shown")"
echo "layer 2: $(grep "^rack_card L1 " <<<"$shown")"

# Layer 2's + ADD INPUT: "Synth parameter...  (search)" with Gain, then Polyphony
for parameter in Gain Polyphony; do
    ports_before=$(grep -c "^rack_port L1 in " <<<"$shown")
    read -r px py pw ph <<<"$(port_of L1 "+ ADD INPUT" <<<"$shown")"
    [ -n "${ph:-}" ] || fail "layer 2 shows no + ADD INPUT: $(grep "^rack_port L1 " <<<"$shown")"
    menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on layer 2's + ADD INPUT opened no menu"
    control_menu "Synth parameter...  (search)" || fail "layer 2's + ADD INPUT offers no Synth parameter..."
    report_with "^rack_picker - A new input: a parameter of Vital$" \
        || fail "Synth parameter... opened no parameter search: $(grep "^rack_picker" <<<"$shown")"
    pick_typed "$parameter" "$parameter"
    park
    report_with_more "^rack_port L1 in " "$ports_before"
    [ "$(grep -c "^rack_port L1 in " <<<"$shown")" -gt "$ports_before" ] \
        || fail "mapping $parameter showed no new input on layer 2: $(grep "^rack_port L1 \|^status_message" <<<"$shown")"
    echo "layer 2 maps an input to Vital's $parameter"
done

# SWAP on card $1 (L0, L1...), from a report on the rack page in shown, opens the browser titled $2
press_swap() {
    report_with "^rack_swap $1 " || fail "card $1 shows no SWAP: $(grep "^rack_swap" <<<"$shown")"
    read -r sx sy <<<"$(grep "^rack_swap $1 " <<<"$shown" | middle_of 2)"
    [ -n "${sy:-}" ] && [ "$sy" -lt "$height" ] || fail "card $1 shows no SWAP inside the window: $(grep "^rack_swap" <<<"$shown")"
    rack_at press "$sx" "$sy" || fail "SWAP on card $1 took no press"
    report_with "^rack_picker - $2$" || fail "SWAP on card $1 opened no browser titled \"$2\": $(grep "^rack_picker" <<<"$shown")"
    report_with "^rack_picker_row [0-9]* .* Velmora Test Sine " || fail "the swap's browser lists no test sine: $(picker_rows)"
}

# SWAP on layer 1, the main synth, which plays plug-ins only: its browser offers no built-in it would refuse
press_swap L0 "Swap Velmora Test Sine for... (mappings follow by name)"
grep -q "^rack_picker_row .*Velmora built-in" <<<"$shown" && fail "layer 1's swap offers built-ins: $(picker_rows)"
echo "layer 1's swap lists: $(picker_rows)"
control key key=Escape >/dev/null
park
report_matching '\A(?![\s\S]*^rack_picker )[\s\S]*^rack_header ' \
    || fail "Escape did not close layer 1's swap browser: $(grep "^rack_picker" <<<"$shown")"

# SWAP on layer 2: the browser titled for the swap lists the built-ins a layer can play, and the test sine takes
# Vital's place
press_swap L1 "Swap Vital for... (mappings follow by name)"
for builtin in Kit SoundFont; do
    grep -q "^rack_picker_row [0-9]* .* $builtin   · Velmora built-in" <<<"$shown" \
        || fail "layer 2's swap offers no built-in $builtin: $(picker_rows)"
done
pick_typed sine "Velmora Test Sine"
park
expected="Loomwork: layer 2 - 1 mapping kept; no match on the new synth for Polyphony - wire those again"
report_with "^status_message $expected\$" || fail "the swap put nothing on the status line: $(grep "^rack_card\|^status" <<<"$shown")"
status=$(sed -n "s/^status_message //p" <<<"$shown")
[ "$status" = "$expected" ] || fail "the swap said \"$status\", not \"$expected\""
grep -q "^rack_card L1 .*| Velmora Test Sine" <<<"$shown" || fail "layer 2 does not play the test sine: $(grep "^rack_card L1 " <<<"$shown")"
echo "the swap said \"$status\""

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^layer 1 .*plugin=.*Velmora Test Sine.vst3" <<<"$rack" \
    || fail "the state saved on quit holds no layer 2 playing the test sine: $rack"
grep -q "^layer [0-9]* .*plugin=.*Vital" <<<"$rack" && fail "the state saved on quit still holds Vital: $rack"
# The kept mapping on the test sine's Gain (its parameter 0); the one on Polyphony started over
mapped=$(grep "^route 1 .*dest=1 " <<<"$rack")
[ "$(grep -c . <<<"$mapped")" = 1 ] && grep -q " param=0 " <<<"$mapped" \
    || fail "the state saved on quit does not map one input of layer 2 to the test sine's Gain: $(grep "^route 1 " <<<"$rack")"
echo "the saved rack holds: $(grep "^layer 1 \|^route 1 " <<<"$rack" | paste -s -d ",")"
echo "PASS"
JOURNEY
