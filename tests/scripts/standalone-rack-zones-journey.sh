#!/usr/bin/env bash
# A zone card on the rack page in the Standalone, under a virtual X server with openbox, driven through its test control
# channel (its drags too: rack_drag). The test sine "Velmora Test Sine" (tests/plugins) goes on layer
# 1 through "Open in Loomwork" (standalone-rack-synth-session.sh). A quick right-click on the NOTES wire from INPUT into
# the layer opens the wire menu, whose "Insert a note filter  (keys / velocities)" puts a zone card ("Z" + its id) on
# that wire with one zone over every key and velocity. The window report gives the zone plane of each zone card on
# screen (rack_zones), the rectangles the rack holds for it (rack_zone: index, low and high key, low and high velocity,
# zone) and its unlinked lines (rack_zone_unlinked). On the plane: the low-key edge dragged to about key 24; a
# double-click on it opens its value editor, where "Db3" and Return move it to C#3 (the card's name then starts with
# "C#3") and "abc" and Return turn the editor's outline red (the report's rack_zone_editor) and change nothing; a
# double-click inside the zone splits it near key 84; the line's menu (a right-click on it) unlinks it ("Unlink  (each
# side moves alone)"), the upper side is dragged alone, "Link again" joins the two sides in their middle and "Remove
# line" merges them back into one zone, which Ctrl+Z on the rack page undoes in one step. The faces the page shows are
# zone layouts, which offer no drawing of a new zone. The state saved on quit keeps the card with its two zones, the
# lower one (layer 1) from C#3 on, and no unlinked line. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-zones-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 280 "Velmora Test Sine" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork
# A taller window, so that the editor under the zone plane shows on screen
rack_window_size 1400 1040
park
rack_report || fail "the rack page went away when the window grew"

# "x y" of the middle of the first wire from card $1 into an input named $2, from a report on stdin
wire_into() { sed -n "s/^rack_wire [0-9]* $1:[0-9]* [^ ]* \([0-9-]*\),\([0-9-]*\) $2\$/\1 \2/p" | head -n 1; }
# A quick right-click at $1, $2 (the quick wheel opens on a longer hold) that opens a menu
zone_menu_at() { menu_at 3 "$1" "$2"; }
# The zones the rack holds for the card, one "index lo hi vlo vhi zone" a line, from the report in shown
leaves() { sed -n "s/^rack_zone $card \(.*\)\$/\1/p" <<<"$shown"; }
# A report whose leaves read $1 (lines joined by "; "), in shown
leaves_become() {
    local lines="${1//; /\\nrack_zone $card }"
    control_wait 10 report -- "text=~^rack_zone $card $lines\$" >/dev/null
    rack_report && [ "$(leaves | paste -s -d ";" | sed "s/;/; /g")" = "$1" ]
}
# The x of line position $1 on the plane, the y of the plane's middle
key_x() { awk -v x="$px" -v w="$pw" -v k="$1" "BEGIN { printf \"%d\", x + k * w / 128.0 + 0.5 }"; }
mid_y=
# The outline colour of the edge's value editor while it shows (the report's rack_zone_editor), from shown
editor_outline() { sed -n "s/^rack_zone_editor [0-9-]*,[0-9-]* [0-9]*x[0-9]* \([^ ]*\).*/\1/p" <<<"$shown"; }

# The NOTES wire from INPUT into the layer: Insert a note filter
read -r ex ey <<<"$(wire_into in NOTES <<<"$shown")"
[ -n "${ey:-}" ] || fail "no wire from INPUT into the layer's NOTES: $(grep "^rack_wire\|^rack_card" <<<"$shown")"
zone_menu_at "$ex" "$ey" || fail "a right-click on the NOTES wire at $ex,$ey opened no menu"
control_menu "Insert a note filter  (keys / velocities)" || fail "the NOTES wire's menu offers no note filter"
park
card=
report_with "^rack_zones Z[0-9]* " && read -r card px py pw ph <<<"$(sed -n "s/^rack_zones \(Z[0-9]*\) \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4 \5/p" <<<"$shown" | head -n 1)"
[ -n "${ph:-}" ] || fail "Insert a note filter showed no zone card: $(grep "^rack_card\|^rack_zone\|^status_message" <<<"$shown")"
mid_y=$((py + ph / 2))
echo "the zone card $card shows its plane at $px,$py ${pw}x$ph"
[ "$(leaves)" = "0 0 127 1 127 0" ] || fail "the new zone card does not hold one zone over everything: $(leaves)"
grep -q "^rack_wire [0-9]* $card:[0-9]* L0:" <<<"$shown" || fail "the zone card $card does not play into layer 1: $(grep "^rack_wire" <<<"$shown")"
echo "it holds one zone over every key and velocity and plays into layer 1"

