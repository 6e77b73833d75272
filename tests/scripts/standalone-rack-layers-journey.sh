#!/usr/bin/env bash
# A musician's settings of the rack page's layers in the Standalone, under a virtual X server with openbox, driven
# through its test control channel (the knob's drag too) and read back from the window report, the settings
# file and the state saved on quit. The test sine "Velmora Test Sine" (tests/plugins) goes on layer 1 through "Open in
# Loomwork" (standalone-rack-synth-session.sh); the catalogue does not know it, so it plays as copies. First run: layer
# 1's menu (a right-click on its card) plays it as ONE INSTANCE (the card says so and shows one copy), then as COPIES
# again (two copies). + ADD's "The same sound again, stacked" gives layer 2; its menu's "Edit sound..." opens its master
# window, whose frame reads "LAYER 2  -  MASTER"; its PINNED / AUTO switch flips "detachedSynthOnTop" in the settings file
# and the window's always-on-top, and back. Layer 2's PITCH stepper turns GLIDE notes on (a rack message on the status
# line), layer 1's "Bend range..." picks a range and then "As sent - I set the synth to ±48 (Velmora's MPE range)",
# layer 2's "Output..." ("Where layer 2 plays") sends it as MIDI from channel 2 and layer 1's puts each copy on its own
# output; copy 2's wire then takes an audio utility from its menu, whose GAIN knob a drag turns up. The state saved on
# quit holds layer 1 as two copies without a bend range of its own, each on its own output and copy 2 with the gain its
# knob showed, and layer 2 gliding and playing as MIDI. Second run, from that state with copy 2 of layer 1 given
# settings of its own (its gain at 0.25, the master's at 0.5): the page opens fitted to every card (too small for a cell
# to answer), so the wheel zooms in; the copy's cell shows its own settings, its hover lines name the Gain that differs
# from the master's, and its menu's "Match the master again  (drop its own settings)" drops them. PRESETS' "Open the
# presets folder" hands the folder to the desktop's opener (a stand-in xdg-open first on the PATH that writes down its
# arguments) as one argument. Init empties the rack ("Loomwork: empty - choose a synth to start"); the empty layer's
# CHOOSE SYNTH opens the synth browser, which says "No synths scanned yet - QUICK SCAN below" while the catalogue is
# empty; with "Vital" copied into ~/.vst3 its QUICK SCAN fills the rows with it. The Standalone's log is printed when a
# step fails.
# Usage: standalone-rack-layers-journey.sh BINARY TITLE TEST_PLUGIN_DIR
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"

source "$(dirname "$0")/standalone-preflight.sh"
# xprop reads whether the pinned master window stays above the others (rack_journey checks the other tools)
command -v xprop >/dev/null || { echo "missing xprop (scripts/setup.sh installs it)"; exit 1; }
rack_journey 420 "Velmora Test Sine" "Vital" <<'JOURNEY'
# The desktop opener the Standalone finds first on its PATH: writes how many arguments it had, then each on a line
mkdir -p "$home/bin"
printf "#!/bin/sh\n{ echo \"\$#\"; for a in \"\$@\"; do echo \"\$a\"; done; } >\"%s/opened.txt\"\n" "$home" >"$home/bin/xdg-open"
chmod +x "$home/bin/xdg-open"
export PATH="$home/bin:$PATH"

rack_synth_launch "Velmora Test Sine" Vts0
open_in_loomwork
# A taller window shows a second layer card whole
rack_window_size 1400 1060

