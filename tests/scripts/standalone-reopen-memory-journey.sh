#!/usr/bin/env bash
# The memory of a workspace opened again and again, in the Standalone under a virtual X server with openbox, driven
# through its test control channel. The Standalone plays the built-in synth while its SoundFont player holds a big
# font (Debian's TimGM6mb.sf2 with 64 MB of silence after its samples), which it does not sound. Song.vl, a Scrivet
# of the same sounds, is the first of the File menu's recent Scrivets. Five times File > New Workspace (confirmed),
# which empties the player, then File > Open Recent > Song, whose question Return answers, which reads the font
# again: the Standalone's resident memory after the fifth opening is at most 5 % above the first's, so each opening
# freed the font the one before had read.
# Usage: standalone-reopen-memory-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
font=/usr/share/sounds/sf2/TimGM6mb.sf2

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3
[ -f "$font" ] || { echo "missing $font (the timgm6mb-soundfont package)"; exit 1; }

standalone_journey 240 <<'JOURNEY'
font=/usr/share/sounds/sf2/TimGM6mb.sf2
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }

# The font with 64 MB of silent samples after its own (the chunks' sizes grown to match), which the player reads
# into memory with the rest
big="$home/Big.sf2"
python3 - "$font" "$big" <<'EOF' || fail "the big font could not be written"
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
extra = 64 << 20

def chunks(start, end):
    at = start
    while at + 8 <= end:
        name, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        yield at, name, size
        at += 8 + size + (size & 1)

for at, name, size in chunks(12, len(data)):
    if name == b"LIST" and data[at + 8:at + 12] == b"sdta":
        for inner, inner_name, inner_size in chunks(at + 12, at + 8 + size):
            if inner_name == b"smpl":
                end = inner + 8 + inner_size
                data[end:end] = bytes(extra)
                struct.pack_into("<I", data, inner + 4, inner_size + extra)
                struct.pack_into("<I", data, at + 4, size + extra)
                struct.pack_into("<I", data, 4, struct.unpack_from("<I", data, 4)[0] + extra)
                open(sys.argv[2], "wb").write(data)
                sys.exit(0)
sys.exit(1)
EOF

first_launch
state set "$settings" useBuiltInSynth=1 useSoundFontMode=0 bisSfFile="$big" bisSfPreset=0 \
    || fail "the state could not be written"
state scrivet "$settings" "$home/Song.vl" || fail "no Scrivet file was written"
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true,
         \"recentScrivets\": [\"$home/Song.vl\"]}"

resident_kb() { awk "/^VmRSS:/ { print \$2 }" "/proc/$pid/status"; }
font_loaded() { control_wait 60 report -- "text~ loaded=$1 " >/dev/null; }

use_control
control_launch "$home/standalone.log"
font_loaded 1 || fail "the SoundFont player did not read the big font at the start"

first=
for cycle in 1 2 3 4 5; do
    control_press header.file || fail "the File button took no press"
    control_menu "New Workspace" || fail "the File menu has no New Workspace"
    control_press text="New Workspace" || fail "New Workspace asked no question"
    font_loaded 0 || fail "New Workspace left the font in the SoundFont player"

    control_press header.file || fail "the File button took no press"
    control_menu "Open Recent" "Song   ·  $(basename "$home")" || fail "Open Recent does not list Song"
    control_wait 10 find id=dialog.open_scrivet -- showing=true >/dev/null || fail "Open Recent raised no question"
    control type id=dialog.open_scrivet text="
" >/dev/null
    control_wait 10 find id=dialog.open_scrivet -- found=false >/dev/null || fail "Return left the open question up"
    font_loaded 1 || fail "opening Song did not read the font again (cycle $cycle)"

    now=$(resident_kb)
    echo "opening $cycle: $((now / 1024)) MB resident"
    [ -n "$first" ] || first=$now
done

control_quit || fail "the Standalone did not quit cleanly"
python3 -c "import sys; sys.exit(int(sys.argv[2]) > int(sys.argv[1]) * 1.05)" "$first" "$now" \
    || fail "five openings grew the resident memory from $((first / 1024)) MB to $((now / 1024)) MB, over 5 %"
echo "PASS"
JOURNEY
