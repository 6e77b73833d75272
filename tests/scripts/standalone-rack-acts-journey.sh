#!/usr/bin/env bash
# What a musician does with the cards of the rack page in the Standalone, under a virtual X server with openbox,
# driven with xdotool. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in Loomwork"
# (standalone-rack-synth-session.sh); the test effects "Velmora Test Delay 64" (no window of its own) and "Velmora
# Test Gain" are copied into the private home's ~/.vst3 and listed in the saved scan results.
# Effects: the audio wire's "Insert an effect" puts the delay on layer 1's mix (card X0_0); the delay card's menu
# (a right-click on its title: "Open its window", "Bypass", "Make it per note", "Move earlier", "Move later",
# "Insert an effect after it...", "Remove"; the disabled ones are passed over by the keys) inserts the gain after
# it (X0_1), answers "This effect has no window" on the status line for "Open its window", bypasses the delay, and
# "Move later" / "Move earlier" / "Move later" swap the two cards each time (read from the report's card names).
# Duplicates: the layer card's menu "Duplicate  (same sound, fresh setup)" (two items up from the last one, the
# "Remove layer" of the only layer being off) makes layer 2; Ctrl+D on the selected layer card makes layer 3 below
# it; a Shift-drag of the layer card leaves it and makes layer 4 where it is dropped.
# Inputs: "+ ADD INPUT" on layer 1 takes "Synth parameter...  (search)": "bend" typed into the picker's search
# leaves "Pitch Bend Range", whose Return adds an input on the sine's second parameter; its "Aftertouch" and "Pitch
# bend" add the other two.
# The state saved on quit holds the gain before the bypassed delay, four layers and the three inputs. The
# Standalone's log is printed when a step fails.
# Usage: standalone-rack-acts-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

for needed in "Velmora Test Sine" "Velmora Test Delay 64" "Velmora Test Gain"; do
    [ -d "$plugins/$needed.vst3" ] || { echo "FAIL: no test plug-in at $plugins/$needed.vst3"; exit 1; }
done

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3

mkdir -p "$home/.lv2"
LV2_PATH="$home/.lv2" HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 320 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-rack-synth-session.sh"

rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork

# The test effects where a scan would have found them, and the scan results that list them (tier | name | path |
# notes | format | identifier | kind, 2: an effect)
appdata=$(dirname "$(find "$home/.config" -name settings.json | head -n 1)")
: >"$appdata/scan_results.cache"
for effect in "Velmora Test Delay 64" "Velmora Test Gain"; do
    cp -r "$plugins/$effect.vst3" "$home/.vst3/$effect.vst3" || fail "could not copy $effect into $home/.vst3"
    printf "2|%s|%s||||2\n" "$effect" "$home/.vst3/$effect.vst3" >>"$appdata/scan_results.cache"
done

# "x y w h" of card $1, from a report on stdin
card_box() { sed -n "s/^rack_card $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p" | head -n 1; }
# The name card $1 shows (after its title), from a report on stdin
card_name() { sed -n "s/^rack_card $1 [0-9-]*,[0-9-]* [0-9]*x[0-9]* .* | //p" | head -n 1; }
# "x y w h" of card $1'"'"'s input port label named $2, from a report on stdin
port_of() { sed -n "s/^rack_port $1 in [0-9]* \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) $2\$/\1 \2 \3 \4/p" | head -n 1; }

# The menu of card $1 (a quick right-click on its title, 10 px under its top edge), then the keys after it
card_menu() {
    local card="$1"
    shift
    read -r cx cy cw ch <<<"$(card_box "$card" <<<"$shown")"
    [ -n "${ch:-}" ] || fail "the report names no card $card: $(grep "^rack_card" <<<"$shown")"
    menu_at 3 $((cx + cw / 2)) $((cy + 10)) || fail "a right-click on card $card opened no menu"
    xdotool key --delay 150 "$@"
    park
}

# Cards X0_0 and X0_1 show $1 and $2 (up to six reports)
effects_read() {
    for _ in 1 2 3 4 5 6; do
        rack_report && [[ "$(card_name X0_0 <<<"$shown")" == *"$1"* ]] && [[ "$(card_name X0_1 <<<"$shown")" == *"$2"* ]] \
            && return 0
        sleep 0.5
    done
    return 1
}

# The header shows $1 layers (up to six reports: a new instance of the synth takes a moment to load)
layers_become() {
    for _ in 1 2 3 4 5 6; do
        rack_report && header=$(sed -n "s/^rack_header //p" <<<"$shown")
        [[ "$header" == "LAYERS $1 "* ]] && return 0
        sleep 0.5
    done
    return 1
}

# Waits until 3.4 s have passed since the last report was copied, so the next report reads the status line a step
# leaves (the copy puts its own message there)
report_settled() {
    local last=0
    [ -s "$home/last-copy" ] && last=$(cat "$home/last-copy")
    waits 5 bash -c "[ \$(( \$(date +%s%N) / 1000000 - $last )) -ge 3400 ]"
}

