#!/usr/bin/env bash
# The roll's playhead during song playback, in the Standalone on a private dummy JACK server under a virtual X
# server, driven through its test control channel. The playlist holds one clip, beats 0 to 16, of the pattern the roll shows; the pattern is 4 beats long (one
# note, beats 0 to 2) and the clip plays it once, so from beat 4 on the clip is silent. Space plays the timeline at
# 120 bpm: the roll's playhead (the window report's roll_playhead beat, read at each change) for 6 s (12 beats) moves
# through the pattern's 4 beats and never runs past the pattern's end.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-song-playhead-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-song-playhead"

standalone_journey 90 <<'JOURNEY'
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" 1:72:0:2 \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 2:0:16 \
    && python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || fail "the playlist could not be written into $settings"
# The roll's pattern is 4 beats long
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

control_launch "$home/song.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
control_wait 5 find id=editor -- "state.status~IDLE" >/dev/null || fail "the header does not tell IDLE before playing"

control key key=space >/dev/null
control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null || fail "Space did not play"
# "MS:BEAT" each time the report gives a new beat of the roll's playhead, for 6 s
seen=$(python3 - "$control_socket" "$scripts" <<'PY'
import re, sys, time
sys.path.insert(0, sys.argv[2])
import standalone_control as c
with c.Control(sys.argv[1]) as control:
    start, last, samples = time.monotonic(), None, []
    def beat():
        found = re.search(r"^roll_playhead beat=([-0-9.]+)", control.text("report"), re.M)
        return found.group(1) if found else None
    while time.monotonic() - start < 6:
        got = control.wait_until(lambda: (b := beat()) is not None and b != last and b, 6 - (time.monotonic() - start))
        if not got:
            break
        last = got
        samples.append("%d:%s" % ((time.monotonic() - start) * 1000, got))
print(" ".join(samples))
PY
)
echo "the roll while the song plays (ms:beat): $seen"
python3 - $seen <<'PY' || exit 1
import sys
beats = [float(item.split(":")[1]) for item in sys.argv[1:]]
if len(set(beats)) < 3:
    sys.exit("FAIL: the roll's playhead did not run through its pattern: %s" % beats)
if max(beats) > 4.0:
    sys.exit("FAIL: the roll's playhead ran past the pattern's end at beat 4 to beat %.3f" % max(beats))
print("the roll's playhead ran through the pattern to beat %.3f and stood at its end" % max(beats))
PY
control key key=space >/dev/null
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
JOURNEY
