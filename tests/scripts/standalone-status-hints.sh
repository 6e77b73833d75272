#!/usr/bin/env bash
# The status line's tool hints and chord readout in the Standalone, under a virtual X server with openbox, driven with
# xdotool. settings.json rebinds the Cut and Point tools' keys to J and N and sets "rightClickPointsMode" 1 and
# "showChordReadout" on; the state holds a C major triad (60, 64, 67) from beat 0. The line is read from the window
# report (File > Help > Copy Window Report, read with xclip), whose status_line is what the status bar was last asked
# to show.
# 1. Cut (its header icon) with the pointer on the empty canvas: "(J) Cut  |  Drag: Slice ..." (the rebound key).
# 2. Point: "(N) Point ... RClick: Delete pt  |  Hold RClick: Menu".
# 3. Cut again with the hold-to-erase key X held: "Eraser (X held)  |  ...  |  Release X: Back to tool"; released,
#    the Cut hints come back.
# 4. Space plays: the line names the chord sounding at the playhead with the readout's glyph, U+266B "Chord: Cmaj"
#    (without an audio device the playhead stays at beat 0, inside the chord, before any note counts for the keys;
#    once it moves on the likely keys follow). Space again stops: the Cut hints come back.
# Usage: standalone-status-hints.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xclip python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

first_launch
settings_json=$(find "$home" -name settings.json | head -n 1)
[ -n "$settings_json" ] || fail "the first launch wrote no settings.json"
python3 - "$settings_json" <<"EOF" || fail "settings.json could not be changed"
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    data = json.load(f)
data["showChordReadout"] = True
data["rightClickPointsMode"] = 1
data["shortcuts"] = {"toolCut": {"key": "j"}, "toolPoint": {"key": "n"}}
with open(path, "w", encoding="utf-8") as f:
    json.dump(data, f)
EOF
python3 "$scripts/standalone-state.py" put "$settings" 1:60:0:16 2:64:0:16 3:67:0:16 \
    || fail "the notes could not be written into $settings"

start_standalone "$home/status.log"
w=$(window_of)
[ -n "$w" ] || fail "no window titled $title"
xdotool windowactivate --sync "$w" 2>/dev/null
sleep 1.5
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
width=${geometry%x*}
height=${geometry#*x}
echo "the window is $geometry"

# Clicks a tool icon of the roll header (x from the right edge, 85 px down), then rests the pointer on empty canvas
choose_tool() {
    xdotool mousemove --window "$w" $((width - $1)) 85 sleep 0.2 click 1
    sleep 0.4
    xdotool mousemove --window "$w" $((width / 2)) $((height * 2 / 3))
    sleep 0.8
}

# 1. Cut, its key rebound to J
choose_tool 184
line=$(status_line)
echo "Cut: $line"
grep -qxF "(J) Cut  |  Drag: Slice  |  Alt: Free  |  Ctrl: delete after  |  Shift: delete before" <<<"$line" \
    || fail "the status line does not show the Cut hints with the rebound J: $line"

# 2. Point, its key rebound to N, with the right click deleting points
choose_tool 287
line=$(status_line)
echo "Point: $line"
grep -qF "(N) Point  |  DblClick: Add pt" <<<"$line" || fail "the status line does not show the Point hints with N: $line"
grep -qF "RClick: Delete pt  |  Hold RClick: Menu" <<<"$line" \
    || fail "the Point hints do not follow rightClickPointsMode: $line"

# 3. The hold-to-erase key (X) held over the canvas: the eraser hint with the key, back to the tool hints once released
choose_tool 184
xdotool keydown x
# The hint follows the held key on the next tick of the roll: under load that can take a while
eraser_hint_shown() {
    line=$(status_line)
    grep -qF "Eraser (X held)  |  " <<<"$line" && grep -qF "  |  Release X: Back to tool" <<<"$line"
}
held=0
waits 5 eraser_hint_shown || held=1
echo "X held: $line"
xdotool keyup x
[ "$held" -eq 0 ] || fail "the status line does not show the eraser hint while X is held: $line"
sleep 0.5
line=$(status_line)
echo "X released: $line"
grep -qF "(J) Cut  |  Drag: Slice" <<<"$line" || fail "the eraser hint outlasted the release of X: $line"

# 4. Space plays: the chord at the playhead is named with the readout glyph
choose_tool 184
xdotool key space
glyph=$(printf "\xe2\x99\xab")
found=
for _ in 1 2 3 4 5; do
    sleep 1.5
    line=$(status_line)
    echo "playing: $line"
    case "$line" in
        "$glyph Chord: Cmaj" | "$glyph Chord: Cmaj  |  Key: "*) found=1; break ;;
    esac
done
[ -n "$found" ] || fail "the chord readout does not name the C major triad at the playhead: $line"

xdotool mousemove --window "$w" $((width / 2)) $((height * 2 / 3))
xdotool key space
sleep 1
line=$(status_line)
echo "stopped: $line"
grep -qF "(J) Cut  |  Drag: Slice" <<<"$line" || fail "the chord readout outlasted playback: $line"
echo "PASS"
JOURNEY