# "x y w h" of a report line's first rectangle after its first N words, from a report on stdin
area_of() { sed -E "s/([0-9]),/\\1 /; s/([0-9])x([0-9])/\\1 \\2/" | cut -d " " -f "$(($1 + 1))-$(($1 + 4))"; }
# The menu of card $1 (a right-click on its header), then the keys $2... in it
card_menu() {
    local card="$1" cx cy cw ch
    shift
    read -r cx cy cw ch <<<"$(grep "^rack_card $card " <<<"$shown" | area_of 2)"
    [ -n "${ch:-}" ] || fail "the report places no card $card: $(grep "^rack_card" <<<"$shown")"
    menu_at 3 $((cx + cw / 3)) $((cy + 12)) || fail "a right-click on the card $card opened no menu"
    menu=$(menu_items_now)
    rack_keys "$@"
}
# The keys $@ in the menu a pick in the last menu opened
then_menu() {
    menu_other_than "$menu" || fail "the pick opened no second menu"
    rack_keys "$@"
    park
}
# Reports (up to six) until one holds a line matching $1
until_report() { report_with "$1"; }
card_copies() { sed -n "s/^rack_copies $1 [^ ]* [^ ]* \([0-9]*\)\$/\1/p" <<<"$shown"; }
stepper_value() { sed -n "s/^rack_stepper $1 [0-9]* [^ ]* [^ ]* $2 | \(.*\)\$/\1/p" <<<"$shown" | head -n 1; }

# 1. Layer 1 as ONE INSTANCE, then as COPIES again
card_menu L0
control_menu "Play as ONE INSTANCE  (the synth's own MPE - full chords, one instance's CPU)" \
    || fail "layer 1's menu offers no Play as ONE INSTANCE"
park
until_report "^rack_subtitle L0 ONE INSTANCE" \
    || fail "Play as ONE INSTANCE left layer 1 saying \"$(grep "^rack_subtitle L0" <<<"$shown")\": $(grep "^rack_card L0\|^rack_copies L0\|^status_message" <<<"$shown")"
[ "$(card_copies L0)" = 1 ] || fail "as one instance layer 1 shows $(card_copies L0) copies"
grep -q "^status_shown Loomwork: one instance" <<<"$shown" || fail "ONE INSTANCE said $(grep "^status_shown" <<<"$shown")"
echo "Play as ONE INSTANCE: $(grep "^rack_subtitle L0" <<<"$shown"), one copy"
card_menu L0
control_menu "Play as COPIES  (one note each - per-note expression for any synth, per-note mappings)" \
    || fail "layer 1's menu offers no Play as COPIES"
park
control_wait 10 report -- "text=~^rack_copies L0 [^ ]* [^ ]* 2\$" "text=~\A(?![\s\S]*^rack_subtitle L0 ONE INSTANCE)" >/dev/null
rack_report
[ "$(card_copies L0)" = 2 ] && ! grep -q "^rack_subtitle L0 ONE INSTANCE" <<<"$shown" \
    || fail "Play as COPIES left layer 1 with $(card_copies L0) copies: $(grep "^rack_subtitle L0\|^rack_copies L0" <<<"$shown")"
echo "Play as COPIES: layer 1 runs two copies again"

# 2. Layer 2, the same sound stacked (+ ADD's second item), and its master window from "Edit sound..."
read -r ax ay aw ah <<<"$(grep "^rack_add " <<<"$shown" | area_of 1)"
[ -n "${ah:-}" ] || fail "the report names no + ADD button"
menu_at 1 $((ax + aw / 2)) $((ay + ah / 2)) || fail "+ ADD opened no menu"
control_menu "The same sound again, stacked  (layer 1's synth + sound)" || fail "+ ADD's menu offers no The same sound again"
park
report_seconds=10 until_report "^rack_card L1 .* | Velmora Test Sine\$" \
    || fail "The same sound again gave no layer 2: $(grep "^rack_card\|^status_message" <<<"$shown")"
echo "layer 2: $(grep "^rack_card L1 " <<<"$shown")"
card_menu L1 Down Return
master_window() { xdotool search --onlyvisible --name "^Velmora Test Sine - Velmora\$" 2>/dev/null | head -n 1; }
master_shown() { [ -n "$(master_window)" ]; }
waits 10 master_shown || fail "Edit sound... opened no window of layer 2: $(xwininfo -root -tree | grep -i "velmora")"
master=$(master_window)
main_window_focused
park
until_report "^rack_master_window L1 .* LAYER 2  -  MASTER | Velmora Test Sine - Velmora\$" \
    || fail "the report shows no master window of layer 2: $(grep "^rack_master" <<<"$shown")"
