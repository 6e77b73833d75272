#!/usr/bin/env bash
# What a musician does on the rack page's cards, header and wires in the Standalone, under a virtual X server with
# openbox, driven through its test control channel (the MIX slider dragged through it too). The test instrument
# "Vital" (tests/plugins) goes on layer 1 through "Open in Loomwork" (standalone-rack-synth-session.sh). Every step
# is read back from the window report or the state saved on quit:
# - the header's MULTICORE box: a click turns it off ("OFF"), a second click on again ("AUTO" or "N CORES");
# - the pointer resting on CPU / BLOCK paints its explanation card under the header (rack_header_hover);
# - a click on the layer's EXPRESSION port label shows the menu "Lines it carries (as MPE)" with its four lines
#   (rack_last_menu: the top-level texts of the last rack menu shown);
# - the INPUT card's wire modes: its NOTES chooser goes from "ONE WIRE" to "PER CHANNEL" and back, its EXPRESSION
#   chooser from "ONE WIRE" to "PER LINE", which gives the layer one input per line (a PITCH BEND wire);
# - the PITCH BEND wire's menu: "Insert a CURVE  (shape the line: draw how it responds)" puts a CURVE card ("K...")
#   on the line and opens the line's curve editor, whose Apply closes it;
# - an effect on the layer's mix from the audio wire's menu (the test effect "Velmora Test Delay 64", copied into
#   the private home's ~/.vst3 and listed in the saved scan results): its MIX slider dragged to about a quarter,
#   its BYPASS switch clicked;
# - the layer's AUDIO UTILITY (+ ADD's "Add an audio utility"): a click on its MUTE switch mutes the layer;
# - the NOTES wire from INPUT into the layer: "Disconnect" takes it away;
# - the layer card's power switch (one setting with the utility's MUTE): a click turns the layer on again, a
#   second click off;
# - the layer's AUDIO output label's menu says "Where layer 1 plays"; its "Each copy its own output" gives the
#   copy an "AUDIO 1" output, whose label's menu says "Where copy 1 plays";
# - the guide card from + ADD's "Loomwork guide...": FULL GUIDE hands the guide's web address to the desktop
#   opener as one argument (a fake xdg-open first on the Standalone's PATH writes its arguments down) and closes.
# The state saved on quit keeps the expression split, the curve on the bend route, the effect, the mute and the
# notes taken away from the layer. The Standalone's log is printed when a step fails.
# Usage: standalone-rack-cards-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 380 "Vital" "Velmora Test Delay 64" <<'JOURNEY'
# "x y w h" of the first rectangle on the first report line starting with $1, from a report on stdin
area_of() { grep "^$1 " | head -n 1 | sed -n "s/^[^,]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p"; }
# A click in the middle of the rectangle x y w h
click_in() { rack_at press $(($1 + $3 / 2)) $(($2 + $4 / 2)) || fail "the point $(($1 + $3 / 2)),$(($2 + $4 / 2)) took no press"; }
# What the report line starting with "$1 " says after its first rectangle, from the report in shown
after_area() { grep "^$1 " <<<"$shown" | head -n 1 | sed -n "s/^[^,]* [0-9-]*,[0-9-]* [0-9]*x[0-9]* //p"; }
# A report (in shown) that matches the Python regular expression $1, on which the command $3... prints $2
report_until() {
    local pattern="$1" want="$2"
    shift 2
    report_seconds=10 report_matching "$pattern"
    [ "$("$@")" = "$want" ]
}
# A report (in shown) that matches $1, on which the command $3... prints something other than $2, in value
report_until_not() {
    local pattern="$1" was="$2"
    shift 2
    report_seconds=10 report_matching "$pattern"
    value=$("$@") && [ -n "$value" ] && [ "$value" != "$was" ]
}
# (a regular expression: no line of the report matches $1)
no_line() { echo "\\A(?![\\s\\S]*^$1)"; }
# The last rack menu shown, its texts one a line, from the report in shown
last_menu() { sed -n "s/^rack_last_menu //p" <<<"$shown" | sed "s/ | /\n/g"; }
# The text of the item that $1 Downs reach in the last rack menu shown (headers, separators and greyed items are
# passed over), from the report in shown
menu_item_after() { last_menu | grep -v "^# \|^-\$\|^(off) " | sed -n "$1p"; }
# The number of Downs that reach the first item starting with $1 in the last rack menu shown (empty when none does)
menu_downs_to() { last_menu | grep -v "^# \|^-\$\|^(off) " | awk -v want="$1" 'index($0, want) == 1 { print NR; exit }'; }
# "x y" of the middle of the first wire from card $1 into an input named $2, from a report on stdin
wire_into() { sed -n "s/^rack_wire [0-9]* $1:[0-9]* [^ ]* \([0-9-]*\),\([0-9-]*\) $2\$/\1 \2/p" | head -n 1; }
# "x y w h" of the wire-mode chooser of the INPUT card's group $1 (NOTES or EXPRESSION), and what it shows now
badge_of() { sed -n "s/^rack_badge in out [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $1 .*/\1 \2 \3 \4/p" <<<"$shown" | head -n 1; }
mode_of() { sed -n "s/^rack_badge in out [0-9]* [^ ]* [^ ]* $1 | [^|]* | \(.*\)\$/\1/p" <<<"$shown" | head -n 1; }
# A click on the chooser of group $1 (its half $2: 1 left, 3 right), then the report until it shows $3
choose_mode() {
    local bx by bw bh
    read -r bx by bw bh <<<"$(badge_of "$1")"
    [ -n "${bh:-}" ] || fail "the INPUT card shows no $1 wire-mode chooser: $(grep "^rack_badge\|^rack_card in " <<<"$shown")"
    rack_at press $((bx + bw * $2 / 4)) $((by + bh / 2)) || fail "the $1 chooser took no press"
    park
    report_until "^rack_badge in out [0-9]* [^ ]* [^ ]* $1 \\| [^|]* \\| $3\$" "$3" mode_of "$1" || fail "a click on the $1 chooser left it at \"$(mode_of "$1")\", not $3: $(grep "^rack_badge\|^rack_card in " <<<"$shown")"
}

