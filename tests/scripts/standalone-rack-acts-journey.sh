#!/usr/bin/env bash
# What a musician does with the cards of the rack page in the Standalone, under a virtual X server with openbox, driven
# through its test control channel (its drags too: rack_drag). The test sine "Velmora Test Sine"
# (tests/plugins) goes on layer 1 through "Open in Loomwork" (standalone-rack-synth-session.sh) in a window 1050 px
# tall; the test effects "Velmora Test Delay 64" (no window of its own) and "Velmora Test Gain" are copied into the
# private home's ~/.vst3 and listed in the saved scan results. Effects: the audio wire's "Insert an effect" puts the
# delay on layer 1's mix (card X0_0); the delay card's menu (a right-click on its title: "Open its window", "Bypass",
# "Make it per note", "Move earlier", "Move later", "Insert an effect after it...", "Remove"; the keys pass over the
# items that are off) inserts the gain after it (X0_1), opens the delay's parameters in a window of ours for "Open its
# window", bypasses the delay, and "Move later" / "Move earlier" / "Move later" swap the two cards each time (read from
# the report's card names). Modules: the modules folder holds "Lead: A/B" (a mix inside, a macro "Tone" mapped from 20 %
# to 90 %), which + ADD's My modules puts on the page; Ctrl+D makes a linked copy below it, whose menu's "Make unique"
# gives it a definition of its own. The first card's "Open it  (edit inside)" shows the cards inside, + ADD there ("Into
# this module") adds "A mix", the IN card's macro menu takes Tone > its map > "Flip the range", and Escape goes back to
# the rack. A card the page puts out of the window is brought in by a drag on the empty canvas (a pan). Duplicates: the
# layer card's menu "Duplicate  (same sound, fresh setup)" (two items up from the last one, the "Remove layer" of the
# only layer being off) makes layer 2; Ctrl+D on the selected layer card makes layer 3 below it; a Shift-drag of the
# layer card onto an empty place leaves it and makes layer 4 there. Inputs: "+ ADD INPUT" on layer 1 takes "Synth
# parameter...  (search)": "bend" typed into the picker's search leaves "Pitch Bend Range", whose Return adds an input on
# the sine's second parameter; its "Aftertouch" and "Pitch bend" add the other two. The AFTERTOUCH input's "Draw its
# curve (XY)..." opens the curve editor (the report's rack_curve lines), where a press and drag on the middle of the
# straight curve adds a point three quarters up, and Apply closes it. Presets: PRESETS, "Save this rack as a preset..."
# named "Acts" writes Acts.loomwork; Init (asked) empties the rack, and the preset from the menu brings every card back,
# so that what the state saved on quit holds comes from it. The state saved on quit holds the gain before the bypassed
# delay, the two module cards on two definitions (the first with the added mix and the map from 90 % to 20 %, the unique
# one as it was), four layers, the three inputs and the aftertouch input's curve with the dragged point. The
# Standalone's log is printed when a step fails.
# Usage: standalone-rack-acts-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
rack_journey 380 "Velmora Test Sine" "Velmora Test Delay 64" "Velmora Test Gain" <<'JOURNEY'
rack_synth_launch "Velmora Test Sine" Vts0
# A taller window, so that a card copied below another still shows its title
rack_window_size 1400 1050
open_in_loomwork

# The test effects where a scan would have found them, and the scan results that list them (tier | name | path |
# notes | format | identifier | kind, 1: an instrument, 2: an effect)
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
# The sine too, which the quick scan listed: the rack preset loads its synth only from the list
printf "2|Velmora Test Sine|%s||||1\n" "$home/.vst3/Velmora Test Sine.vst3" >"$appdata/scan_results.cache"
for effect in "Velmora Test Delay 64" "Velmora Test Gain"; do
    cp -r "$plugins/$effect.vst3" "$home/.vst3/$effect.vst3" || fail "could not copy $effect into $home/.vst3"
    printf "2|%s|%s||||2\n" "$effect" "$home/.vst3/$effect.vst3" >>"$appdata/scan_results.cache"
done