line=$(grep "^rack_master_window L1 " <<<"$shown")
echo "Edit sound... opened: $line"
# Its PINNED / AUTO switch (its place in the window's own coordinates): each click flips the setting
# (the window comes anew when it changes between on top and not: it is found again each time)
above() {
    master=$(master_window)
    [ -n "$master" ] && xprop -id "$master" _NET_WM_STATE 2>/dev/null | grep -q "_NET_WM_STATE_ABOVE"
}
shown_not_above() { master_shown && ! above; }
pinned_is() { [ "$(json detachedSynthOnTop)" = "$1" ]; }
read -r px py pw ph <<<"$(area_of 2 <<<"$line")"
[[ "$line" == *" pinned=0 "* ]] || fail "the master window opened pinned: $line"
for want in True False; do
    # (the main window took the focus: the master window comes up first; the press goes through its own window)
    xdotool windowactivate --sync "$master" 2>/dev/null
    control press "text=Velmora Test Sine - Velmora" x=$((px + pw / 2)) y=$((py + ph / 2)) | grep -q '"pressed": true' \
        || fail "the master window took no press on its PINNED / AUTO switch"
    waits 5 pinned_is "$want" || fail "the PINNED / AUTO switch left detachedSynthOnTop at $(json detachedSynthOnTop), not $want"
    if [ "$want" = True ]; then
        waits 5 above || fail "PINNED left the master window below others: $(xprop -id "$(master_window)" _NET_WM_STATE 2>&1)"
    else
        waits 5 shown_not_above || fail "AUTO left the master window on top"
    fi
    waits 5 master_shown || fail "the master window went away after its switch"
    master=$(master_window)
    echo "the switch set detachedSynthOnTop to $want"
done
wmctrl -i -c "$master" || fail "the window manager could not close the master window"
waits 10 eval "! master_shown" || fail "the master window is still there after its close button"
main_window_focused
park

# 4. Layer 2 glides (its PITCH stepper's plus), with a rack message on the status line
rack_report || fail "the rack page went away"
read -r sx sy sw sh <<<"$(grep "^rack_stepper L1 [0-9]* [^ ]* [^ ]* PITCH | " <<<"$shown" | area_of 3)"
[ -n "${sh:-}" ] || fail "layer 2 shows no PITCH stepper: $(grep "^rack_stepper L1" <<<"$shown")"
[ "$(stepper_value L1 PITCH)" = BEND ] || fail "layer 2 starts with PITCH at $(stepper_value L1 PITCH)"
rack_at press $((sx + sw * 99 / 112)) $((sy + sh / 2)) || fail "the PITCH stepper's plus took no press"
park
until_report "^rack_stepper L1 [0-9]* [^ ]* [^ ]* PITCH | GLIDE\$" \
    || fail "the PITCH stepper's plus left it at $(stepper_value L1 PITCH)"
message=$(sed -n "s/^status_shown //p" <<<"$shown" | grep -i "^Loomwork: .*glide" | tail -n 1)
[ -n "$message" ] || fail "GLIDE showed no rack message: $(grep "^status_shown" <<<"$shown")"
echo "layer 2 glides: \"$message\""

# Layer 1's bend range: the menu's second range, then "As sent" (Bend range... is the third item)
card_menu L0 Down Down Down Return
then_menu Down Down Return
until_report "^rack_stepper L0 [0-9]* [^ ]* [^ ]* BEND RANGE | ±" \
    || fail "a range from the Bend range menu left layer 1 at $(stepper_value L0 "BEND RANGE")"
echo "the bend range menu set layer 1 to $(stepper_value L0 "BEND RANGE")"
card_menu L0 Down Down Down Return
then_menu Down Return
until_report "^rack_stepper L0 [0-9]* [^ ]* [^ ]* BEND RANGE | AS SENT\$" \
    || fail "As sent left layer 1 at $(stepper_value L0 "BEND RANGE")"
