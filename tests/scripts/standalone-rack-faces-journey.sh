#!/usr/bin/env bash
# The rack page's kit pads and watch cards in the Standalone, under a virtual X server with openbox, driven through its
# test control channel. The test sine (tests/plugins) is hosted and "Open in Loomwork" puts it on layer 1
# (standalone-rack-synth-session.sh). The + ADD menu's "Kit  (drum pads - each can have its own output)" adds a kit layer
# (its "Connect Kit?" answered with "Auto-connect"): its card shows its 16 pads as a 4 x 4 grid; a click on "COLLAPSE ▴"
# folds them into one row of smaller pads, "EXPAND ▾" opens the grid again. The wire menu of the wire from INPUT into
# layer 1's NOTES adds "Monitor this wire  (see what goes through it)" and "MIDI log of this wire  (every message)": the
# page shows a held-notes watch card and a MIDI log card. The state saved on quit holds the kit layer and both cards
# wired from INPUT. The roll starts with three CC lanes (written into the state before the launch), on channels 1, 3 and
# 16: the INPUT card shows its automatic "CC LANES" output with one row a lane, "EVERY COPY", "WITH NOTES ON CH 3" and
# "NOT SENT (CH 16)". Positions come from the window report.
# Usage: standalone-rack-faces-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 220 "Velmora Test Sine" <<'JOURNEY'
eval "rack_plain_first_launch() $(declare -f first_launch | tail -n +2)"
first_launch() {
    rack_plain_first_launch
    python3 "$scripts/standalone-state.py" cclane "$settings" 1 1 1 Wobble \
        && python3 "$scripts/standalone-state.py" cclane "$settings" 2 11 3 Swell \
        && python3 "$scripts/standalone-state.py" cclane "$settings" 3 74 16 Glow || fail "the CC lanes could not be written"
    [ "$(python3 "$scripts/standalone-state.py" lanes "$settings" | grep -c "^lane ")" = 3 ] \
        || fail "the state holds not the three CC lanes: $(python3 "$scripts/standalone-state.py" lanes "$settings")"
}
rack_synth_launch "Velmora Test Sine" Vts0

open_in_loomwork

# The INPUT card's automatic CC LANES: the output and a row a lane, saying where the lane's messages go
report_with "^rack_cc_lane in " || fail "the INPUT card shows no CC lanes: $(grep "^rack_card in \|^rack_cc" <<<"$shown")"
grep -q "^rack_cc_output in [0-9]* CC LANES$" <<<"$shown" \
    || fail "the INPUT card has no CC LANES output: $(grep "^rack_cc" <<<"$shown")"
lanes=$(grep "^rack_cc_lane in " <<<"$shown")
[ "$lanes" = "rack_cc_lane in CC1 Wobble | EVERY COPY
rack_cc_lane in CC11 Swell | WITH NOTES ON CH 3
rack_cc_lane in CC74 Glow | NOT SENT (CH 16)" ] || fail "the INPUT card's CC lanes are not the roll's three: $lanes"
echo "the INPUT card shows the CC LANES output and its rows: $(paste -s -d "," <<<"$lanes")"

add_kit_layer
read -r tx ty tw th state count fx fy fw fh lx ly lw lh <<<"$(pads_of "$kit" <<<"$shown")"
[ "$state" = expanded ] && [ "$count" = 16 ] || fail "the kit card $kit does not start with its 16 pads open: $(grep "^rack_pads" <<<"$shown")"
# (pad 1 sits at the bottom left, pad 16 three rows above it at the right)
[ $(((ly - fy) * (ly - fy))) -gt $((fh * fh)) ] && [ "$lx" -gt "$fx" ] || fail "the open pads are no grid: first $fx,$fy ${fw}x$fh last $lx,$ly"
[ $((ty + th)) -lt "$height" ] || fail "the pads switch at $tx,$ty is outside the window"
echo "the kit card $kit shows its 16 pads as a grid: first $fx,$fy ${fw}x$fh, last $lx,$ly"
grid_w=$fw

# COLLAPSE ▴ folds them into one compact row of smaller pads; EXPAND ▾ opens the grid again
rack_at press $((tx + tw / 2)) $((ty + th / 2)) || fail "COLLAPSE took no press"
park
report_with "^rack_pads $kit [^ ]* [^ ]* collapsed " || fail "COLLAPSE left the grid open: $(grep "^rack_pads" <<<"$shown")"
read -r tx ty tw th state count fx fy fw fh lx ly lw lh <<<"$(pads_of "$kit" <<<"$shown")"
[ "$ly" = "$fy" ] && [ "$lx" -gt "$fx" ] && [ "$fw" -lt "$grid_w" ] \
    || fail "the folded pads are not one row of smaller pads: first $fx,$fy ${fw}x$fh last $lx,$ly"
echo "COLLAPSE folded them into one row: first $fx,$fy ${fw}x$fh, last $lx,$ly"

rack_at press $((tx + tw / 2)) $((ty + th / 2)) || fail "EXPAND took no press"
park
report_with "^rack_pads $kit [^ ]* [^ ]* expanded " || fail "EXPAND left the pads folded: $(grep "^rack_pads" <<<"$shown")"
echo "EXPAND opened the grid again"

# The wire from INPUT into layer 1's NOTES: a monitor, then a MIDI log, from its menu
read -r nx ny <<<"$(wire_between in L0 NOTES <<<"$shown")"
[ -n "${ny:-}" ] || fail "no wire from INPUT into layer 1's NOTES: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$nx" "$ny" || fail "a right-click on the NOTES wire opened no menu"
control_menu "Monitor this wire  (see what goes through it)" || fail "the NOTES wire's menu offers no Monitor this wire"
park
report_with "^rack_monitor [^ ]* 1 " || fail "Monitor this wire showed no held-notes watch card: $(grep "^rack_card\|^rack_monitor\|^status_message" <<<"$shown")"
echo "the page shows the watch card: $(grep "^rack_monitor" <<<"$shown")"
read -r nx ny <<<"$(wire_between in L0 NOTES <<<"$shown")"
menu_at 3 "$nx" "$ny" || fail "a second right-click on the NOTES wire opened no menu"
control_menu "MIDI log of this wire  (every message)" || fail "the NOTES wire's menu offers no MIDI log"
park
report_with "^rack_monitor [^ ]* 4 " || fail "MIDI log of this wire showed no MIDI log card: $(grep "^rack_card\|^rack_monitor\|^status_message" <<<"$shown")"
echo "the page shows the MIDI log card: $(grep "^rack_monitor [^ ]* 4 " <<<"$shown")"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
grep "^layer 1 .* plugin=velmora:kit" <<<"$rack" | grep -qv "noNotes=1" \
    || fail "the state saved on quit holds no kit layer that takes the notes: $rack"
grep -q "^monitor [0-9]* in:[0-9]* type=0" <<<"$rack" && grep -q "^monitor [0-9]* in:[0-9]* type=1" <<<"$rack" \
    || fail "the state saved on quit holds not both watch cards on INPUT: $rack"
echo "the saved rack holds the kit layer, the monitor and the MIDI log: $(grep "^monitor" <<<"$rack" | paste -s -d ",")"
echo "PASS"
JOURNEY
