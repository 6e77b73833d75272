#!/usr/bin/env bash
# Sounds for a kit layer's pads on the rack page in the Standalone, under a virtual X server with openbox, driven
# through its test control channel. The test sine (tests/plugins) is hosted and "Open in Loomwork" puts it on layer 1
# (standalone-rack-synth-session.sh); the + ADD menu's "Kit  (drum pads - each can have its own output)" adds a kit layer
# (its "Connect Kit?" answered with "Auto-connect"). 1. A right-click on its first pad and the menu's "Load a sound..."
# open the file chooser "A sound for the pad"; the path of a sox-made snare typed into its file box and its Open load it
# on that pad. 2. Two sox-made sounds dragged through XDND (the test program velmora_test_file_drag as the source) onto
# pad 5 load into pads 5 and 6. The state saved on quit holds the kit layer with those files on those pads. Positions
# come from the window report.
# Usage: standalone-rack-kit-files-journey.sh BINARY TITLE TEST_PLUGIN_DIR FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
plugins="$3"
file_drag="$4"

[ -d "$plugins/Velmora Test Sine.vst3" ] || { echo "FAIL: no test instrument in $plugins"; exit 1; }

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox
[ -x "$file_drag" ] || { echo "no drag source program at $file_drag"; exit 1; }

mkdir -p "$home/.lv2"
LV2_PATH="$home/.lv2" HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 220 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"; file_drag="$6"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-rack-synth-session.sh"
source "$scripts/standalone-file-drop.sh"

sox -n -r 48000 -c 1 "$home/snare.wav" synth 0.2 sine 300 || fail "sox made no snare"
sox -n -r 48000 -c 1 "$home/kick.wav" synth 0.3 sine 60 || fail "sox made no kick"
sox -R -n -r 48000 -c 1 "$home/hat.wav" synth 0.1 pinknoise vol 0.5 || fail "sox made no hat"

rack_synth_launch "Velmora Test Sine" Vts0

open_in_loomwork

add_kit_layer
read -r tx ty tw th state count fx fy fw fh lx ly lw lh <<<"$(pads_of "$kit" <<<"$shown")"
[ -n "${lh:-}" ] && [ "$count" = 16 ] || fail "the kit card shows not 16 pads: $(grep "^rack_pads" <<<"$shown")"
[ $((fy + fh)) -lt "$height" ] && [ $((ly + lh)) -lt "$height" ] \
    || fail "the pads of $kit are outside the window: $(grep "^rack_pads" <<<"$shown")"
# The middle of pad $1 (from 0): a row of 16 when collapsed, else four rows of four with pad 1 at the bottom left
pad_middle() {
    if [ "$state" = collapsed ]; then
        echo $((fx + $1 * (lx - fx) / 15 + fw / 2)) $((fy + fh / 2))
    else
        echo $((fx + ($1 % 4) * (lx - fx) / 3 + fw / 2)) $((fy - ($1 / 4) * (fy - ly) / 3 + fh / 2))
    fi
}
read -r px py <<<"$(pad_middle 0)"
echo "the kit shows its pads $state, the first at $fx,$fy ${fw}x$fh, the last at $lx,$ly ${lw}x$lh"

# 1. The pad menu: its name, then "Load a sound..." opens the chooser
menu_at 3 "$px" "$py" || fail "a right-click on the first pad at $px,$py opened no menu"
control_menu "Load a sound..." || fail "the pad menu offers no Load a sound..."
control_wait 10 find "text=A sound for the pad" -- showing=true >/dev/null || fail "Load a sound... opened no chooser"
# Its file name box, right of its "file:" label, takes the path; Open takes the file
control press text=file: x=150 y=11 | grep -q "\"hit\": \"juce::TextEditor\"" || fail "the chooser shows no file name box"
control type text="$home/snare.wav" >/dev/null
control_press text=Open || fail "the chooser shows no Open button"
control_wait 10 find "text=A sound for the pad" -- found=false >/dev/null || fail "the chooser did not take $home/snare.wav"
echo "the chooser took $home/snare.wav"

# 2. Two sounds dropped on pad 5
park
report_with "^rack_pads $kit " || fail "the kit card went away after the chooser"
read -r tx ty tw th state count fx fy fw fh lx ly lw lh <<<"$(pads_of "$kit" <<<"$shown")"
read -r dx dy <<<"$(pad_middle 4)"
echo "dropping on pad 5 at $dx,$dy"
file_drop "$dx" "$dy" "$home/kick.wav" "$home/hat.wav" || { cat "$home/file-drag.log"; fail "the drag did not end"; }
rack_report || fail "the rack page went away after the drop"
grep "^status_message" <<<"$shown" | grep -q "not audio" && fail "the drop answers: $(grep "^status_message" <<<"$shown")"

control_quit || fail "the Standalone did not quit cleanly"
rack=$(python3 "$scripts/standalone-state.py" rack "$settings")
layer=$(sed -n "s/^layer \([0-9]*\) .*plugin=velmora:kit.*/\1/p" <<<"$rack" | head -n 1)
[ -n "$layer" ] || fail "the state saved on quit holds no kit layer: $rack"
[ "$(grep -c "^kitpad $layer " <<<"$rack")" = 16 ] || fail "the saved kit holds not 16 pads: $rack"
files=$(grep "^kitfile $layer " <<<"$rack")
echo "the saved kit'"'"'s pad files: $files"
grep -qx "kitfile $layer 0 snare.wav" <<<"$files" || fail "pad 1 of the saved kit holds no snare.wav from the chooser"
grep -qx "kitfile $layer 4 kick.wav" <<<"$files" || fail "pad 5 of the saved kit holds no dropped kick.wav"
grep -qx "kitfile $layer 5 hat.wav" <<<"$files" || fail "pad 6 of the saved kit holds no dropped hat.wav"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts" "$plugins" "$file_drag"