# "x y w h" of card $1, from a report on stdin
card_box() { sed -n "s#^rack_card $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*#\1 \2 \3 \4#p" | head -n 1; }
# The name card $1 shows (after its title), from a report on stdin
card_name() { sed -n "s#^rack_card $1 [0-9-]*,[0-9-]* [0-9]*x[0-9]* .* | ##p" | head -n 1; }
# "x y w h" of card $1's input port label named $2, from a report on stdin
port_of() { sed -n "s/^rack_port $1 in [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $2\$/\1 \2 \3 \4/p" | head -n 1; }

# The menu of card $1 (a quick right-click on its title, 10 px under its top edge), then the keys after it
card_menu() {
    local card="$1"
    shift
    read -r cx cy cw ch <<<"$(card_box "$card" <<<"$shown")"
    [ -n "${ch:-}" ] || fail "the report names no card $card: $(grep "^rack_card" <<<"$shown")"
    menu_at 3 $((cx + cw / 2)) $((cy + 10)) || fail "a right-click on card $card opened no menu"
    rack_keys "$@"
    park
}

# A drag on the empty canvas under the header (through the channel, in ten steps) pans the page until card $1 shows its
# title and its right edge
into_view() {
    local bx by bw bh dx=0 dy=0 step
    read -r bx by bw bh <<<"$(card_box "$1" <<<"$shown")"
    [ -n "${bh:-}" ] || fail "the report names no card $1: $(grep "^rack_card" <<<"$shown")"
    [ $((bx + bw)) -gt $((width - 30)) ] && dx=$((width - 30 - bx - bw))
    [ "$bx" -lt 30 ] && dx=$((30 - bx))
    [ $((by + 40)) -gt $((height - 30)) ] && dy=$((height - 70 - by))
    [ "$dx" = 0 ] && [ "$dy" = 0 ] && return 0
    rack_drag $((width / 2)) 250 $((width / 2 + dx)) $((250 + dy)) steps=10 || fail "the empty canvas took no drag"
    park
    # (a report with the card moved)
    report_matching "^rack_card $1 (?!$bx,$by )" && read -r bx by bw bh <<<"$(card_box "$1" <<<"$shown")"
    [ $((bx + bw)) -le $((width - 10)) ] && [ "$bx" -ge 0 ] && [ $((by + 40)) -le $((height - 10)) ] \
        && echo "a drag on the canvas brought card $1 into view at $bx,$by" && return 0
    fail "a drag on the canvas did not bring card $1 into view: $(grep "^rack_card $1 " <<<"$shown")"
}

# Cards X0_0 and X0_1 show $1 and $2, once a report says so
effects_read() {
    report_seconds=10 report_matching "^rack_card X0_0 .* \\| .*$1.*\\n(?:.*\\n)*rack_card X0_1 .* \\| .*$2"
    [[ "$(card_name X0_0 <<<"$shown")" == *"$1"* ]] && [[ "$(card_name X0_1 <<<"$shown")" == *"$2"* ]]
}

# The header shows $1 layers, once a report says so (a new instance of the synth takes a moment to load)
layers_become() {
    report_seconds=15 report_with "^rack_header LAYERS $1 "
    header=$(sed -n "s/^rack_header //p" <<<"$shown")
    [[ "$header" == "LAYERS $1 "* ]]
}

# ---- Effects ----
read -r ax ay <<<"$(sed -n "s/^rack_wire [0-9]* L0:[0-9]* out:[0-9]* \([0-9-]*\),\([0-9-]*\).*/\1 \2/p" <<<"$shown" | head -n 1)"
[ -n "${ay:-}" ] || fail "no wire from the layer into the output: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$ax" "$ay" || fail "a right-click on the audio wire at $ax,$ay opened no menu"
control_menu "Insert an effect  (on the layer's mix)..." || fail "the audio wire's menu offers no Insert an effect"
picker_take Delay "Velmora Test Delay 64" || fail "the effect search finds no Velmora Test Delay 64: $(grep "^rack_picker" <<<"$(window_report)")"
park
report_with "^rack_card X0_0 " || fail "the effect search gave layer 1 no effect card: $(grep "^rack_card\|^status_message" <<<"$shown")"
[[ "$(card_name X0_0 <<<"$shown")" == *"Delay 64"* ]] || fail "the effect card shows $(grep "^rack_card X0_0" <<<"$shown")"

