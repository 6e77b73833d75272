#!/usr/bin/env bash
# The TRIG page's sound pads as a user meets them, in the Standalone under a virtual X server with openbox, driven
# through its test control channel but for the drop. The header's mic button, right-pressed, opens "Voice / Input
# Settings"; on TRIG "Sounds active" is switched on, and the pad grid shows the sound, the "+" tile and the
# "+ REJECT" tile (where the window report's voice_pad_cells line places them). "+ REJECT" adds the reject pad, "+"
# another sound, and a sox-made 2-second 48 kHz WAV dropped from outside (XDND, the test program velmora_test_file_drag
# as the source) on the first pad becomes its sample. Read back from the window report: three sounds,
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

control_first_launch
control_launch "$home/standalone.log"
source "$scripts/standalone-voice-session.sh"
main=$w
control_voice_settings_open right

# TRIG (the tab at 370, 250): "Sounds active" at 60, 286
vpress 370 250 || fail "the TRIG tab took no press"
vpress 60 286 || fail "Sounds active took no press"
sounds=
sounds_read() { sounds=$(window_report | grep "^voice_sounds "); [[ "$sounds" == $1 ]]; }
waits 5 sounds_read "voice_sounds active=1 *" || fail "the sounds are not active: $sounds"
# The report'"'"'s pad grid in the panel: the middle "x y" of the first cell named $1 (pad, plus or reject), empty
# when none shows
cells() { window_report | sed -n "s/^voice_pad_cells //p"; }
cell_middle() {
    sed -n "s/^ *$1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p; s/.* $1 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" \
        <<<"$(cells)" | head -n 1 | awk "{ print \$1 + int(\$3 / 2), \$2 + int(\$4 / 2) }"
}
# The grid shows the sound, the + tile and the + REJECT tile
read -r plus_x plus_y <<<"$(cell_middle plus)"
read -r reject_x reject_y <<<"$(cell_middle reject)"
[ -n "$(cell_middle pad)" ] && [ -n "${plus_y:-}" ] && [ -n "${reject_y:-}" ] \
    || fail "the pad grid does not show the sound, + and + REJECT: $(cells)"
echo "the + tile at $plus_x,$plus_y, the + REJECT tile at $reject_x,$reject_y"
[ "$reject_x" -gt "$plus_x" ] || fail "the tiles are not side by side"

control press id=voice.settings x="$reject_x" y="$reject_y" >/dev/null
waits 5 sounds_read "* count=2 *" || fail "+ REJECT added no reject pad: $sounds"
# The + REJECT tile goes, the + tile moves on
[ -z "$(cell_middle reject)" ] || fail "the + REJECT tile stayed after the reject pad was added: $(cells)"
read -r plus2_x plus2_y <<<"$(cell_middle plus)"
[ "$plus2_x" -gt "$plus_x" ] || fail "the + tile did not move on"
control press id=voice.settings x="$plus2_x" y="$plus2_y" >/dev/null
waits 5 sounds_read "* count=3 *" || fail "+ added no sound: $sounds"

# The sample, dropped from outside on the first pad (in the voice window'"'"'s pixels)
read -r pad_x pad_y <<<"$(cell_middle pad)"
read -r drop_x drop_y <<<"$(control find id=voice.settings | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['"'"'in_window'"'"']; sw, sh = a['"'"'size'"'"']
print(round(x + float(sys.argv[1]) * w / sw), round(y + float(sys.argv[2]) * h / sh))" "$pad_x" "$pad_y")"
w=$(xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null | head -n 1)
[ -n "$w" ] || fail "no window titled Voice / Input Settings"
file_drop "$drop_x" "$drop_y" "$home/kick.wav" || fail "the drag did not end"
w=$main
waits 10 sounds_read "* pads=0:0:kick.wav,5:0:-,0:0:- *" || fail "the reject pad or the dropped sample is missing: $sounds"
echo "$sounds" | cut -c1-200
slot=$(sed -n "s/.* slots=\([0-9]*\),.*/\1/p" <<<"$sounds")
echo "the first slot holds $slot samples"
python3 -c "import sys; n = int(sys.argv[1]); sys.exit(0 if 2 * 44100 - 10 <= n <= 2 * 96000 + 10 and n > 0 else 1)" \
    "${slot:-0}" || fail "the first one-shot slot does not hold the two-second sample"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "the reject pad and a sound added from the grid tiles, and a dropped WAV the first pad sample in its slot"
' _ "$binary" "$title" "$home" "$scripts" "$file_drag"
