#!/usr/bin/env bash
# The roll's playhead during song playback, in the Standalone on a private dummy JACK server under a virtual X
# server. The playlist holds one clip, beats 0 to 16, of the pattern the roll shows; the pattern is 4 beats long (one
# note, beats 0 to 2) and the clip plays it once, so from beat 4 on the clip is silent. The roll shows beats 0 to 32
# of row 72 (where the paint probe puts the note area). Space plays the timeline at 120 bpm: pictures of the roll taken
# for 6 s (12 beats) show the playhead line move through the pattern's 4 beats and never run past the pattern's end.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-song-playhead-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-song-playhead"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" 1:72:0:2 \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 2:0:16 \
    && python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || fail "the playlist could not be written into $settings"
# The roll'"'"'s pattern is 4 beats long
python3 - "$scripts/standalone-state.py" "$settings" <<PY || fail "the pattern length could not be written"
import importlib.util, struct, sys, xml.etree.ElementTree as ET
spec = importlib.util.spec_from_file_location("standalone_state", sys.argv[1])
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)
settings = ET.parse(sys.argv[2])
value = state.state_value(settings)
root = ET.fromstring(state.read_xml(value).rstrip("\0").encode("utf-8"))
pattern = next(p for p in root.iter("Pattern") if p.get("id") == "2")
pattern.set("len", "4")
text = ET.tostring(root, encoding="unicode").encode("utf-8") + b"\0"
value.set("val", state.encode_memory_block(b"VC2!" + struct.pack("<I", len(text)) + text))
settings.write(sys.argv[2], encoding="UTF-8", xml_declaration=True)
PY

"$binary" >"$home/song.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
xdotool windowsize --sync "$w" 1400 850
sleep 1
probe_roll_at 700 400 || fail "no roll geometry"
y=$((oy + gy + gh * 3 / 5))
# The x of beat $1 of the 32 the roll shows
beat_x() { python3 -c "import sys; print(int(round($ox + $gx + $gw * float(sys.argv[1]) / 32)))" "$1"; }
pattern_end=$(beat_x 4)
playhead() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" amber "$y" 0 | cut -d" " -f1; }

xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" $((ox + gx + gw * 3 / 4)) "$y" sleep 0.3 key space
seen=""
start=$(date +%s%N)
while [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 6000 ]; do
    at=$(( ($(date +%s%N) - start) / 1000000 ))
    x=$(playhead)
    seen="$seen $at:${x:--}"
    sleep 0.2
done
echo "the roll while the song plays (ms:x), the pattern ending at x $pattern_end: $seen"
python3 - "$pattern_end" $seen <<PY || exit 1
import sys
end = int(sys.argv[1])
samples = [(int(t), None if x == "-" else int(x)) for t, x in (item.split(":") for item in sys.argv[2:])]
xs = [x for t, x in samples if x is not None]
if len(set(xs)) < 3:
    sys.exit("FAIL: the roll'"'"'s playhead did not run through its pattern: %s" % xs)
# Never more than a step of the pictures (0.2 s, under half a beat) past the end
if max(xs) > end + 12:
    sys.exit("FAIL: the roll'"'"'s playhead ran past the pattern'"'"'s end at x %d to x %d" % (end, max(xs)))
print("the roll'"'"'s playhead ran through the pattern to x %d and stood at its end" % max(xs))
PY
xdotool key space
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts"