# A desktop opener first on the Standalone's PATH that writes down how many arguments it got, then each on a line
mkdir -p "$home/opener"
cat >"$home/opener/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s\n' "$#" "$@" >"$(dirname "$0")/../xdg-open-arguments"
OPENER
chmod +x "$home/opener/xdg-open"
export PATH="$home/opener:$PATH"

rack_synth_launch "Vital" Vts4
open_in_loomwork

# The test effect where a scan would have found it, and the scan results that list it (tier | name | path | notes |
# format | identifier | kind, 2: an effect)
delay="$home/.vst3/Velmora Test Delay 64.vst3"
cp -r "$plugins/Velmora Test Delay 64.vst3" "$delay" || fail "could not copy the test effect into $home/.vst3"
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
printf "2|Velmora Test Delay 64|%s||||2\n" "$delay" >"$appdata/scan_results.cache"

# The header's MULTICORE box: off with a click, on again with a second
multicore_text() { after_area rack_multicore; }
read -r mx my mw mh <<<"$(area_of rack_multicore <<<"$shown")"
[ -n "${mh:-}" ] || fail "the report names no MULTICORE box: $(grep "^rack_header\|^rack_presets" <<<"$shown")"
first=$(multicore_text)
[[ "$first" =~ ^(AUTO|[0-9]+\ CORES)$ ]] || fail "the MULTICORE box starts at \"$first\", not on"
click_in "$mx" "$my" "$mw" "$mh"
park
report_until "^rack_multicore [^ ]* [^ ]* OFF\$" OFF multicore_text || fail "a click on MULTICORE \"$first\" left it at \"$(multicore_text)\", not OFF"
click_in "$mx" "$my" "$mw" "$mh"
park
report_until_not "^rack_multicore [^ ]* [^ ]* (?!OFF\$)" OFF multicore_text || fail "a second click on MULTICORE left it OFF"
[[ "$value" =~ ^(AUTO|[0-9]+\ CORES)$ ]] || fail "a second click on MULTICORE shows \"$value\", not AUTO or N CORES"
echo "the MULTICORE box went from $first to OFF and back to $value"

# The pointer resting on CPU / BLOCK paints its explanation card below the header
paints() { read -r _ _ count _ <<<"$(grep "^rack_header_hover " <<<"$shown")"; echo "${count:-0}"; }
before=$(paints)
read -r cx cy cw ch <<<"$(area_of rack_cpu <<<"$shown")"
[ -n "${ch:-}" ] || fail "the report names no CPU / BLOCK cell"
rack_at hover $((cx + cw / 2)) $((cy + ch / 2)) && rack_at hover $((cx + cw / 2 + 2)) $((cy + ch / 2)) \
    || fail "the pointer did not reach CPU / BLOCK"