# ---- Effects ----
read -r ax ay <<<"$(sed -n "s/^rack_wire [0-9]* L0:[0-9]* out:[0-9]* \([0-9-]*\),\([0-9-]*\).*/\1 \2/p" <<<"$shown" | head -n 1)"
[ -n "${ay:-}" ] || fail "no wire from the layer into the output: $(grep "^rack_wire" <<<"$shown")"
menu_at 3 "$ax" "$ay" || fail "a right-click on the audio wire at $ax,$ay opened no menu"
xdotool key --delay 150 Down Down Down Down Return
sleep 1
xdotool type --delay 120 "Delay"
xdotool key Return
park
report_with "^rack_card X0_0 " || fail "the effect search gave layer 1 no effect card: $(grep "^rack_card\|^status_message" <<<"$shown")"
[[ "$(card_name X0_0 <<<"$shown")" == *"Delay 64"* ]] || fail "the effect card shows $(grep "^rack_card X0_0" <<<"$shown")"

# The delay card: Open its window, Bypass, Make it per note, Insert an effect after it...
card_menu X0_0 Down Down Down Down Return
sleep 1
xdotool type --delay 120 "Gain"
xdotool key Return
park
effects_read "Delay 64" "Gain" || fail "Insert an effect after it gave no gain after the delay: $(grep "^rack_card X\|^status_message" <<<"$shown")"
echo "two effects on layer 1: $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"

# "Open its window" on the delay, which has none: the status line says so
report_settled || fail "the clock stopped"
card_menu X0_0 Down Return
sleep 0.3
shown=$(window_report)
status=$(sed -n "s/^status_message //p" <<<"$shown")
[ "$status" = "This effect has no window" ] || fail "Open its window on the delay answers \"$status\""
echo "Open its window on the delay answers \"$status\""

# Bypass on the delay, then Move later (the first effect has no Move earlier), Move earlier, Move later
card_menu X0_0 Down Down Return
sleep 0.5
card_menu X0_0 Down Down Down Down Return
effects_read "Gain" "Delay 64" || fail "Move later left $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"
card_menu X0_1 Down Down Down Down Return
effects_read "Delay 64" "Gain" || fail "Move earlier left $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"
card_menu X0_0 Down Down Down Down Return
effects_read "Gain" "Delay 64" || fail "Move later again left $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"
echo "Move later, Move earlier and Move later swap the effect cards: $(grep "^rack_card X" <<<"$shown" | paste -s -d ",")"

# ---- Duplicates ----
# The layer card'"'"'s menu: "Duplicate  (same sound, fresh setup)" sits above "Duplicate with mappings", the last
# item that is on
card_menu L0 Up Up Return
layers_become 2 || fail "Duplicate  (same sound, fresh setup) gave no second layer: \"$header\" $(grep "^status_message" <<<"$shown")"
grep -q "^rack_card L1 " <<<"$shown" || fail "the page shows no card of the duplicated layer: $(grep "^rack_card" <<<"$shown")"
echo "the layer menu duplicated layer 1: $header"

# Ctrl+D on the selected layer card: a new card below it
read -r lx ly lw lh <<<"$(card_box L0 <<<"$shown")"
xdotool mousemove --window "$w" $((lx + lw / 3)) $((ly + 12)) sleep 0.3 click 1 sleep 0.3 key ctrl+d
park
layers_become 3 || fail "Ctrl+D on the layer card gave no third layer: \"$header\" $(grep "^status_message" <<<"$shown")"
read -r dx dy dw dh <<<"$(card_box L2 <<<"$shown")"
[ -n "${dh:-}" ] || fail "the page shows no card of the layer Ctrl+D made: $(grep "^rack_card" <<<"$shown")"
[ "$dy" -gt "$ly" ] || fail "the card Ctrl+D made (at $dx,$dy) is not below the layer card (at $lx,$ly)"
echo "Ctrl+D made a card below the layer card: $(grep "^rack_card L2 " <<<"$shown")"

# A Shift-drag of the layer card: the card stays and a copy lands where it is dropped
read -r lx ly lw lh <<<"$(card_box L0 <<<"$shown")"
read -r ox oy <<<"$lx $ly"
# Dropped right of every card, in the canvas'"'"'s empty space
right=$(sed -n "s/^rack_card [^ ]* \([0-9-]*\),[0-9-]* \([0-9]*\)x.*/\1 \2/p" <<<"$shown" | awk "{ e = \$1 + \$2; if (e > m) m = e } END { print m }")
shift_x=$((right + 40 - lx))
[ $((lx + shift_x + lw)) -lt $((width - 20)) ] || shift_x=$((width - 20 - lw - lx))
sx=$((lx + lw / 3)); sy=$((ly + 12))
xdotool mousemove --window "$w" "$sx" "$sy" sleep 0.3 keydown shift sleep 0.2 mousedown 1 sleep 0.2
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$w" $((sx + shift_x * step / 10)) "$sy" sleep 0.05
done
xdotool sleep 0.2 mouseup 1 sleep 0.2 keyup shift
park
layers_become 4 || fail "a Shift-drag of the layer card gave no fourth layer: \"$header\" $(grep "^status_message" <<<"$shown")"
read -r nx ny nw nh <<<"$(card_box L3 <<<"$shown")"
read -r lx ly lw lh <<<"$(card_box L0 <<<"$shown")"
[ -n "${nh:-}" ] || fail "the page shows no card of the layer the Shift-drag made: $(grep "^rack_card" <<<"$shown")"
[ "$lx" = "$ox" ] && [ "$ly" = "$oy" ] || fail "the Shift-drag moved the layer card from $ox,$oy to $lx,$ly"
[ $((nx - (ox + shift_x))) -le 40 ] && [ $((ox + shift_x - nx)) -le 40 ] && [ $((ny - oy)) -le 40 ] && [ $((oy - ny)) -le 40 ] \
    || fail "the copy of the Shift-drag is at $nx,$ny, not where it was dropped ($((ox + shift_x)),$oy)"
