#!/usr/bin/env bash
# The rack page's windows in the Standalone, under a virtual X server with openbox, driven through its test control
# channel and read back from the X tree with xwininfo. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1
# through "Open in Loomwork" (standalone-rack-synth-session.sh); the catalogue lists it and the test gain effect
# "Velmora Test Gain" from the start. + ADD's "The same sound again, stacked" gives layer 2 the same synth; the audio
# wire's effect search puts the test gain on layer 1's mix, and its card's OPEN button opens "Velmora Test Gain -
# Velmora". The copies box's plus makes two copies of layer 1: a click on copy 2's cell opens "Velmora Test Sine - copy
# 2 - Velmora", a second click brings the same window forward (one X window, not two). Layer 2's + ADD INPUT "Learn:
# turn a knob in the synth's window" starts a learn and opens layer 2's master window "Velmora Test Sine - Velmora".
# PRESETS > Init asks "Init Loomwork?"; Return confirms: no rack window is left in the X tree, the page says "Loomwork:
# empty - choose a synth to start" and shows the empty layer 1 alone. Its CHOOSE SYNTH button opens "Choose a synth for
# Loomwork", which loads the test sine again; copy 2's window opens once more, and quitting with it open leaves no
# window of the Standalone. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-windows-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 280 "Velmora Test Sine" "Velmora Test Gain" <<'JOURNEY'
# A copy, not a link: the host trusts a plug-in by its real path
sine="$home/.vst3/Velmora Test Sine.vst3"
gain="$home/.vst3/Velmora Test Gain.vst3"
mkdir -p "$home/.vst3"
cp -r "$plugins/Velmora Test Gain.vst3" "$gain" || fail "could not copy the test gain into $home/.vst3"
rack_catalogued_launch "Velmora Test Sine" Vts0 "2|Velmora Test Sine|$sine||||1" "2|Velmora Test Gain|$gain||||2"
open_in_loomwork

copy_title=" - copy 2 - Velmora"
master_title="Velmora Test Sine - Velmora"
effect_title="Velmora Test Gain - Velmora"
copy_windows() { x_windows_titled "[^\"]*$copy_title"; }
copy_window_shown() { [ "$(copy_windows)" -ge 1 ]; }
master_window_shown() { [ "$(x_windows_titled "$master_title")" -ge 1 ]; }
effect_window_shown() { [ "$(x_windows_titled "$effect_title")" -ge 1 ]; }
# "x y w h" of card $1's input port label named $2, from a report on stdin
port_of() { sed -n "s/^rack_port $1 in [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $2\$/\1 \2 \3 \4/p" | head -n 1; }
# A click at the middle of the report line matching $1 (its rectangle after N words, $2); false without that line
click_line() {
    local x y
    read -r x y <<<"$(grep "$1" <<<"$shown" | middle_of "$2")"
    [ -n "${y:-}" ] || return 1
    rack_at press "$x" "$y"
}
# Copy 2 of layer 1: the plus when the card has one copy, then a click on its cell, which opens its window or brings
# it forward
open_copy_window() {
    if ! grep -q "^rack_cell L0 1 " <<<"$shown"; then
        read -r bx by bw bh <<<"$(sed -n "s/^rack_copies L0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) [0-9]*\$/\1 \2 \3 \4/p" <<<"$shown")"
        [ -n "${bh:-}" ] || fail "the report names no copies box on layer 1: $(grep "^rack_card\|^rack_copies" <<<"$shown")"
        rack_at press $((bx + bw * 99 / 112)) $((by + bh / 2)) || fail "the copies box's plus took no press"
        park
        report_seconds=10 report_with "^rack_cell L0 1 " || fail "the plus gave layer 1 no second copy: $(grep "^rack_cell\|^rack_copies" <<<"$shown")"
    fi
    click_line "^rack_cell L0 1 " 3 || fail "the report places no cell of copy 2"
}

# + ADD: "The same sound again, stacked" gives layer 2 the test sine
read -r ax ay <<<"$(grep "^rack_add " <<<"$shown" | middle_of 1)"
[ -n "${ay:-}" ] || fail "the report names no + ADD button"
menu_at 1 "$ax" "$ay" || fail "+ ADD opened no menu"
control_menu "The same sound again, stacked  (layer 1's synth + sound)" || fail "+ ADD's menu offers no The same sound again"
park
report_seconds=10 report_with "^rack_card L1 " || fail "The same sound again added no layer 2: $(grep "^rack_card\|^status_message" <<<"$shown")"
echo "layer 2: $(grep "^rack_card L1 " <<<"$shown")"