# The low-key edge (the plane's left side) dragged to about key 24 (through the channel, in six steps)
rack_drag "$((px + 1))" "$mid_y" "$(key_x 24)" "$mid_y" steps=6 || fail "the low-key edge took no drag"
park
lo=
report_with "^rack_zone $card 0 2[2-6] "
read -r _ lo _ <<<"$(leaves | head -n 1)"
[ -n "$lo" ] && [ "$lo" -ge 22 ] && [ "$lo" -le 26 ] || fail "the drag of the low-key edge to key 24 left the zone at: $(leaves)"
echo "the drag moved the low-key edge to key $lo"

# A double-click on the edge opens its value editor (all its text selected); "$1" and Return
open_edge_editor() {
    rack_at press "$(key_x "$1")" "$mid_y" clicks=2 || fail "the edge took no double-click"
    report_with "^rack_zone_editor " || fail "a double-click on the edge opened no value editor"
}
type_into_edge() {
    open_edge_editor "$2"
    control type text="$1" >/dev/null
    control key key=Return >/dev/null
}

# "Db3": the edge moves to C#3, which the card's name reads
type_into_edge Db3 "$lo"
park
report_with "^rack_card $card .* | C#3"
name=$(sed -n "s/^rack_card $card .* | \(.*\)\$/\1/p" <<<"$shown")
[[ "$name" == C#3* ]] || fail "typing Db3 into the low-key edge gave the card the name \"$name\" (zones: $(leaves))"
read -r _ lo _ <<<"$(leaves | head -n 1)"
echo "typing Db3 moved the edge to key $lo: the card reads \"$name\""
before=$(leaves)

# "abc": the outline turns red, the editor stays open and the zones stay
open_edge_editor "$lo"
outline_before=$(editor_outline)
control type text=abc >/dev/null
control key key=Return >/dev/null
report_with "^rack_zone_editor [^ ]* [^ ]* [^ ]* abc\$" || fail "the edge editor does not stay open with abc after Return"
outline_after=$(editor_outline)
echo "the edge editor's outline: $outline_before before abc, $outline_after after"
[ "$outline_after" != "$outline_before" ] && [[ "${outline_after,,}" == *ff0000 ]] \
    || fail "typing abc did not turn the edge editor's outline red ($outline_before, then $outline_after)"
control key key=Escape >/dev/null
park
control_wait 5 report -- "text=~\A(?![\s\S]*^rack_zone_editor )" >/dev/null || fail "Escape left the edge editor open"
rack_report
[ "$(leaves)" = "$before" ] || fail "typing abc changed the zones from \"$before\" to \"$(leaves)\""
echo "typing abc turned the outline red and changed nothing"

# A double-click inside the zone near key 84: two zones, the upper one new (zone 1)
rack_at press "$(key_x 84.5)" "$mid_y" clicks=2 || fail "the zone took no double-click"
park
split=
report_with "^rack_zone $card 1 " && read -r _ split _ _ _ zone <<<"$(leaves | sed -n 2p)"
[ -n "$split" ] && [ "$split" -ge 82 ] && [ "$split" -le 87 ] && [ "$zone" = 1 ] \
    || fail "a double-click near key 84 did not split the zone there: $(leaves)"
[ "$(leaves)" = "$(printf "0 %d %d 1 127 0\n1 %d 127 1 127 1" "$lo" $((split - 1)) "$split")" ] \
    || fail "the split zones are not side by side: $(leaves)"
echo "the double-click split the zone at key $split: $(leaves | paste -s -d ";")"

# The line's menu: Unlink
zone_menu_at "$(key_x "$split")" "$mid_y" || fail "a right-click on the split line opened no menu"
control_menu "Unlink  (each side moves alone)" || fail "the split line's menu offers no Unlink"
park
report_with "^rack_zone_unlinked $card "
unlinked=$(sed -n "s/^rack_zone_unlinked $card //p" <<<"$shown")
[ "$unlinked" = "0 0 1" ] || fail "Unlink left the line's unlinked pairs at \"$unlinked\": $(grep "^rack_zone" <<<"$shown")"
echo "Unlink marked the line unlinked (key axis, zones 0 and 1)"

# Each side moves alone: the upper zone's edge dragged 8 keys up leaves the lower zone where it was
moved=$((split + 8))
rack_drag "$(key_x "$split")" "$mid_y" "$(key_x "$moved")" "$mid_y" steps=4 || fail "the unlinked edge took no drag"
park
upper=
# (a report whose upper zone starts elsewhere than at the split)
control_wait 10 report -- "text=~^rack_zone $card 1 (?!$split )" >/dev/null
rack_report && read -r _ upper _ <<<"$(leaves | sed -n 2p)"
[ -n "$upper" ] && [ "$upper" -ge $((moved - 2)) ] && [ "$upper" -le $((moved + 2)) ] \
    || fail "the unlinked upper edge did not move alone to about key $moved: $(leaves)"
[ "$(leaves | head -n 1)" = "0 $lo $((split - 1)) 1 127 0" ] || fail "the lower zone moved with the unlinked line: $(leaves)"
echo "the unlinked upper edge moved alone to key $upper"

# Link again (the second item now): both sides meet in their middle and the line is linked
zone_menu_at "$(key_x "$upper")" "$mid_y" || fail "a right-click on the unlinked edge opened no menu"
control_menu "Link again" || fail "the unlinked edge's menu offers no Link again"
park
# (a report without the unlinked line)
control_wait 10 report -- "text=~^rack_zone $card 1 " "text=~\A(?![\s\S]*^rack_zone_unlinked $card )" >/dev/null
rack_report
unlinked=$(sed -n "s/^rack_zone_unlinked $card //p" <<<"$shown")
read -r _ _ hi _ <<<"$(leaves | head -n 1)"
read -r _ upper _ <<<"$(leaves | sed -n 2p)"
[ -z "$unlinked" ] && [ $((hi + 1)) = "$upper" ] || fail "Link again left the zones \"$(leaves | paste -s -d ";")\" unlinked \"$unlinked\""
echo "Link again joined the two sides at key $upper"

# Remove line (the third item): one zone again, from C#3 to the top
zone_menu_at "$(key_x "$upper")" "$mid_y" || fail "a right-click on the line opened no menu"
control_menu "Remove line" || fail "the line's menu offers no Remove line"
park
leaves_become "0 $lo 127 1 127 0" || fail "Remove line left the zones at: $(leaves | paste -s -d ";")"
echo "Remove line merged the two zones into one from key $lo"

# Ctrl+Z with the pointer on the rack page: the line is back, linked, in one step
control key key=ctrl+z >/dev/null
park
leaves_become "0 $lo $hi 1 127 0; 1 $upper 127 1 127 1" || fail "Ctrl+Z after Remove line left the zones at: $(leaves | paste -s -d ";")"
grep -q "^rack_zone_unlinked $card " <<<"$shown" && fail "Ctrl+Z after Remove line gave back an unlinked line"
echo "Ctrl+Z gave the line back at key $upper"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
id=${card#Z}
saved=$(grep "^leaf $id " <<<"$rack" | paste -s -d ";")
[ "$saved" = "leaf $id 0 lo=$lo hi=$hi vlo=1 vhi=127 zone=0 layers=0;leaf $id 1 lo=$upper hi=127 vlo=1 vhi=127 zone=1 layers=" ] \
    || fail "the state saved on quit does not hold the zone card $card with its zones from key $lo and $upper: $rack"
grep -q "^unlinked $id " <<<"$rack" && fail "the state saved on quit keeps an unlinked line: $rack"
echo "the saved rack holds the zone card: $saved"
echo "PASS"
JOURNEY