# The delay card: Open its window, Bypass, Make it per note, Insert an effect after it...
card_menu X0_0 Down Down Down Down Return
picker_take Gain "Velmora Test Gain" || fail "the effect search finds no Velmora Test Gain: $(grep "^rack_picker" <<<"$(window_report)")"
park
effects_read "Delay 64" "Gain" || fail "Insert an effect after it gave no gain after the delay: $(grep "^rack_card X\|^status_message" <<<"$shown")"
echo "two effects on layer 1: $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"

# "Open its window" on the delay, which has no editor of its own: its parameters open in a window of ours, which
# closes again through the window manager
card_menu X0_0 Down Return
delay_window() { xdotool search --onlyvisible --name "Delay 64" 2>/dev/null | head -n 1; }
delay_window_shown() { [ -n "$(delay_window)" ]; }
waits 5 delay_window_shown || fail "Open its window on the delay opened no window of its parameters (status \"$(status_line)\")"
echo "Open its window on the delay opens \"$(xdotool getwindowname "$(delay_window)")\""
wmctrl -i -c "$(delay_window)"
waits 5 eval "! delay_window_shown" || fail "the window of the delay's parameters did not close"
main_window_focused

# Bypass on the delay, then Move later (the first effect has no Move earlier), Move earlier, Move later
card_menu X0_0 Down Down Return
card_menu X0_0 Down Down Down Down Return
effects_read "Gain" "Delay 64" || fail "Move later left $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"
card_menu X0_1 Down Down Down Down Return
effects_read "Delay 64" "Gain" || fail "Move earlier left $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"
card_menu X0_0 Down Down Down Down Return
effects_read "Gain" "Delay 64" || fail "Move later again left $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"
echo "Move later, Move earlier and Move later swap the effect cards: $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"

# ---- Modules ----
# The modules folder holds "Lead AB.vlmodule": a module named "Lead: A/B" with a mix inside and a macro "Tone" whose
# one map runs from 20 % to 90 %
modules="$home/Documents/Harrowfen/Velmora/Loomwork Modules"
mkdir -p "$modules"
cat >"$modules/Lead AB.vlmodule" <<MODULE
<?xml version="1.0" encoding="UTF-8"?>
<VelmoraModule v="1" name="Lead: A/B">
  <Def id="D1" name="Lead: A/B" macroSeq="1">
    <Node id="IN" type="modin" ports=""/>
    <Node id="OUT" type="modout" ports=""/>
    <Node id="G1" type="mix"/>
    <Macro id="M1" name="Tone">
      <Map node="G1" param="0" pname="Level" lo="0.2" hi="0.9"/>
    </Macro>
  </Def>
</VelmoraModule>
MODULE

# The ids of the module cards of Lead: A/B, in the report's order, from a report on stdin
module_cards() { sed -n "s/^rack_card \([^ ]*\) .*Lead: A\/B.*/\1/p"; }
# The report shows $1 module cards, once it does
modules_become() {
    report_with_more "^rack_card [^ ]* .*Lead: A/B" $(($1 - 1))
    [ "$(module_cards <<<"$shown" | wc -l)" = "$1" ]
}

# + ADD > My modules > Lead AB
read -r ax ay aw ah <<<"$(sed -n "s/^rack_add \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
[ -n "${ah:-}" ] || fail "the report names no + ADD button"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu"
control_menu "My modules" "Lead AB" || fail "+ ADD's My modules offers no Lead AB"
park
modules_become 1 || fail "My modules put no card of Lead: A/B on the page: $(grep "^rack_card\|^status_message" <<<"$shown")"

# Ctrl+D on the selected module card: two linked copies, the second below the first
first=$(module_cards <<<"$shown" | head -n 1)
into_view "$first"
read -r mx my mw mh <<<"$(card_box "$first" <<<"$shown")"
rack_at press $((mx + mw / 3)) $((my + 12)) || fail "the module card took no press"
control key key=ctrl+d >/dev/null
park
modules_become 2 || fail "Ctrl+D on the module card made no second one: $(grep "^rack_card\|^status_message" <<<"$shown")"
read -r m1 m2 <<<"$(module_cards <<<"$shown" | paste -s -d " ")"
into_view "$m2"
echo "two module cards: $(grep "^rack_card .*Lead: A/B" <<<"$shown" | cut -d " " -f 2-4 | paste -s -d ",")"