# (a report with more paints of the card than before)
report_matching "^rack_header_hover [0-9]* (?!$before(?: |$))" || fail "no report with the pointer on CPU / BLOCK"
card_line=$(sed -n "s/^rack_header_hover [0-9]* [0-9]* //p" <<<"$shown")
[ "$(paints)" -gt "$before" ] && [[ "$card_line" == *" CPU / BLOCK  -  "* ]] \
    || fail "the pointer on CPU / BLOCK painted no explanation card: $(grep "^rack_header_hover" <<<"$shown")"
read -r _ ey _ <<<"$(sed "s/\([0-9]\),\([0-9]\)/\1 \2/" <<<"$card_line")"
[ "$ey" -ge $((cy + ch)) ] || fail "the CPU explanation card ($card_line) is not under the cell at $cx,$cy"
echo "the pointer on CPU / BLOCK painted its card: $card_line"
park

# The layer's EXPRESSION port label: its menu says which lines it carries
read -r px py pw ph <<<"$(sed -n "s/^rack_port L0 in [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) EXPRESSION\$/\1 \2 \3 \4/p" <<<"$shown" | head -n 1)"
[ -n "${ph:-}" ] || fail "the report names no EXPRESSION port label on layer 1: $(grep "^rack_port" <<<"$shown")"
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on the EXPRESSION label opened no menu"
rack_keys Escape
park
report_with "^rack_last_menu # Lines it carries (as MPE) " || fail "the EXPRESSION label showed another menu: $(grep "^rack_last_menu" <<<"$shown")"
for line in Bend Pressure Slide Pan; do
    last_menu | grep -q -x "$line" || fail "the EXPRESSION label's menu has no $line: $(last_menu | paste -s -d ",")"
done
echo "the EXPRESSION label's menu: $(last_menu | paste -s -d ",")"

# The INPUT card's wire modes: NOTES one wire, per channel and back; EXPRESSION per line
[ "$(mode_of NOTES)" = "ONE WIRE" ] || fail "the INPUT card's NOTES start at \"$(mode_of NOTES)\", not ONE WIRE"
choose_mode NOTES 3 "PER CHANNEL"
echo "the NOTES chooser went to PER CHANNEL"
choose_mode NOTES 1 "ONE WIRE"
echo "and back to ONE WIRE"
[ "$(mode_of EXPRESSION)" = "ONE WIRE" ] || fail "the INPUT card's EXPRESSION starts at \"$(mode_of EXPRESSION)\""
choose_mode EXPRESSION 3 "PER LINE"
bend=
report_with "^rack_wire [0-9]* in:[0-9]* [^ ]* [0-9-]*,[0-9-]* PITCH BEND\$" && read -r bx by <<<"$(wire_into in "PITCH BEND" <<<"$shown")"
[ -n "${by:-}" ] && bend=1
[ -n "$bend" ] || fail "EXPRESSION PER LINE gave the layer no PITCH BEND line: $(grep "^rack_wire" <<<"$shown")"
echo "the EXPRESSION chooser went to PER LINE: the layer takes $(grep "^rack_wire [0-9]* in:" <<<"$shown" | cut -d " " -f 6- | paste -s -d ",")"

# The PITCH BEND wire's menu: Insert a CURVE (its third item: three Downs through the channel)
curve_item="Insert a CURVE  (shape the line: draw how it responds)"
menu_at 3 "$bx" "$by" || fail "a right-click on the PITCH BEND wire at $bx,$by opened no menu"
rack_keys Down Down Down Return
park
report_with "^rack_card K"
curve=$(sed -n "s/^rack_card \(K[^ ]*\) .*/\1/p" <<<"$shown" | head -n 1)
[ "$(menu_item_after 3)" = "$curve_item" ] || fail "the wire menu's third item is \"$(menu_item_after 3)\": $(last_menu | paste -s -d ",")"
[ -n "$curve" ] || fail "Insert a CURVE showed no CURVE card: $(grep "^rack_card\|^status_message" <<<"$shown")"
grep -q "^rack_wire [0-9]* $curve:[0-9]* L0:" <<<"$shown" || fail "the CURVE card $curve does not play into layer 1: $(grep "^rack_wire" <<<"$shown")"
echo "Insert a CURVE put the CURVE card $curve on the bend line"
# and opened the line's curve editor over the page: its Apply keeps the curve and closes it
read -r _ _ _ _ kx ky kw kh <<<"$(sed -n "s/^rack_curve_editor \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) apply \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4 \5 \6 \7 \8/p" <<<"$shown")"
[ -n "${kh:-}" ] || fail "Insert a CURVE opened no curve editor: $(grep "^rack_curve\|^status_message" <<<"$shown")"
click_in "$kx" "$ky" "$kw" "$kh"
park
curve_editor() { grep "^rack_curve_editor " <<<"$shown"; }
report_until "$(no_line "rack_curve_editor ")" "" curve_editor || fail "Apply left the curve editor open: $(curve_editor)"
grep -q "^rack_card $curve " <<<"$shown" || fail "Apply took the CURVE card $curve away"
echo "its curve editor opened over the page, and Apply closed it"

