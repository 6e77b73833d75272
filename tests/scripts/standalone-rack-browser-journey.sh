#!/usr/bin/env bash
# The rack page's synth browser in the Standalone, under a virtual X server with openbox, driven through its test
# control channel. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in Loomwork"
# (standalone-rack-synth-session.sh); the test instrument "Vital" is copied into the private home's ~/.vst3 as well. The
# + ADD menu's "Another synth...  (search)  - stacked on every note" opens the browser titled "Add a layer: which synth?"
# listing the built-in Kit and SoundFont and the catalogued Vital. "vital" typed into its search leaves Vital's row,
# Return picks it, and "Connect Vital?" takes "Auto-connect": the page shows a second layer card playing
# Vital. That card's SWAP opens the browser titled "Swap Vital for... (mappings follow by name)"; "kit" and Return put
# the built-in kit on that layer in Vital's place (the card shows pads). The state saved on quit holds layer 2 with the
# kit and no Vital. (The quick scan finds synths by their names, so the catalogue lists Vital but not the test sine.)
# Positions and the browser's rows come from the window report.
# Usage: standalone-rack-browser-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" "Vital" <<'JOURNEY'
# A copy, not a link: the host trusts a plug-in by its real path
mkdir -p "$home/.vst3"
cp -r "$plugins/Vital.vst3" "$home/.vst3/Vital.vst3" || fail "could not copy Vital into $home/.vst3"
rack_synth_launch "Velmora Test Sine" Vts0

# "x y w h" of a report line's first rectangle after its first N words, from a report on stdin
area_of() { sed -E "s/([0-9]),/\\1 /; s/([0-9])x([0-9])/\\1 \\2/" | cut -d " " -f "$(($1 + 1))-$(($1 + 4))"; }
picker_rows() { grep "^rack_picker_row " <<<"$shown" | cut -d " " -f 5- | paste -s -d ","; }
open_in_loomwork

# + ADD: "Another synth..." is the first item a key reaches
read -r ax ay aw ah <<<"$(grep "^rack_add " <<<"$shown" | area_of 1)"
[ -n "${ah:-}" ] || fail "the report names no + ADD button"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu"
control_menu "Another synth...  (search)  - stacked on every note" || fail "+ ADD's menu offers no Another synth..."
report_seconds=10 report_with "^rack_picker - Add a layer: which synth?$" \
    || fail "Another synth... opened no browser titled \"Add a layer: which synth?\": $(grep "^rack_picker\|^status_message" <<<"$shown")"
# (the quick scan the Standalone starts with may still run: the open browser fills itself when it ends)
report_seconds=10 report_with "^rack_picker_row [0-9]* [^ ]* [^ ]* Vital " || fail "the browser lists no Vital: $(picker_rows)"
echo "the browser lists: $(picker_rows)"
for synth in "Kit" "SoundFont" "Vital"; do
    grep -q "^rack_picker_row [0-9]* [^ ]* [^ ]* $synth " <<<"$shown" \
        || fail "the browser does not list $synth: $(grep "^rack_picker" <<<"$shown")"
done

# The search: "vital" leaves Vital's row alone, Return picks it, "Connect Vital?" takes Auto-connect
control type id=rack.picker_search text=vital >/dev/null
report_with "^rack_picker_row 0 .* Vital " || fail "typing vital left no Vital row: $(grep "^rack_picker" <<<"$shown")"
[ "$(grep -c "^rack_picker_row " <<<"$shown")" = 1 ] || fail "the search for vital leaves other rows: $(picker_rows)"
echo "the search for vital leaves: $(picker_rows)"
control key key=Return >/dev/null
control_press "text=Auto-connect" || fail "picking Vital asked no Connect Vital? question"
park
report_with "^rack_card [^ ]* [^ ]* [^ ]* .*| Vital" \
    || fail "picking Vital added no layer playing it: $(grep "^rack_card\|^status_message" <<<"$shown")"
grep -q "^rack_picker " <<<"$shown" && fail "the browser stays open after the pick"
card=$(grep "^rack_card [^ ]* [^ ]* [^ ]* .*| Vital" <<<"$shown" | head -n 1 | cut -d " " -f 2)
echo "the page shows the new layer: $(grep "^rack_card $card " <<<"$shown")"
# The new card goes under the first layer's: a taller window shows it whole
rack_window_size 1400 1060
park
report_with "^rack_swap $card " || fail "the card $card shows no SWAP: $(grep "^rack_card\|^rack_swap" <<<"$shown")"

# SWAP on that card: the browser titled for the swap; "kit" and Return put the built-in kit in Vital's place
read -r sx sy sw sh <<<"$(grep "^rack_swap $card " <<<"$shown" | area_of 2)"
[ -n "${sh:-}" ] && [ $((sy + sh)) -lt "$height" ] || fail "the card $card shows no SWAP inside the window: $(grep "^rack_swap" <<<"$shown")"
rack_at press $((sx + sw / 2)) $((sy + sh / 2)) || fail "SWAP took no press"
report_with "^rack_picker - Swap Vital for... (mappings follow by name)$" \
    || fail "SWAP opened no browser titled \"Swap Vital for... (mappings follow by name)\": $(grep "^rack_picker\|^status_message" <<<"$shown")"
echo "SWAP opened: $(grep "^rack_picker " <<<"$shown")"
picker_take kit " Kit " || fail "typing kit left no Kit row: $(picker_rows)"
park
report_with "^rack_pads $card " \
    || fail "the swap left the card $card without the kit: $(grep "^rack_card\|^status_message" <<<"$shown")"
echo "the card now plays the kit: $(grep "^rack_card $card " <<<"$shown")"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep -q "^layer 1 .*plugin=velmora:kit" <<<"$rack" \
    || fail "the state saved on quit holds no layer 2 with the kit: $rack"
grep -q "^layer [0-9]* .*plugin=.*Vital" <<<"$rack" && fail "the state saved on quit still holds Vital: $rack"
echo "the saved rack holds: $(grep "^layer 1 " <<<"$rack")"
echo "PASS"
JOURNEY
