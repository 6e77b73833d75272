#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server, driven through its test control channel:
# one long note at pitch 72 over the whole roll (beats 0 to 32) and a pattern loop that ends at beat 8. Space plays:
# the roll's playhead (the window report's roll_playhead beat, read at each change) moves forward and never back by a
# little, and jumps back once it reaches the loop's end (so it never stands past beat 8). The Sound button's speaker is
# painted lit (its state's "lit") while the note sounds through JACK and not before or after. Space stops it.
# A second launch with a playlist (the main pattern's clip at beats 0 to 8, the roll's pattern's clip at 8 to 16,
# the timeline picked): while the timeline plays the first clip the roll's playhead stands, and through the roll's
# pattern's clip it runs from the pattern's start, never past the pattern's beat 8.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-a2-playhead-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-a2-playhead"

standalone_journey 110 <<'JOURNEY'
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

# A press on the roll's canvas gives it the keys, then Space, until the header tells $1 (PLAYING or IDLE)
space() {
    control_press_in_window roll $((width / 2)) $((height * 3 / 5)) || fail "the roll took no press"
    control key key=space >/dev/null
    control_wait 5 find id=editor -- "state.status~$1" >/dev/null \
        || fail "Space did not make the header tell $1: $(control_field state.status find id=editor)"
}
# "MS:BEAT" of the roll's playhead each time the report gives a new beat, for $1 ms from now
playhead_beats() {
    python3 - "$control_socket" "$scripts" "$1" <<'PY'
import re, sys, time
sys.path.insert(0, sys.argv[2])
import standalone_control as c
span = float(sys.argv[3]) / 1000
with c.Control(sys.argv[1]) as control:
    start = time.monotonic()
    last = None
    samples = []
    def beat():
        found = re.search(r"^roll_playhead beat=([-0-9.]+)", control.text("report"), re.M)
        return found.group(1) if found else None
    while time.monotonic() - start < span:
        # (each answer is waited on; a beat that stands is kept once)
        got = control.wait_until(lambda: (b := beat()) is not None and b != last and b, span - (time.monotonic() - start))
        if not got:
            break
        last = got
        samples.append("%d:%s" % ((time.monotonic() - start) * 1000, got))
print(" ".join(samples))
PY
}
lit() { control_field state.lit find id=header.sound; }

# The note, the loop end and the JACK device go into the settings file of a first launch; the output pill's
# first-run call-out was closed long ago
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-state.py" set "$settings" loopEndBeat=8 loopEndManual=1 loopEndEffective=8 \
    || fail "the loop could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
json _ '{"pillCalloutDismissed": true}'

control_launch "$home/playhead.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
control_wait 5 find id=editor -- "state.status~IDLE" >/dev/null || fail "the header does not tell IDLE before playing"
control_wait 5 find id=header.sound -- state.lit=false >/dev/null || fail "the Sound button is lit before anything plays ($(lit))"

space PLAYING
# At 120 bpm the 8-beat loop takes 4 s: 6 s of beats see it wrap at least once
seen=$(playhead_beats 6000)
echo "the playhead while playing (ms:beat): $seen"
python3 - $seen <<'PY' || exit 1
import sys
beats = [float(item.split(":")[1]) for item in sys.argv[1:]]
if len(beats) < 16:
    sys.exit("FAIL: the playhead moved only %d times in 6 s" % len(beats))
wraps = 0
for a, b in zip(beats, beats[1:]):
    if b < a:
        # back only by a loop (most of its 8 beats), never by a little
        if a - b < 2:
            sys.exit("FAIL: the playhead stepped back from beat %.3f to %.3f" % (a, b))
        wraps += 1
if wraps == 0:
    sys.exit("FAIL: the playhead never wrapped at the loop end (beats %.3f to %.3f)" % (min(beats), max(beats)))
if len(set(beats)) < 6:
    sys.exit("FAIL: the playhead hardly moved: %s" % sorted(set(beats)))
if max(beats) > 8.0:
    sys.exit("FAIL: the playhead ran past the loop end to beat %.3f" % max(beats))
print("the playhead moved forward and wrapped %d time(s) at the loop end, beats %.3f to %.3f" % (wraps, min(beats), max(beats)))
PY

# The long note sounds through JACK all the while: the light is on, and goes off once playback stops
control_wait 2 find id=header.sound -- state.lit=true >/dev/null \
    || fail "the Sound button did not light while the note sounded ($(lit))"
space IDLE
control_wait 5 find id=header.sound -- state.lit=false >/dev/null || fail "the Sound button stayed lit after playback stopped"
echo "the Sound button lit while the note sounded and went dark after it"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "the playhead moved on between the processor's blocks and wrapped at the loop end"

# The playlist: the roll shows pattern 2, placed after a clip of the main pattern
rm -f "$settings"
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" 1:72:0:16 \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 1:0:8 2:8:8 \
    && python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || fail "the playlist could not be written into $settings"
control_launch "$home/timeline.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
control_wait 5 find id=editor -- "state.status~IDLE" >/dev/null || fail "the header does not tell IDLE before playing"
space PLAYING
# 120 bpm: the first clip plays for 4 s, then the clip of the pattern the roll shows for the next 4 s
seen=$(playhead_beats 9000)
echo "the roll while the timeline plays (ms:beat): $seen"
python3 - $seen <<'PY' || exit 1
import sys
samples = [(int(t), float(b)) for t, b in (item.split(":") for item in sys.argv[1:])]
# The first 3 s: the main pattern's clip plays, the roll's pattern is silent and its playhead stands
early = {b for t, b in samples if t < 3000}
if len(early) > 1:
    sys.exit("FAIL: the roll's playhead ran while another pattern's clip played: %s" % sorted(early))
beats = [b for t, b in samples if t >= 3000]
if len(set(beats)) < 5:
    sys.exit("FAIL: the roll's playhead did not run through its pattern's clip: %s" % beats)
if any(b < a for a, b in zip(beats, beats[1:])):
    sys.exit("FAIL: the roll's playhead stepped back: %s" % beats)
# Beats 0 to 8 of the pattern, not 8 to 16 of the timeline
if max(beats) > 8.0:
    sys.exit("FAIL: the roll showed the timeline beat (%.3f, past the pattern's beat 8)" % max(beats))
print("the roll followed the timeline through its pattern's clip, beats %.3f to %.3f" % (min(beats), max(beats)))
PY
space IDLE
control_quit || fail "Ctrl+Q did not end the playlist launch cleanly"
echo "Play followed the timeline through the current pattern's clip"
echo "PASS"
JOURNEY
