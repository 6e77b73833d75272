#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server: one long note at pitch 72 over the whole
# roll (beats 0 to 32) and a pattern loop that ends at beat 8. Space plays: pictures of the roll taken while it
# plays show the playhead line moving right and never back by a little, and jumping back once it reaches the
# loop's end (so it never stands past the loop's end, a quarter of the way across the notes). The Sound button's
# light is on while the note sounds through JACK and off before and after. Space stops it.
# A second launch with a playlist (the main pattern's clip at beats 0 to 8, the roll's pattern's clip at 8 to 16,
# the timeline picked): while the timeline plays the first clip the roll's playhead stands, and through the roll's
# pattern's clip it runs from the pattern's start, left of where the first launch wrapped.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-a2-playhead-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-a2-playhead"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

# The note, the loop end and the JACK device go into the settings file of a first launch
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    || { echo "FAIL: the note could not be written into $settings"; exit 1; }
python3 "$scripts/standalone-state.py" set "$settings" loopEndBeat=8 loopEndManual=1 loopEndEffective=8 \
    || { echo "FAIL: the loop could not be written into $settings"; exit 1; }
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || { echo "FAIL: the JACK device could not be written into $settings"; exit 1; }
# The output pill'"'"'s first-run call-out was closed long ago: it does not cover the header'"'"'s glyphs
app_settings=$(find "$home/.config" -name settings.json | head -n 1)
python3 -c "import json, sys; v = json.load(open(sys.argv[1])); v.update(pillCalloutDismissed=True); json.dump(v, open(sys.argv[1], \"w\"))" \
    "$app_settings" || { echo "FAIL: the call-out could not be closed in $app_settings"; exit 1; }

"$binary" >"$home/playhead.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || { echo "FAIL: no window on the second launch"; exit 1; }
jack_wait_ports "$title" || { echo "FAIL: the Standalone opened no JACK output ports"; exit 1; }

# The x of the playhead line of the roll on the note row (empty when none is drawn)
playhead() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" amber "$y" 0 | cut -d" " -f1; }
space() {
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 click 1 sleep 0.3
    xdotool key space
}

geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
width=${geometry%x*}
x=$((width / 2))
y=$((${geometry#*x} * 3 / 5))
sleep 1
[ -z "$(playhead)" ] || echo "a playhead line shows before playing"

# The Sound button is the first of the transport group'"'"'s glyphs right of the header'"'"'s first quarter; its
# speaker lights in the play colour while the output sounds
sound_glyph=$(picture glyphs 20 40 350 "$width" | cut -d " " -f 1)
[ -n "$sound_glyph" ] || { echo "FAIL: no Sound button in the header"; exit 1; }
sound_x=$(( (${sound_glyph%-*} + ${sound_glyph#*-}) / 2 ))
sounding() { [ -n "$(picture accentbox $((sound_x - 12)) 8 24 32)" ]; }
sounding && { echo "FAIL: the Sound button is lit before anything plays"; exit 1; }

space
# At 120 bpm the 8-beat loop takes 4 s: 6 s of pictures see it wrap at least once
seen=""
for _ in $(seq 1 24); do
    sleep 0.25
    seen="$seen $(playhead)"
done
echo "the playhead while playing: $seen"

# Forward steps, and back only by a loop (more than a tenth of the roll), never by a little
python3 - "$width" $seen <<PY || exit 1
import sys
width = int(sys.argv[1])
xs = [int(v) for v in sys.argv[2:]]
if len(xs) < 16:
    sys.exit("FAIL: the playhead line showed in only %d of 24 pictures" % len(xs))
wraps = 0
for a, b in zip(xs, xs[1:]):
    if b < a:
        if a - b < width // 10:
            sys.exit("FAIL: the playhead stepped back from x %d to x %d" % (a, b))
        wraps += 1
if wraps == 0:
    sys.exit("FAIL: the playhead never wrapped at the loop end (x %d to %d)" % (min(xs), max(xs)))
if len(set(xs)) < 6:
    sys.exit("FAIL: the playhead hardly moved: %s" % sorted(set(xs)))
# The loop ends at beat 8 of the 32 the roll shows: the line stays in the left part of the notes
if max(xs) > width * 0.45:
    sys.exit("FAIL: the playhead ran past the loop end to x %d of %d" % (max(xs), width))
print("the playhead moved forward and wrapped %d time(s) at the loop end, x %d to %d" % (wraps, min(xs), max(xs)))
PY

# The loop ends between the last picture before a wrap and one forward step of the pictures beyond it
loop_end_x=$(python3 -c "import sys; xs = [int(v) for v in sys.argv[1:]]; print(max(xs) + max(b - a for a, b in zip(xs, xs[1:]) if b > a))" $seen)
# The long note sounds through JACK all the while: the light is on, and goes off once playback stops
for _ in $(seq 10); do sounding && break; sleep 0.2; done
sounding || { echo "FAIL: the Sound button did not light while the note sounded (at x $sound_x)"; exit 1; }
space
for _ in $(seq 25); do sounding || break; sleep 0.2; done
sounding && { echo "FAIL: the Sound button stayed lit after playback stopped"; exit 1; }
echo "the Sound button lit while the note sounded and went dark after it"
quit "$w" || { echo "FAIL: Ctrl+Q did not end the Standalone cleanly"; exit 1; }
echo "the playhead moved on between the processor'"'"'s blocks and wrapped at the loop end"

# The playlist: the roll shows pattern 2, placed after a clip of the main pattern
rm -f "$settings"
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    && python3 "$scripts/standalone-arrangement.py" seed "$settings" 1:72:0:16 \
    && python3 "$scripts/standalone-arrangement.py" clips "$settings" 1:0:8 2:8:8 \
    && python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || { echo "FAIL: the playlist could not be written into $settings"; exit 1; }
"$binary" >"$home/timeline.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || { echo "FAIL: no window on the playlist launch"; exit 1; }
jack_wait_ports "$title" || { echo "FAIL: the Standalone opened no JACK output ports"; exit 1; }
sleep 1
space
# 120 bpm: the first clip plays for 4 s, then the clip of the pattern the roll shows for the next 4 s. A picture
# every 0.2 s (or slower, as the pictures take time) for 9 s; "-" where no line shows
seen=""
start=$(date +%s%N)
while [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 9000 ]; do
    at=$(( ($(date +%s%N) - start) / 1000000 ))
    seen="$seen $at:$(playhead)"
    [ "${seen: -1}" = ":" ] && seen="$seen-"
    sleep 0.2
done
echo "the roll while the timeline plays (ms:x): $seen"
python3 - "$loop_end_x" $seen <<PY || exit 1
import sys
loop_end = int(sys.argv[1])
samples = [(int(t), None if x == "-" else int(x)) for t, x in (item.split(":") for item in sys.argv[2:])]
# The first 3 s: the main pattern'"'"'s clip plays, the roll'"'"'s pattern is silent and its playhead stands
early = {x for t, x in samples if t < 3000 and x is not None}
if len(early) > 1:
    sys.exit("FAIL: the roll'"'"'s playhead ran while another pattern'"'"'s clip played: %s" % sorted(early))
xs = [x for t, x in samples if t >= 3000 and x is not None]
if len(set(xs)) < 5:
    sys.exit("FAIL: the roll'"'"'s playhead did not run through its pattern'"'"'s clip: %s" % xs)
if any(b < a for a, b in zip(xs, xs[1:])):
    sys.exit("FAIL: the roll'"'"'s playhead stepped back: %s" % xs)
# Beats 0 to 8 of the pattern, not 8 to 16 of the timeline: left of the first launch'"'"'s wrap at beat 8
if max(xs) > loop_end + 10:
    sys.exit("FAIL: the roll showed the timeline beat (x %d past the pattern'"'"'s beat 8 at x %d)"
             % (max(xs), loop_end))
print("the roll followed the timeline through its pattern'"'"'s clip, x %d to %d" % (min(xs), max(xs)))
PY
space
quit "$w" || { echo "FAIL: Ctrl+Q did not end the playlist launch cleanly"; exit 1; }
echo "Play followed the timeline through the current pattern'"'"'s clip"
' _ "$binary" "$title" "$home" "$scripts"
