#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server: one long note at pitch 72 over the whole
# roll (beats 0 to 32) and a pattern loop that ends at beat 8. Space plays: pictures of the roll taken while it
# plays show the playhead line moving right and never back by a little, and jumping back once it reaches the
# loop's end (so it never stands past the loop's end, a quarter of the way across the notes). Space stops it.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-a2-playhead-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
stop_jackd() {
    jack_dummy_stop
    rm -rf "$home"
}
trap stop_jackd EXIT INT TERM

if ! jack_dummy_start "velmora-a2-playhead" "$home/jackd.log"; then
    echo "SKIP: jackd does not start here"
    cat "$home/jackd.log"
    exit 77
fi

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

space
quit "$w" || { echo "FAIL: Ctrl+Q did not end the Standalone cleanly"; exit 1; }
echo "the playhead moved on between the processor'"'"'s blocks and wrapped at the loop end"
' _ "$binary" "$title" "$home" "$scripts"