echo "As sent - I set the synth to ±48: layer 1 at AS SENT"

# Layer 2's output: Output... (the fourth item), "Where layer 2 plays", its second-to-last item sends MIDI from
# channel 2
card_menu L1 Down Down Down Down Return
then_menu Up Up Return
rack_report || fail "the rack page went away after the output menu"

# Each copy of layer 1 its own output (the output menu's 17th item, after Main and the fifteen pairs), then an audio
# utility on copy 2's wire (its menu's third item, after Disconnect and Output...) and its GAIN knob dragged 20 px up
card_menu L0 Down Down Down Down Return
then_menu $(printf "Down %.0s" $(seq 17)) Return
wire_of_copy2() { sed -n "s/^rack_wire [0-9]* L0:1 out_p2:0 \([0-9-]*\),\([0-9-]*\) .*/\1 \2/p" <<<"$shown" | head -n 1; }
until_report "^rack_wire [0-9]* L0:1 out_p2:0 " \
    || fail "Each copy its own output gave copy 2 no wire to Out 5-6: $(grep "^rack_wire" <<<"$shown")"
read -r wx wy <<<"$(wire_of_copy2)"
echo "each copy of layer 1 plays on its own output; copy 2's wire at $wx,$wy"
menu_at 3 "$wx" "$wy" || fail "a right-click on copy 2's wire opened no menu"
control_menu "Insert an audio utility  (gain / pan / mute)" || fail "copy 2's wire menu offers no audio utility"
park
gain_row() { sed -n "s/^rack_row U0_1 0 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) GAIN | \(.*\)\$/\1 \2 \3 \4 \5/p" <<<"$shown" | head -n 1; }
until_report "^rack_row U0_1 0 .* GAIN | " \
    || fail "Insert an audio utility gave copy 2 no utility card: $(grep "^rack_card U\|^rack_row U\|^status_message" <<<"$shown")"
read -r gx gy gw gh value <<<"$(gain_row)"
# The new card may lie below the window: a double-click on the empty canvas fits every card into view
if [ $((gy + gh)) -ge $((height - 40)) ]; then
    rack_at press $((width / 2)) 250 clicks=2 || fail "the empty canvas took no double-click"
    park
    # (a report whose GAIN row has moved)
    control_wait 10 report -- "text=~^rack_row U0_1 0 (?!$gx,$gy )" >/dev/null
    rack_report && read -r gx gy gw gh value <<<"$(gain_row)"
    [ -n "${gh:-}" ] && [ $((gy + gh)) -lt $((height - 40)) ] || fail "copy 2's GAIN knob stays out of view at $gx,$gy"
fi
echo "copy 2's audio utility shows GAIN $value at $gx,$gy"
# (a drag through the channel, 20 px up in steps of 4 px)
rack_drag $((gx + gw / 2)) $((gy + gh / 2)) $((gx + gw / 2)) $((gy + gh / 2 - 20)) steps=5 \
    || fail "copy 2's GAIN knob took no drag"
park
until_report "^rack_row U0_1 0 .* GAIN | +[0-9.]* DB\$" \
    || fail "a drag 20 px up on copy 2's GAIN shows \"$(gain_row | cut -d " " -f 5-)\", not a gain above 0 dB"
copy_db=$(gain_row | sed -n "s/.* +\([0-9.]*\) DB\$/\1/p")
echo "copy 2's GAIN dragged to +$copy_db DB"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
layer0=" $(grep "^layer 0 " <<<"$rack") "
layer1=" $(grep "^layer 1 " <<<"$rack") "
[[ "$layer0" == *" copies=2 "* ]] && [[ "$layer0" != *" whole=1 "* ]] \
    || fail "the state saved on quit holds layer 1 not as two copies: $layer0"