# The second: "Make unique  (its own copy - edits stop reaching the others)", the module card menu's second item
card_menu "$m2" Down Down Return

# The first: "Open it  (edit inside)" shows the cards inside
card_menu "$m1" Down Return
report_with "^rack_card [^ ]*/IN .* MODULE IN " || fail "Open it showed no cards inside: $(grep "^rack_card\|^status_message" <<<"$shown")"
inner=$(grep -c "^rack_card " <<<"$shown")
echo "inside the module: $(grep "^rack_card " <<<"$shown" | cut -d " " -f 2 | paste -s -d ",")"

# + ADD inside: "Into this module  (every linked copy gets it)", "A mix"
read -r ax ay aw ah <<<"$(sed -n "s/^rack_add \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD inside the module opened no menu"
rack_keys Down Return
park
report_with_more "^rack_card " "$inner"
[ "$(grep -c "^rack_card " <<<"$shown")" -gt "$inner" ] || fail "A mix put no new card inside the module: $(grep "^rack_card\|^status_message" <<<"$shown")"
echo "A mix inside: $(grep "^rack_card " <<<"$shown" | cut -d " " -f 2 | paste -s -d ",")"

# The IN card's macro menu: Tone > its map > "Flip the range" (Right lands on the first item that is on, two Ups
# reach the flip whether or not the two "Range ... where it is now" items are on)
in_card=$(sed -n "s/^rack_card \([^ ]*\/IN\) .*/\1/p" <<<"$shown" | head -n 1)
into_view "$in_card"
card_menu "$in_card" Down Down Right Down Down Right Up Up Return
# A click on the empty canvas gives the page the keys: Escape goes back to the rack
park
rack_at press $((width / 2)) 250 || fail "the empty canvas took no press"
control key key=Escape >/dev/null
modules_become 2
[ "$(module_cards <<<"$shown" | wc -l)" = 2 ] || fail "Escape inside the module did not bring the rack back: $(grep "^rack_card" <<<"$shown")"
echo "Escape inside the module brings the rack back"

# ---- Duplicates ----
# The layer card's menu: "Duplicate  (same sound, fresh setup)" sits above "Duplicate with mappings", the last
# item that is on
card_menu L0 Up Up Return
layers_become 2 || fail "Duplicate  (same sound, fresh setup) gave no second layer: \"$header\" $(grep "^status_message" <<<"$shown")"
grep -q "^rack_card L1 " <<<"$shown" || fail "the page shows no card of the duplicated layer: $(grep "^rack_card" <<<"$shown")"
echo "the layer menu duplicated layer 1: $header"

# Ctrl+D on the selected layer card: a new card below it
read -r lx ly lw lh <<<"$(card_box L0 <<<"$shown")"
rack_at press $((lx + lw / 3)) $((ly + 12)) || fail "the layer card took no press"
control key key=ctrl+d >/dev/null
park
layers_become 3 || fail "Ctrl+D on the layer card gave no third layer: \"$header\" $(grep "^status_message" <<<"$shown")"
read -r dx dy dw dh <<<"$(card_box L2 <<<"$shown")"
[ -n "${dh:-}" ] || fail "the page shows no card of the layer Ctrl+D made: $(grep "^rack_card" <<<"$shown")"
[ "$dy" -gt "$ly" ] || fail "the card Ctrl+D made (at $dx,$dy) is not below the layer card (at $lx,$ly)"
echo "Ctrl+D made a card below the layer card: $(grep "^rack_card L2 " <<<"$shown")"