# An effect on the layer's mix from the audio wire into the output ("Insert an effect  (on the layer's mix)...",
# the test delay found by the effect search): its MIX slider dragged to a quarter, its BYPASS switch clicked
read -r ox oy <<<"$(sed -n "s/^rack_wire [0-9]* L0:[0-9]* out:[0-9]* \([0-9-]*\),\([0-9-]*\).*/\1 \2/p" <<<"$shown" | head -n 1)"
[ -n "${oy:-}" ] || fail "no wire from the layer into the output: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$ox" "$oy" || fail "a right-click on the audio wire at $ox,$oy opened no menu"
rack_keys Escape
park
report_with "^rack_last_menu " || fail "no report after the audio wire's menu"
downs=$(menu_downs_to "Insert an effect  (on the layer's mix)...")
[ -n "$downs" ] || fail "the audio wire's menu offers no effect on the mix: $(last_menu | paste -s -d ",")"
menu_at 3 "$ox" "$oy" || fail "a second right-click on the audio wire opened no menu"
rack_keys $(printf "Down %.0s" $(seq "$downs")) Return
report_with "^rack_picker " || fail "Insert an effect opened no effect search"
picker_take Delay "Velmora Test Delay 64" || fail "the effect search finds no Velmora Test Delay 64: $(grep "^rack_picker" <<<"$shown")"
park
mix_row() { sed -n "s/^rack_row X0_0 0 [^ ]* [^ ]* MIX | //p" <<<"$shown"; }
report_until "^rack_row X0_0 0 [^ ]* [^ ]* MIX \\| 100%\$" 100% mix_row || fail "the effect search gave the layer no effect card with MIX at 100%: $(grep "^rack_card\|^rack_row X\|^status_message" <<<"$shown")"
read -r fx fy fw fh <<<"$(area_of "rack_row X0_0 0" <<<"$shown")"
# Pressed on the slider under its number, then dragged to a quarter of its track (through the channel, in five steps)
rack_drag $((fx + fw / 2)) $((fy + fh - 3)) $((fx + fw / 4)) $((fy + fh - 3)) steps=5 || fail "the MIX slider took no drag"
park
report_until_not "^rack_row X0_0 0 [^ ]* [^ ]* MIX \\| (?!100%\$)" 100% mix_row || fail "a drag on the effect's MIX slider left it at 100%"
mix=${value%\%}
[ "$mix" -ge 15 ] && [ "$mix" -le 35 ] || fail "a drag to a quarter of the MIX slider set it to $value"
echo "a drag on the effect's MIX slider set its mix to $value"
bypass_switch() { sed -n "s/^rack_toggle X0_0 1 //p" <<<"$shown"; }
[ "$(bypass_switch)" = on ] || fail "the effect card shows no BYPASS switch that is on: $(grep "^rack_toggle\|^rack_row X" <<<"$shown")"
read -r gx gy gw gh <<<"$(area_of "rack_row X0_0 1" <<<"$shown")"
click_in "$gx" "$gy" "$gw" "$gh"
park
report_until "^rack_toggle X0_0 1 off\$" off bypass_switch || fail "a click on the effect's BYPASS switch left it \"$(bypass_switch)\""
echo "a click on the effect's BYPASS switch bypassed it"

