#!/usr/bin/env bash
# The TRIG page's sound pads as a user meets them, in the Standalone under a virtual X server with openbox, driven
# with xdotool. The header's mic button, right-clicked, opens "Voice / Input Settings"; on TRIG "Sounds active" is
# switched on, and the pad grid shows the sound, the "+" tile and the "+ REJECT" tile (found by their fills in the
# window's picture). "+ REJECT" adds the reject pad, "+" another sound, and a sox-made 2-second 48 kHz WAV dropped
# from outside (XDND, the test program velmora_test_file_drag as the source) on the first pad becomes its sample.
# Read back from the window report (File > Help > Copy Window Report, with the voice window closed): three sounds,
# the second of type Reject, the first with the dropped file as its sample, and the first one-shot slot holding the
# two seconds at the stream's rate.
# Usage: standalone-voice-pads-journey.sh BINARY TITLE FILE_DRAG
set -uo pipefail
binary="$1"
title="$2"
file_drag="$3"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox
[ -x "$file_drag" ] || { echo "no drag source program at $file_drag"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a ${xvfb_first:+-n "$xvfb_first"} -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; file_drag="$5"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-file-drop.sh"
fail() { echo "FAIL: $*"; cat "$home/file-drag.log" 2>/dev/null; exit 1; }

sox -n -r 48000 -c 1 -b 16 "$home/kick.wav" synth 2 sine 60 vol 0.5 || fail "sox made no sample"

first_launch
launch_window "$home/standalone.log"
main=$w
open_voice_settings_from_mic 3
vw=$settings_window
vwidth=$(xdotool getwindowgeometry "$vw" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
vheight=$(xdotool getwindowgeometry "$vw" | sed -n "s/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p")
echo "the voice settings window is $vw, ${vwidth}x$vheight"
sleep 1

# A design length on the panel in the window pixels, and a click there
at() { awk -v v="$1" -v s="$vwidth" "BEGIN { printf \"%d\", v * s / 480 }"; }
press() { xdotool mousemove --window "$vw" "$(at "$1")" "$(at "$2")" sleep 0.2 click 1 sleep 0.5; }
click_px() { xdotool mousemove --window "$vw" "$1" "$2" sleep 0.2 click 1 sleep 0.6; }

# TRIG (the tab at 370, 250): "Sounds active" at 60, 286
press 370 250
press 60 286
w=$vw
# The middle of the pixels of a tile fill ("count x y"), in the whole window or in the band of the grid row
tile() { picture exactmiddle 0 "${band:-0}" "$vwidth" "${band_height:-$vheight}" "$1"; }
read -r reject_n reject_x reject_y <<<"$(tile 1a0e10)"
band=$((reject_y - 12))
band_height=24
read -r plus_n plus_x plus_y <<<"$(tile 10141b)"
echo "the + tile: $plus_n pixels around $plus_x,$plus_y; the + REJECT tile: $reject_n around $reject_x,$reject_y"
[ "${plus_n:-0}" -gt 100 ] || fail "no + tile in the pad grid"
[ "${reject_n:-0}" -gt 100 ] || fail "no + REJECT tile in the pad grid"
pitch=$((reject_x - plus_x))
[ "$pitch" -gt 20 ] || fail "the tiles are not side by side"

click_px "$reject_x" "$reject_y"
read -r n2 plus2_x plus2_y <<<"$(tile 10141b)"
read -r r2 _ _ <<<"$(tile 1a0e10)"
[ "${r2:-0}" -lt 50 ] || fail "the + REJECT tile stayed after the reject pad was added"
[ "$plus2_x" -gt "$plus_x" ] || fail "the + tile did not move on"
click_px "$plus2_x" "$plus2_y"

# The sample, dropped on the first pad (one tile pitch left of where the + tile was)
xdotool mousemove 200 200
file_drop $((plus_x - pitch)) "$plus_y" "$home/kick.wav" || fail "the drag did not end"
sleep 1

w=$main
wmctrl -i -c "$vw"
settings_gone() { [ -z "$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null)" ]; }
waits 5 settings_gone || fail "the voice settings window did not close"
xdotool windowactivate --sync "$w" 2>/dev/null
report=$(window_report)
sounds=$(grep "^voice_sounds " <<<"$report")
echo "$sounds"
grep -q "^voice_sounds active=1 " <<<"$sounds" || fail "the sounds are not active"
grep -q " count=3 " <<<"$sounds" || fail "not three sounds"
grep -q " pads=0:0:kick.wav,5:0:-,0:0:- " <<<"$sounds" || fail "the reject pad or the dropped sample is missing"
slot=$(sed -n "s/.* slots=\([0-9]*\),.*/\1/p" <<<"$sounds")
echo "the first slot holds $slot samples"
python3 -c "import sys; n = int(sys.argv[1]); sys.exit(0 if 2 * 44100 - 10 <= n <= 2 * 96000 + 10 and n > 0 else 1)" \
    "${slot:-0}" || fail "the first one-shot slot does not hold the two-second sample"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "the reject pad and a sound added from the grid tiles, and a dropped WAV the first pad sample in its slot"
' _ "$binary" "$title" "$home" "$scripts" "$file_drag"