echo "the Shift-drag left the layer card at $lx,$ly and made a copy where dropped: $(grep "^rack_card L3 " <<<"$shown")"

# ---- Inputs ----
# + ADD INPUT on layer 1: "Synth parameter...  (search)", "bend" searched, Return takes Pitch Bend Range
read -r px py pw ph <<<"$(port_of L0 "+ ADD INPUT" <<<"$shown")"
[ -n "${ph:-}" ] || fail "layer 1 shows no + ADD INPUT port label: $(grep "^rack_port L0" <<<"$shown")"
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on + ADD INPUT opened no menu"
xdotool key --delay 150 Down Return
report_with "^rack_picker " || fail "Synth parameter... opened no picker: $(grep "^status_message" <<<"$shown")"
echo "the picker: $(grep "^rack_picker" <<<"$shown" | head -n 4 | paste -s -d ",") ..."
xdotool type --delay 120 "bend"
rows=
for _ in 1 2 3 4 5 6; do
    rack_report && rows=$(grep "^rack_picker_row " <<<"$shown")
    [ "$(wc -l <<<"$rows")" = 1 ] && [[ "$rows" == *" Pitch Bend Range" ]] && break
    sleep 0.5
done
[ "$(wc -l <<<"$rows")" = 1 ] && [[ "$rows" == *" Pitch Bend Range" ]] \
    || fail "\"bend\" in the picker'"'"'s search leaves: $(grep "^rack_picker\|^status_message" <<<"$shown" | head -n 5)"
echo "the search leaves $rows"
ports=$(grep -c "^rack_port L0 in " <<<"$shown")
xdotool key Return
park
# Layer 1 shows one input port label more than $1 (up to six reports)
inputs_become() {
    for _ in 1 2 3 4 5 6; do
        rack_report && [ "$(grep -c "^rack_port L0 in " <<<"$shown")" -gt "$1" ] && return 0
        sleep 0.5
    done
    return 1
}
inputs_become "$ports" || fail "picking Pitch Bend Range showed no new input on layer 1: $(grep "^rack_port L0 \|^status_message" <<<"$shown")"
# + ADD INPUT'"'"'s "Aftertouch" and "Pitch bend" (after the synth parameter and the learn)
for source in Aftertouch "Pitch bend"; do
    read -r px py pw ph <<<"$(port_of L0 "+ ADD INPUT" <<<"$shown")"
    [ -n "${ph:-}" ] || fail "layer 1 shows no + ADD INPUT port label: $(grep "^rack_port L0" <<<"$shown")"
    ports=$(grep -c "^rack_port L0 in " <<<"$shown")
    menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "a click on + ADD INPUT opened no menu"
    if [ "$source" = Aftertouch ]; then keys="Down Down Down"; else keys="Down Down Down Down"; fi
    xdotool key --delay 150 $keys Return
    park
    inputs_become "$ports" || fail "adding $source showed no new input on layer 1: $(grep "^rack_port L0 \|^status_message" <<<"$shown")"
done
echo "layer 1 shows its new inputs: $(grep "^rack_port L0 in " <<<"$shown" | cut -d " " -f 6- | paste -s -d ",")"

quit "$w" || fail "the Standalone did not quit cleanly"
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
echo "the saved rack holds layer 1'"'"'s effects: $(paste -s -d "," <<<"$fx")"
for layer in 1 2 3; do
    grep -q "^layer $layer " <<<"$rack" || fail "the state saved on quit holds no layer $((layer + 1)): $(grep "^layer" <<<"$rack")"
done
echo "the saved rack holds four layers"
routes=$(grep "^route 0 " <<<"$rack")
grep " dest=1 " <<<"$routes" | grep -Eq " param=1( |$)" || fail "the state saved on quit holds no input on Pitch Bend Range: $routes"
grep -q " dest=3 " <<<"$routes" || fail "the state saved on quit holds no aftertouch input: $routes"
grep -q " dest=4 " <<<"$routes" || fail "the state saved on quit holds no pitch bend input: $routes"
echo "the saved rack holds the inputs: $(paste -s -d "," <<<"$routes")"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$plugins"
