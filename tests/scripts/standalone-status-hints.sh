#!/usr/bin/env bash
# The status line's tool hints and chord readout in the Standalone, under a virtual X server with openbox, driven
# through its test control channel. settings.json rebinds the Cut and Point tools' keys to J and N and sets "rightClickPointsMode" 1 and
# "showChordReadout" on; the state holds a C major triad (60, 64, 67) from beat 0. The line is read from the window
# report, whose status_line is what the status bar was last asked to show; the roll header's tool buttons are where
# its roll_tool_button lines put them (Point the second, Cut the fourth). The hold-to-erase key is held down through
# the X keyboard (xdotool keydown and keyup): the roll asks the system whether the key is still down, which a key
# press of the channel does not leave so.
# 1. Cut (its header icon) with the pointer resting on the empty canvas: "(J) Cut  |  Drag: Slice ..." (the rebound key).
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
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3

standalone_journey 120 <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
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

control_launch "$home/status.log"
echo "the window is ${width}x$height"

# Waits up to 5 s for the status line to be the text $1 (with "~" first: to hold it), leaving it in line
line=
status_is() {
    local pattern answer
    pattern=$(python3 -c "import re, sys; t = sys.argv[1]; print('.*' + re.escape(t[1:]) if t.startswith('~') else re.escape(t) + '$')" "$1")
    answer=$(control_wait 5 report -- "text=~^status_line $pattern")
    local status=$?
    line=$(python3 -c "import json, sys; print(json.load(sys.stdin).get('text', ''))" <<<"$answer" | sed -n "s/^status_line //p")
    return $status
}
# Presses the roll header's tool button $1, then rests the pointer on the empty canvas
choose_tool() {
    local x y
    read -r x y <<<"$(report_middle "roll_tool_button $1")"
    [ -n "${y:-}" ] || fail "the report places no tool button $1"
    control_press_in_window roll "$x" "$y" || fail "tool button $1 took no press"
    read -r x y <<<"$(control find id=roll | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']
print(($width / 2 - x) * sw / w, ($height * 2 / 3 - y) * sh / h)")"
    control hover id=roll x="$x" y="$y" >/dev/null
}

# 1. Cut, its key rebound to J
choose_tool 3
status_is "(J) Cut  |  Drag: Slice  |  Alt: Free  |  Ctrl: delete after  |  Shift: delete before" \
    || fail "the status line does not show the Cut hints with the rebound J: $line"
echo "Cut: $line"

# 2. Point, its key rebound to N, with the right click deleting points
choose_tool 1
status_is "~(N) Point  |  DblClick: Add pt" || fail "the status line does not show the Point hints with N: $line"
echo "Point: $line"
grep -qF "RClick: Delete pt  |  Hold RClick: Menu" <<<"$line" \
    || fail "the Point hints do not follow rightClickPointsMode: $line"

# 3. The hold-to-erase key (X) held over the canvas: the eraser hint with the key, back to the tool hints once released
choose_tool 3
status_is "~(J) Cut  |  Drag: Slice" || fail "the Cut hints did not come back: $line"
xdotool keydown x
# The hint follows the held key on the next tick of the roll: under load that can take a while
held=0
status_is "~Eraser (X held)  |  " && [[ "$line" == *"  |  Release X: Back to tool" ]] || held=1
echo "X held: $line"
xdotool keyup x
[ "$held" -eq 0 ] || fail "the status line does not show the eraser hint while X is held: $line"
status_is "~(J) Cut  |  Drag: Slice" || fail "the eraser hint outlasted the release of X: $line"
echo "X released: $line"

# 4. Space plays: the chord at the playhead is named with the readout glyph
choose_tool 3
control key key=space >/dev/null
glyph=$(printf "\xe2\x99\xab")
status_is "~$glyph Chord: Cmaj" || fail "the chord readout does not name the C major triad at the playhead: $line"
case "$line" in
    "$glyph Chord: Cmaj" | "$glyph Chord: Cmaj  |  Key: "*) ;;
    *) fail "the chord readout does not name the C major triad at the playhead: $line" ;;
esac
echo "playing: $line"
control key key=space >/dev/null
status_is "~(J) Cut  |  Drag: Slice" || fail "the chord readout outlasted playback: $line"
echo "stopped: $line"
control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
JOURNEY