# The layer's AUDIO UTILITY from + ADD (its "Add an audio utility" submenu, the layer its first item)
read -r ax ay aw ah <<<"$(area_of rack_add <<<"$shown")"
[ -n "${ah:-}" ] || fail "the report names no + ADD button"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu"
rack_keys Escape
park
report_with "^rack_last_menu " || fail "no report after + ADD"
downs=$(menu_downs_to "Add an audio utility  (gain / pan / mute) >")
[ -n "$downs" ] || fail "the + ADD menu has no Add an audio utility: $(last_menu | paste -s -d ",")"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu a second time"
rack_keys $(printf "Down %.0s" $(seq "$downs")) Right Return
park
mute_switch() { sed -n "s/^rack_toggle U0 2 //p" <<<"$shown"; }
report_until "^rack_toggle U0 2 on\$" on mute_switch || fail "the audio utility shows no MUTE switch: $(grep "^rack_card U\|^rack_row U\|^rack_toggle" <<<"$shown")"
read -r ux uy uw uh <<<"$(area_of "rack_row U0 2" <<<"$shown")"
# The utility goes right of the layer card, which may be past the window's right edge or under the canvas's bottom
# bar: a bigger window shows it
if [ $((ux + uw)) -ge $((width - 10)) ] || [ $((uy + uh)) -ge $((height - 80)) ]; then
    width=$((ux + uw + 200 > width ? ux + uw + 200 : width))
    height=$((uy + uh + 120 > height ? uy + uh + 120 : height))
    [ "$width" -le 1920 ] && [ "$height" -le 1080 ] || fail "the MUTE switch at $ux,$uy is too far out for the screen"
    rack_window_size "$width" "$height"
    park
    report_until "^rack_toggle U0 2 on\$" on mute_switch || fail "the wider window lost the MUTE switch"
    read -r ux uy uw uh <<<"$(area_of "rack_row U0 2" <<<"$shown")"
fi
click_in "$ux" "$uy" "$uw" "$uh"
park
report_until "^rack_toggle U0 2 off\$" off mute_switch || fail "a click on MUTE at $ux,$uy left its switch \"$(mute_switch)\": $(grep "^rack_card\|^rack_toggle" <<<"$shown")"
echo "a click on the utility's MUTE switch muted the layer"

# The NOTES wire from INPUT into the layer: Disconnect (its first item)
read -r nx ny <<<"$(wire_into in NOTES <<<"$shown")"
[ -n "${ny:-}" ] || fail "no NOTES wire from INPUT into the layer: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$nx" "$ny" || fail "a right-click on the NOTES wire opened no menu"
rack_keys Down Return
park
notes_wire() { wire_into in NOTES <<<"$shown"; }
report_until "$(no_line "rack_wire [0-9]* in:[0-9]* [^ ]* [0-9-]*,[0-9-]* NOTES\$")" "" notes_wire || fail "Disconnect left the NOTES wire: $(grep "^rack_wire" <<<"$shown")"
[ "$(menu_item_after 1)" = Disconnect ] || fail "the NOTES wire's first item is \"$(menu_item_after 1)\""
echo "Disconnect took the NOTES wire away"

# The layer card's power switch: the utility's MUTE and it are one setting, so it shows off now; a click turns the
# layer on (and the MUTE switch with it), a second click off again
power_switch() { sed -n "s/^rack_toggle L0 $row //p" <<<"$shown"; }
read -r row state <<<"$(sed -n "s/^rack_toggle L0 \([0-9]*\) \(.*\)/\1 \2/p" <<<"$shown" | head -n 1)"
[ "${state:-}" = off ] || fail "the muted layer's card shows no power switch that is off: $(grep "^rack_toggle\|^rack_row L0" <<<"$shown")"
read -r lx ly lw lh <<<"$(area_of "rack_row L0 $row" <<<"$shown")"
click_in "$lx" "$ly" "$lw" "$lh"
park
report_until "^rack_toggle L0 $row on\$" on power_switch || fail "a click on the layer's power switch at $lx,$ly left it \"$(power_switch)\": $(grep "^rack_card\|^rack_toggle" <<<"$shown")"
[ "$(mute_switch)" = on ] || fail "the layer's power switch turned the layer on but the utility's MUTE switch shows \"$(mute_switch)\""
echo "a click on the layer card's power switch turned the layer on again, the MUTE switch with it"
click_in "$lx" "$ly" "$lw" "$lh"
park
report_until "^rack_toggle L0 $row off\$" off power_switch || fail "a second click on the layer's power switch left it \"$(power_switch)\""
echo "a second click turned it off"

# The layer's AUDIO output label: its menu says where the layer plays; its "Each copy its own output" gives the
# copy an output of its own ("AUDIO 1"), whose label's menu says where the copy plays
port_label() { sed -n "s/^rack_port L0 out [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $1\$/\1 \2 \3 \4/p" <<<"$shown" | head -n 1; }
read -r qx qy qw qh <<<"$(port_label AUDIO)"
[ -n "${qh:-}" ] || fail "the layer card shows no AUDIO output label with a menu: $(grep "^rack_port L0" <<<"$shown")"
menu_at 1 $((qx + qw / 2)) $((qy + qh / 2)) || fail "a click on the layer's AUDIO label opened no menu"
rack_keys Escape
park
report_with "^rack_last_menu # Where layer 1 plays " \
    || fail "the layer's AUDIO label showed another menu: $(grep "^rack_last_menu" <<<"$shown")"