# The audio wire from layer 1 into the output: its effect search takes the test gain
read -r wx wy <<<"$(sed -n "s/^rack_wire [0-9]* L0:[0-9]* out:[0-9]* \([0-9-]*\),\([0-9-]*\).*/\1 \2/p" <<<"$shown" | head -n 1)"
[ -n "${wy:-}" ] || fail "no wire from layer 1 into the output: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$wx" "$wy" || fail "a right-click on the audio wire at $wx,$wy opened no menu"
control_menu "Insert an effect  (on the layer's mix)..." || fail "the audio wire's menu offers no Insert an effect"
report_with "^rack_picker " || fail "the wire menu opened no effect search: $(grep "^status_message" <<<"$shown")"
picker_take Gain "Velmora Test Gain" || fail "the effect search lists no test gain: $(grep "^rack_picker" <<<"$shown")"
park
report_with "^rack_action X0_0 " || fail "layer 1 shows no effect card with a button: $(grep "^rack_card\|^status_message" <<<"$shown")"
echo "the effect card: $(grep "^rack_action X0_0 " <<<"$shown")"
click_line "^rack_action X0_0 " 2 || fail "the report places no button on the effect card"
waits 10 effect_window_shown || fail "the effect card's button opened no \"$effect_title\": $(rack_window_titles)"
echo "the effect has its window"

# Copy 2's window, opened twice: one X window (the cell shows it open after the second click)
main_window_focused
park
rack_report || fail "the rack page went away"
open_copy_window
waits 10 copy_window_shown || fail "a click on copy 2 opened no window: $(rack_window_titles)"
main_window_focused
park
rack_report || fail "the rack page went away"
open_copy_window
park
report_with "^rack_cell L0 1 .* window=1 " || fail "copy 2's cell does not show its window open: $(grep "^rack_cell" <<<"$shown")"
[ "$(copy_windows)" = 1 ] || fail "opening copy 2 twice made $(copy_windows) windows of it, not one"
echo "opening copy 2 twice keeps one window of it"

# Layer 2's + ADD INPUT: "Learn: turn a knob in the synth's window" opens its master window
main_window_focused
park
rack_report || fail "the rack page went away"
read -r px py pw ph <<<"$(port_of L1 "+ ADD INPUT" <<<"$shown")"
[ -n "${ph:-}" ] || fail "layer 2 shows no + ADD INPUT: $(grep "^rack_port L1 " <<<"$shown")"
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on layer 2's + ADD INPUT opened no menu"
# (the copy's window may lie over the menu: the item is taken with the keys)
rack_menu_keys "Learn: turn a knob in the synth's window" || fail "layer 2's + ADD INPUT offers no Learn"
waits 10 master_window_shown || fail "the learn opened no \"$master_title\": $(rack_window_titles)"
echo "the rack windows before Init: $(rack_window_titles | paste -s -d ",")"
[ "$(rack_window_titles | wc -l)" -ge 3 ] || fail "not every rack window is open before Init"

# PRESETS > Init asks "Init Loomwork?"; Return confirms
main_window_focused
park
rack_report || fail "the rack page went away"
read -r px py <<<"$(grep "^rack_presets " <<<"$shown" | middle_of 1)"
[ -n "${py:-}" ] || fail "the report places no PRESETS"
menu_at 1 "$px" "$py" || fail "PRESETS opened no menu"
rack_menu_keys "Init  (back to the default rack)..." || fail "PRESETS offers no Init"
# The windows stay open while the question shows, until Return confirms
control_wait 10 find text=Init -- showing=true >/dev/null || fail "Init asked no Init Loomwork? question"
[ "$(rack_window_titles | wc -l)" -ge 3 ] || fail "Init closed windows before its question was answered"
control key key=Return >/dev/null
waits 10 no_rack_window || fail "Init left rack windows open: $(rack_window_titles | paste -s -d ",")"
park
rack_report || fail "the rack page went away after Init"
status=$(sed -n "s/^status_message //p" <<<"$shown")
[ "$status" = "Loomwork: empty - choose a synth to start" ] || fail "Init said \"$status\""
grep -q "^rack_card L0 .* | Choose a synth\$" <<<"$shown" && ! grep -q "^rack_card L1 \|^rack_card X0_0 " <<<"$shown" \
    || fail "Init left the rack with $(grep "^rack_card" <<<"$shown")"
echo "Init closed every rack window and said \"$status\""

# CHOOSE SYNTH on the empty layer: the browser loads the test sine again, and copy 2 gets its window again
click_line "^rack_action L0 " 2 || fail "the empty layer shows no CHOOSE SYNTH: $(grep "^rack_action" <<<"$shown")"
report_with "^rack_picker - Choose a synth for Loomwork$" || fail "CHOOSE SYNTH opened no browser: $(grep "^rack_picker" <<<"$shown")"
picker_take sine "Velmora Test Sine" || fail "the browser lists no test sine: $(grep "^rack_picker" <<<"$shown")"
park
report_seconds=10 report_with "^rack_copies L0 " || fail "the test sine did not come back on layer 1: $(grep "^rack_card\|^status_message" <<<"$shown")"
open_copy_window
waits 10 copy_window_shown || fail "copy 2 opened no window after Init: $(rack_window_titles)"
echo "after Init: $(rack_window_titles | paste -s -d ",")"

control_quit || fail "the Standalone did not quit cleanly"
[ "$(x_windows_titled "[^\"]*Velmora")" = 0 ] || fail "windows are left after quitting: $(xwininfo -root -tree | grep "Velmora")"
echo "quitting left no window"
echo "PASS"
JOURNEY