# A Shift-drag of the layer card (through the channel, Shift held from the press to the release): the card stays and a copy lands where it is dropped
read -r lx ly lw lh <<<"$(card_box L0 <<<"$shown")"
read -r ox oy <<<"$lx $ly"
# Dropped where the moved card covers no other card: the first such place, in steps of 60 px rightwards, then
# downwards, that the window holds below the header
shift_x=$(grep "^rack_card " <<<"$shown" | python3 -c "
import re, sys
lx, ly, lw, lh, width, height = (int(v) for v in sys.argv[1:])
boxes = [tuple(int(v) for v in re.match(r\"rack_card \S+ (-?\d+),(-?\d+) (\d+)x(\d+)\", line).groups()) for line in sys.stdin]
for dy in range(0, height, 60):
    for dx in range(60, width, 60):
        x, y = lx + dx, ly + dy
        if x + lw > width - 20 or y + lh > height - 20:
            continue
        if all(x + lw + 10 < bx or bx + bw + 10 < x or y + lh + 10 < by or by + bh + 10 < y for bx, by, bw, bh in boxes):
            print(dx, dy)
            sys.exit(0)
" "$lx" "$ly" "$lw" "$lh" "$width" "$height")
read -r shift_x shift_y <<<"$shift_x"
[ -n "${shift_y:-}" ] || fail "the page has no room for a copy of the layer card: $(grep "^rack_card" <<<"$shown")"
sx=$((lx + lw / 3)); sy=$((ly + 12))
rack_drag "$sx" "$sy" $((sx + shift_x)) $((sy + shift_y)) modifiers=shift steps=10 || fail "the layer card took no Shift-drag"
park
layers_become 4 || fail "a Shift-drag of the layer card gave no fourth layer: \"$header\" $(grep "^status_message" <<<"$shown")"
read -r nx ny nw nh <<<"$(card_box L3 <<<"$shown")"
read -r lx ly lw lh <<<"$(card_box L0 <<<"$shown")"
[ -n "${nh:-}" ] || fail "the page shows no card of the layer the Shift-drag made: $(grep "^rack_card" <<<"$shown")"
[ "$lx" = "$ox" ] && [ "$ly" = "$oy" ] || fail "the Shift-drag moved the layer card from $ox,$oy to $lx,$ly"
[ $((nx - (ox + shift_x))) -le 40 ] && [ $((ox + shift_x - nx)) -le 40 ] && [ $((ny - (oy + shift_y))) -le 40 ] \
    && [ $((oy + shift_y - ny)) -le 40 ] \
    || fail "the copy of the Shift-drag is at $nx,$ny, not where it was dropped ($((ox + shift_x)),$((oy + shift_y)))"
echo "the Shift-drag left the layer card at $lx,$ly and made a copy where dropped: $(grep "^rack_card L3 " <<<"$shown")"

# ---- Inputs ----
# + ADD INPUT on layer 1: "Synth parameter...  (search)", "bend" searched, Return takes Pitch Bend Range
read -r px py pw ph <<<"$(port_of L0 "+ ADD INPUT" <<<"$shown")"
[ -n "${ph:-}" ] || fail "layer 1 shows no + ADD INPUT port label: $(grep "^rack_port L0" <<<"$shown")"
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on + ADD INPUT opened no menu"
control_menu "Synth parameter...  (search)" || fail "+ ADD INPUT offers no Synth parameter..."
report_with "^rack_picker " || fail "Synth parameter... opened no picker: $(grep "^status_message" <<<"$shown")"
echo "the picker: $(grep "^rack_picker" <<<"$shown" | head -n 4 | paste -s -d ",") ..."
control type id=rack.picker_search text=bend >/dev/null
# (a report whose one row reads Pitch Bend Range)
report_matching "^rack_picker_row 0 .* Pitch Bend Range\$(?![\\s\\S]*^rack_picker_row 1 )"
rows=$(grep "^rack_picker_row " <<<"$shown")
[ "$(wc -l <<<"$rows")" = 1 ] && [[ "$rows" == *" Pitch Bend Range" ]] \
    || fail "\"bend\" in the picker's search leaves: $(grep "^rack_picker\|^status_message" <<<"$shown" | head -n 5)"
echo "the search leaves $rows"
ports=$(grep -c "^rack_port L0 in " <<<"$shown")
control key key=Return >/dev/null
park
# Layer 1 shows one input port label more than $1, once a report does
inputs_become() { report_with_more "^rack_port L0 in " "$1"; }
inputs_become "$ports" || fail "picking Pitch Bend Range showed no new input on layer 1: $(grep "^rack_port L0 \|^status_message" <<<"$shown")"
# + ADD INPUT's "Aftertouch" and "Pitch bend" (after the synth parameter and the learn)
for source in Aftertouch "Pitch bend"; do
    read -r px py pw ph <<<"$(port_of L0 "+ ADD INPUT" <<<"$shown")"
    [ -n "${ph:-}" ] || fail "layer 1 shows no + ADD INPUT port label: $(grep "^rack_port L0" <<<"$shown")"
    ports=$(grep -c "^rack_port L0 in " <<<"$shown")
    menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on + ADD INPUT opened no menu"
    control_menu "$source" || fail "+ ADD INPUT offers no $source"
    park
    inputs_become "$ports" || fail "adding $source showed no new input on layer 1: $(grep "^rack_port L0 \|^status_message" <<<"$shown")"
done
echo "layer 1 shows its new inputs: $(grep "^rack_port L0 in " <<<"$shown" | cut -d " " -f 6- | paste -s -d ",")"

# The AFTERTOUCH input's menu (a click on its port label): "Draw its curve (XY)..." sits two items up from the last
# one that is on ("Remove this input"; the Smoothing of a parameter input alone is on)
read -r px py pw ph <<<"$(port_of L0 AFTERTOUCH <<<"$shown")"
[ -n "${ph:-}" ] || fail "layer 1 shows no AFTERTOUCH port label: $(grep "^rack_port L0" <<<"$shown")"
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on the AFTERTOUCH port label opened no menu"
rack_keys Up Up Return
park
report_with "^rack_curve apply " || fail "Draw its curve opened no curve editor: $(grep "^status_message" <<<"$shown")"
echo "the curve editor: $(grep "^rack_curve" <<<"$shown" | paste -s -d ",")"
# A press in the middle of the curve a quarter of the way up adds a point there, which the drag takes three
# quarters of the way up (the two ends sit under the plot's corner badges)
read -r _ _ first_at _ _ <<<"$(grep "^rack_curve_point " <<<"$shown" | head -n 1)"
read -r _ _ last_at _ _ <<<"$(grep "^rack_curve_point " <<<"$shown" | tail -n 1)"
[ "$(grep -c "^rack_curve_point " <<<"$shown")" = 2 ] || fail "the curve editor does not show a straight curve: $(grep "^rack_curve" <<<"$shown")"
x0=${first_at%,*}; y0=${first_at#*,}; x1=${last_at%,*}; y1=${last_at#*,}
mx=$(((x0 + x1) / 2)); from_y=$((y0 - (y0 - y1) / 4)); to_y=$((y0 - (y0 - y1) * 3 / 4))
rack_drag "$mx" "$from_y" "$mx" "$to_y" steps=10 || fail "the curve editor took no drag"
moved=
report_with "^rack_curve_point 2 " && [ "$(grep -c "^rack_curve_point " <<<"$shown")" = 3 ] \
    && moved=$(grep "^rack_curve_point 1 " <<<"$shown" | cut -d " " -f 5)
[ -n "$moved" ] || fail "the press and drag added no point to the curve: $(grep "^rack_curve" <<<"$shown")"
python3 -c "import sys; sys.exit(0 if 0.6 <= float(sys.argv[1]) <= 0.9 else 1)" "$moved" \
    || fail "the dragged point sits at $moved, not three quarters of the way up: $(grep "^rack_curve" <<<"$shown")"
echo "the curve editor shows the dragged point: $(grep "^rack_curve_point 1 " <<<"$shown")"
read -r ax ay aw ah <<<"$(sed -n "s/^rack_curve apply \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$shown")"
[ -n "${ah:-}" ] || fail "the curve editor shows no Apply: $(grep "^rack_curve" <<<"$shown")"
rack_at press $((ax + aw / 2)) $((ay + ah / 2)) || fail "Apply took no press"
park
report_matching "\\A(?![\\s\\S]*^rack_curve apply )"
grep -q "^rack_curve apply " <<<"$shown" && fail "Apply left the curve editor open"

# Presets: PRESETS, "Save this rack as a preset..." and the name "Acts" write "Acts.loomwork"; Init (the menu's last
# item) asks, then empties the rack; the preset, the first item after Save (which is off without a synth), loads it
# all back
read -r px py pw ph <<<"$(sed -n "s/^rack_presets \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p" <<<"$shown" | head -n 1)"
[ -n "${ph:-}" ] || fail "the report places no PRESETS: $(grep "^rack_header" <<<"$shown")"
px=$((px + pw / 2)); py=$((py + ph / 2))
# The PRESETS menu, then the keys $@ in it through the channel (the pointer then rests on the canvas, off the
# button's tooltip)
presets_menu() {
    menu_at 1 "$px" "$py" || fail "PRESETS opened no menu"
    rack_keys "$@"
    park
}
acts_preset() { find "$home" -name "Acts.loomwork" -type f 2>/dev/null | head -n 1; }
acts_saved() { [ -n "$(acts_preset)" ]; }
presets_menu Down Return
control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "Save showed no card with a name field"
control type id=dialog.field text=" " >/dev/null
control key key=ctrl+a >/dev/null
control type id=dialog.field text=Acts >/dev/null
control key key=Return >/dev/null
waits 10 acts_saved || fail "Save wrote no \"Acts.loomwork\": $(find "$home" -name "*.loomwork")"
grep -q "LoomworkPreset" "$(acts_preset)" || fail "the saved preset holds no LoomworkPreset"
echo "saved the rack as $(acts_preset)"
# The cards the report shows as "ID:NAME", sorted and joined by commas
rack_cards() { sed -n "s#^rack_card \([^ ]*\) .* | \(.*\)#\1:\2#p" <<<"$shown" | sort | paste -s -d ","; }
rack_report || fail "the rack page went away after the save"
saved_cards=$(rack_cards)
presets_menu Up Return
control_wait 5 find text=Init -- showing=true >/dev/null || fail "Init asked no Init Loomwork? question"
control key key=Return >/dev/null
emptied() {
    report_matching "^rack_card L0 .* \\| Choose a synth\$(?![\\s\\S]*^rack_card L1 )"
    grep -q "^rack_card L0 .* | Choose a synth\$" <<<"$shown" && ! grep -q "^rack_card L1 " <<<"$shown"
}
emptied || fail "Init did not empty the rack: $(grep "^rack_card" <<<"$shown" | paste -s -d ",")"
echo "Init emptied the rack: $(rack_cards)"
# Save is off without a synth: the first item the keys reach is the preset
presets_menu Down Return
# (a report once the preset's layers are back: as many layer cards as were saved)
restored() {
    report_seconds=15 report_with_more "^rack_card L" $(($(tr "," "\n" <<<"$saved_cards" | grep -c "^L") - 1))
    [ "$(rack_cards)" = "$saved_cards" ]
}
restored || fail "loading Acts brought back $(rack_cards), not $saved_cards ($(grep "^rack_last_menu\|^status_shown" <<<"$shown" | tail -n 3 | paste -s -d "|"))"
echo "loading Acts brought the rack back: $saved_cards"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
# The effects of layer 1 with their attributes, one "NAME bypass=B" a line
fx=$(python3 -c "
import importlib.util, sys
spec = importlib.util.spec_from_file_location(\"state\", sys.argv[1])
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
rack = state.state_root(sys.argv[2]).find(\"Loomwork\")
for layer in rack.findall(\"Layer\"):
    if layer.get(\"i\") == \"0\":
        for fx in layer.findall(\"Fx\"):
            plugin = fx.find(\"PLUGIN\")
            print((plugin.get(\"name\", \"-\") if plugin is not None else \"-\") + \" bypass=\" + fx.get(\"bypass\", \"0\"))
" "$scripts/standalone-state.py" "$settings")
[ "$(sed -n 1p <<<"$fx")" = "Velmora Test Gain bypass=0" ] && [ "$(sed -n 2p <<<"$fx")" = "Velmora Test Delay 64 bypass=1" ] \
    || fail "the state saved on quit does not hold the gain before the bypassed delay on layer 1: $fx"
echo "the saved rack holds layer 1's effects: $(paste -s -d "," <<<"$fx")"
for layer in 1 2 3; do
    grep -q "^layer $layer " <<<"$rack" || fail "the state saved on quit holds no layer $((layer + 1)): $(grep "^layer" <<<"$rack")"
done
echo "the saved rack holds four layers"
routes=$(grep "^route 0 " <<<"$rack")
grep " dest=1 " <<<"$routes" | grep -Eq " param=1( |$)" || fail "the state saved on quit holds no input on Pitch Bend Range: $routes"
grep -q " dest=3 " <<<"$routes" || fail "the state saved on quit holds no aftertouch input: $routes"
grep -q " dest=4 " <<<"$routes" || fail "the state saved on quit holds no pitch bend input: $routes"
echo "the saved rack holds the inputs: $(paste -s -d "," <<<"$routes")"
# The aftertouch input's curve: its table and its middle point's value
curve=$(python3 -c "
import importlib.util, sys
spec = importlib.util.spec_from_file_location(\"state\", sys.argv[1])
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
rack = state.state_root(sys.argv[2]).find(\"Loomwork\")
for layer in rack.findall(\"Layer\"):
    for route in layer.findall(\"Route\"):
        if layer.get(\"i\") == \"0\" and route.get(\"dest\") == \"3\" and route.get(\"pts\"):
            points = route.get(\"pts\").split(\";\")
            middle = points[1].split(\",\") if len(points) == 3 else [\"-1\", \"-1\"]
            print(\"table\" if route.get(\"lut\") else \"none\", \"%.3f\" % float(middle[1]))
" "$scripts/standalone-state.py" "$settings")
read -r table saved_value <<<"$curve"
[ "${table:-}" = table ] || fail "the state saved on quit holds no curve on the aftertouch input: $routes"
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) < 0.02 else 1)" "$saved_value" "$moved" \
    || fail "the saved curve's middle point is at $saved_value, not at the dragged $moved"
echo "the saved aftertouch input keeps its curve, its middle point at $saved_value"
# The module cards with their definitions, then each definition with its node count and its maps
modstate=$(python3 -c "
import importlib.util, sys
spec = importlib.util.spec_from_file_location(\"state\", sys.argv[1])
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
rack = state.state_root(sys.argv[2]).find(\"Loomwork\")
for graph in rack.findall(\"Graph\"):
    for node in graph.findall(\"Node\"):
        if node.get(\"type\") == \"module\":
            print(\"module\", node.get(\"id\"), node.get(\"def\", \"-\"))
    for definition in graph.findall(\"Def\"):
        maps = [\"%.2f/%.2f\" % (float(m.get(\"lo\", \"0\")), float(m.get(\"hi\", \"1\"))) for m in definition.iter(\"Map\")]
        print(\"def\", definition.get(\"id\"), len(definition.findall(\"Node\")), \",\".join(maps) or \"-\")
" "$scripts/standalone-state.py" "$settings")
echo "the saved modules: $(paste -s -d " " <<<"$modstate")"
def_of() { sed -n "s/^module $1 //p" <<<"$modstate"; }
d1=$(def_of "$m1"); d2=$(def_of "$m2")
[ -n "$d1" ] && [ -n "$d2" ] && [ "$d2" != "$d1" ] || fail "Make unique left the second module card on the shared definition: $modstate"
read -r n1 maps1 <<<"$(sed -n "s/^def $d1 //p" <<<"$modstate")"
read -r n2 maps2 <<<"$(sed -n "s/^def $d2 //p" <<<"$modstate")"
[ "${n1:-0}" -gt "${n2:-0}" ] || fail "A mix inside the first module did not reach its definition alone: $modstate"
[ "$maps1" = "0.90/0.20" ] || fail "Flip the range left the first module's map at $maps1"
[ "$maps2" = "0.20/0.90" ] || fail "the unique module's map changed to $maps2"
echo "the saved rack keeps the unique copy apart, the mix inside the shared one and its flipped range"
echo "PASS"
JOURNEY