last_menu | grep -q -x "Main" || fail "the layer's output menu offers no Main: $(last_menu | paste -s -d ",")"
echo "the layer's AUDIO label says where it plays: $(last_menu | head -n 3 | paste -s -d ",")..."
downs=$(menu_downs_to "Each copy its own output")
[ -n "$downs" ] || fail "the layer's output menu has no Each copy its own output: $(last_menu | paste -s -d ",")"
menu_at 1 $((qx + qw / 2)) $((qy + qh / 2)) || fail "a second click on the layer's AUDIO label opened no menu"
rack_keys $(printf "Down %.0s" $(seq "$downs")) Return
park
copy_label() { port_label "AUDIO 1"; }
report_until_not "^rack_port L0 out [0-9]* [^ ]* [^ ]* AUDIO 1\$" "" copy_label \
    || fail "Each copy its own output gave the layer no AUDIO 1 output label: $(grep "^rack_port L0\|^status_message" <<<"$shown")"
read -r qx qy qw qh <<<"$value"
menu_at 1 $((qx + qw / 2)) $((qy + qh / 2)) || fail "a click on the copy's AUDIO 1 label opened no menu"
rack_keys Escape
park
report_with "^rack_last_menu # Where copy 1 plays " \
    || fail "the copy's output label showed another menu: $(grep "^rack_last_menu" <<<"$shown")"
echo "the copy's AUDIO 1 label says where it plays: $(last_menu | head -n 3 | paste -s -d ",")..."

# The guide card from + ADD's "Loomwork guide...": its FULL GUIDE hands the guide's address to the desktop opener
# (the fake xdg-open first on the Standalone's PATH writes its arguments down) and closes the card. The report places
# the card and its "GOT IT" (rack_guide); "FULL GUIDE" lies 8 px left of GOT IT
got_it() { sed -n "s/^rack_guide .* got_it \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown" | head -n 1; }
opener_called() { [ -s "$home/xdg-open-arguments" ]; }
read -r ax ay aw ah <<<"$(area_of rack_add <<<"$shown")"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu for the guide"
rack_keys Escape
park
report_with "^rack_last_menu " || fail "no report after + ADD"
downs=$(menu_downs_to "Loomwork guide...")
[ -n "$downs" ] || fail "the + ADD menu has no Loomwork guide...: $(last_menu | paste -s -d ",")"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu a second time for the guide"
rack_keys $(printf "Down %.0s" $(seq "$downs")) Return
report_with "^rack_guide .* got_it [0-9-]*,[0-9-]* [1-9][0-9]*x[1-9]" || fail "Loomwork guide... brought up no guide card"
read -r gx gy gw gh <<<"$(got_it)"
rack_at press $((gx - 8 - 14)) $((gy + gh / 2)) || fail "FULL GUIDE took no press"
waits 10 opener_called || fail "FULL GUIDE (left of GOT IT at $gx,$gy) called no desktop opener"
report_matching "$(no_line "rack_guide ")" || fail "FULL GUIDE left the guide card showing"
arguments=$(cat "$home/xdg-open-arguments")
[ "$(head -n 1 <<<"$arguments")" = 1 ] && [[ "$(sed -n 2p <<<"$arguments")" == https://* ]] \
    || fail "the desktop opener got other arguments than one web address: $arguments"
echo "FULL GUIDE handed the desktop opener one argument, $(sed -n 2p <<<"$arguments"), and closed the card"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
layer=$(grep "^layer 0 " <<<"$rack")
[[ " $layer " == *" split=1 "* ]] || fail "the state saved on quit keeps no split of layer 1's lines: $layer"
[[ " $layer " == *" mute=1 "* ]] || fail "the state saved on quit keeps layer 1 unmuted: $layer"
[[ " $layer " == *" noNotes=1 "* ]] || fail "the state saved on quit still takes the notes into layer 1: $layer"
grep -q "^fx 0 Velmora Test Delay 64" <<<"$rack" || fail "the state saved on quit keeps no effect on layer 1: $rack"
route=$(grep "^route 0 " <<<"$rack" | grep " src=5 ")
[[ " $route " == *" uc=1 "* ]] || fail "the state saved on quit holds no curve on layer 1's bend route: $rack"
echo "PASS"
JOURNEY
