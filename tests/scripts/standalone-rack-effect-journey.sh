#!/usr/bin/env bash
# An effect on a layer's mix from the rack page in the Standalone, under a virtual X server with openbox, driven through
# its test control channel. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in Loomwork"
# (standalone-rack-synth-session.sh); the test effect "Velmora Test Delay 64" is copied into the private home's
# ~/.vst3 and listed in the saved scan results, which the effect search reads while the catalogue holds no effect.
# A quick right-click on the wire from the layer's AUDIO into the output opens the wire menu, whose "Insert an
# effect  (on the layer's mix)..." opens the effect search; "Delay" and Return pick the test
# effect, which the page then shows as the layer's effect card (X0_0) wired between the layer and the output. The
# state saved on quit keeps the effect on layer 1. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-effect-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 200 "Velmora Test Sine" "Velmora Test Delay 64" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork

# The test effect where a scan would have found it, and the scan results that list it (tier | name | path | notes |
# format | identifier | kind, 2: an effect)
delay="$home/.vst3/Velmora Test Delay 64.vst3"
cp -r "$plugins/Velmora Test Delay 64.vst3" "$delay" || fail "could not copy the test effect into $home/.vst3"
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
printf "2|Velmora Test Delay 64|%s||||2\n" "$delay" >"$appdata/scan_results.cache"

# "x y" of the middle of the first wire from the layer card into the output, from a report on stdin
audio_wire() { sed -n "s/^rack_wire [0-9]* L0:[0-9]* out:[0-9]* \([0-9-]*\),\([0-9-]*\).*/\1 \2/p" | head -n 1; }
read -r ax ay <<<"$(audio_wire <<<"$shown")"
[ -n "${ay:-}" ] || fail "no wire from the layer into the output: $(grep "^rack_wire" <<<"$shown")"

menu_at 3 "$ax" "$ay" || fail "the audio wire at $ax,$ay took no right-click"
control_menu "Insert an effect  (on the layer's mix)..." || fail "the audio wire's menu offers no Insert an effect"
report_with "^rack_picker " || fail "Insert an effect opened no effect search"
picker_take Delay "Velmora Test Delay 64" || fail "the effect search finds no Velmora Test Delay 64: $(grep "^rack_picker" <<<"$shown")"
park
report_with "^rack_card X0_0 "
card=$(sed -n "s/^rack_card \(X0_0\) .*/\1/p" <<<"$shown" | head -n 1)
status=$(sed -n "s/^status_message //p" <<<"$shown")
[ -n "$card" ] || fail "the effect search gave layer 1 no effect card (status \"$status\"): $(grep "^rack_card" <<<"$shown")"
grep -q "couldn.t load\|not available yet" <<<"$status" && fail "inserting the effect answers \"$status\""
grep -q "^rack_wire [0-9]* L0:[0-9]* X0_0:" <<<"$shown" && grep -q "^rack_wire [0-9]* X0_0:[0-9]* out:" <<<"$shown" \
    || fail "the effect card is not wired between the layer and the output: $(grep "^rack_wire" <<<"$shown")"
echo "the page shows the effect card: $(grep "^rack_card X0_0" <<<"$shown")"

control_quit || fail "the Standalone did not quit cleanly"
fx=$(python3 "$scripts/standalone-state.py" rack "$settings" | grep "^fx 0 ")
[[ "$fx" == *"Velmora Test Delay 64"* ]] || fail "the state saved on quit keeps no effect on layer 1: $fx"
echo "the saved rack keeps the effect: $fx"
echo "PASS"
JOURNEY