[[ "$layer0" != *" bend="* ]] || fail "the state saved on quit holds layer 1 with a bend range of its own: $layer0"
[[ "$layer1" == *" glide=1 "* ]] || fail "the state saved on quit holds layer 2 without glide: $layer1"
[[ "$layer1" == *" midi=2 "* ]] || fail "the state saved on quit holds layer 2 not sent as MIDI from channel 2: $layer1"
copy2=" $(grep "^copyaudio 0 1 " <<<"$rack") "
python3 -c "
import math, sys
gain = float(sys.argv[1] or 0)
sys.exit(0 if gain > 0 and abs(20 * math.log10(gain) - float(sys.argv[2])) < 0.06 else 1)" \
    "$(sed -n "s/.* gain=\([^ ]*\) .*/\1/p" <<<"$copy2")" "$copy_db" \
    || fail "the state saved on quit holds copy 2 of layer 1 without the +$copy_db dB its knob showed: $(grep "^copyaudio" <<<"$rack")"
[[ "$layer0" == *" out=-1 "* ]] || fail "the state saved on quit holds layer 1 not with each copy on its own output: $layer0"
echo "the saved rack holds:$layer0"
echo "                     $copy2"
echo "                     $layer1"

# Second run: copy 2 of layer 1 with settings of its own, its gain at 0.25
python3 "$scripts/standalone-state.py" copystate "$settings" 0 1 1 0.25 || fail "could not give copy 2 its own settings"
rm -f "$(find "$home" -name plugin_load_breadcrumbs.log | head -n 1)"
rack_launch 1400 1060
rack_synth_ready || fail "the sine did not load again: $(rack_synth_breadcrumbs | tail -n 5)"
park

# 3. The copy's cell shows its own settings; resting on it names the knob that differs from the master
cell_of() { grep "^rack_cell L0 1 " <<<"$shown" | area_of 3; }
until_report "^rack_cell L0 1 .* own=1\$" \
    || fail "copy 2 of layer 1 shows no settings of its own: $(grep "^rack_cell\|^rack_card L0" <<<"$shown")"
read -r cx cy cw ch <<<"$(cell_of)"
# The page opens fitted to every card, too small for a cell to answer the pointer: the wheel zooms in on the cell
# until layer 1's card is about its own size
card_width() { grep "^rack_card L0 " <<<"$shown" | area_of 2 | cut -d " " -f 3; }
for _ in 1 2 3 4 5 6; do
    [ "$(card_width)" -ge 250 ] && break
    rack_at wheel $((cx + cw / 2)) $((cy + ch / 2)) steps=4 || fail "the page took no wheel"
    park
    rack_report && read -r cx cy cw ch <<<"$(cell_of)"
done
[ "$(card_width)" -ge 250 ] || fail "the wheel left layer 1's card $(card_width) px wide"
echo "layer 1's card zoomed to $(grep "^rack_card L0 " <<<"$shown" | area_of 2), copy 2's cell at $cx,$cy ${cw}x$ch"
# Rests on the cell (its hover lines come after 450 ms) until the report's lines the cell told last match $1
tip_told() {
    rack_at hover $((cx + cw / 2)) $((cy + ch / 2)) && rack_at hover $((cx + cw / 2 + 1)) $((cy + ch / 2)) || return 1
    report_with "^rack_cell_tip L0 1 | $1"
}
tip_told "COPY 2  -  ITS OWN SETTINGS | Its own knobs (master in brackets): |  *Gain " \
    || fail "resting on copy 2 at $cx,$cy told no knob of its own: $(grep "^rack_cell" <<<"$shown")"
echo "copy 2's hover lines: $(grep "^rack_cell_tip " <<<"$shown")"
menu_at 3 $((cx + cw / 2)) $((cy + ch / 2)) || fail "a right-click on copy 2 opened no menu"
control_menu "Match the master again  (drop its own settings)" || fail "copy 2's menu offers no Match the master again"
park
until_report "^rack_cell L0 1 .* own=0\$" || fail "Match the master again left copy 2 with its own settings"
tip_told "COPY 2  -  FOLLOWS THE MASTER" \
    || fail "after Match the master again copy 2 says: $(grep "^rack_cell_tip" <<<"$shown")"
echo "Match the master again: copy 2 follows the master"

# 6. PRESETS: "Open the presets folder" through the desktop opener
read -r px py pw ph <<<"$(grep "^rack_presets " <<<"$shown" | area_of 1)"
[ -n "${ph:-}" ] || fail "the report places no PRESETS"
opened() { [ -s "$home/opened.txt" ]; }
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "PRESETS opened no menu"
control_menu "Open the presets folder" || fail "PRESETS offers no Open the presets folder"
park
waits 10 opened || fail "Open the presets folder started no desktop opener"
folder=$(sed -n 2p "$home/opened.txt")
[ "$(head -n 1 "$home/opened.txt")" = 1 ] && [ "${folder##*/}" = "Loomwork Presets" ] && [ -d "$folder" ] \
    || fail "the desktop opener got $(head -n 1 "$home/opened.txt") arguments: $(tail -n +2 "$home/opened.txt")"
echo "the desktop opener got the one argument \"$folder\""

# 7. Init (asked first, Return answers): the rack is empty
menu_at 1 $((px + pw / 2)) $((py + ph / 2)) || fail "PRESETS opened no menu"
control_menu "Init  (back to the default rack)..." || fail "PRESETS offers no Init"
control_wait 5 find text=Init -- showing=true >/dev/null || fail "Init asked no Init Loomwork? question"
control key key=Return >/dev/null
park
until_report "^rack_card L0 .* | Choose a synth\$" || fail "Init left the rack with $(grep "^rack_card L" <<<"$shown")"
grep -q "^status_shown Loomwork: empty - choose a synth to start\$" <<<"$shown" \
    || fail "Init said $(grep "^status_shown" <<<"$shown")"
echo "Init: an empty rack, \"Loomwork: empty - choose a synth to start\""

# 5. The empty layer's CHOOSE SYNTH: the browser of an empty catalogue, then QUICK SCAN finds Vital
read -r bx by bw bh <<<"$(grep "^rack_action L0 " <<<"$shown" | area_of 2)"
[ -n "${bh:-}" ] || fail "the empty layer shows no CHOOSE SYNTH: $(grep "^rack_action" <<<"$shown")"
rack_at press $((bx + bw / 2)) $((by + bh / 2)) || fail "CHOOSE SYNTH took no press"
until_report "^rack_picker - Choose a synth for Loomwork\$" \
    || fail "CHOOSE SYNTH opened no browser: $(grep "^rack_picker\|^rack_action" <<<"$shown")"
grep -q "^rack_picker_empty No synths scanned yet - QUICK SCAN below\$" <<<"$shown" \
    || fail "the browser of an empty catalogue shows $(grep "^rack_picker" <<<"$shown")"
echo "the browser says: $(sed -n "s/^rack_picker_empty //p" <<<"$shown")"
cp -r "$plugins/Vital.vst3" "$home/.vst3/Vital.vst3" || fail "could not copy Vital into $home/.vst3"
read -r qx qy qw qh <<<"$(grep "^rack_picker_scan 0 " <<<"$shown" | area_of 2)"
[ -n "${qh:-}" ] || fail "the browser shows no QUICK SCAN: $(grep "^rack_picker" <<<"$shown")"
rack_at press $((qx + qw / 2)) $((qy + qh / 2)) || fail "QUICK SCAN took no press"
report_seconds=20 until_report "^rack_picker_row [0-9]* [^ ]* [^ ]* Vital " \
    || fail "QUICK SCAN listed no Vital: $(grep "^rack_picker" <<<"$shown")"
echo "QUICK SCAN filled the rows: $(grep "^rack_picker_row " <<<"$shown" | cut -d " " -f 5- | paste -s -d ",")"
control key key=Escape >/dev/null

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
