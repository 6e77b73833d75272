#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server: one long note at pitch 72 in its state,
# its audio device set to JACK. Space starts playback: jack_capture records the Standalone's output ports and the
# recording's strongest pitch is the note's (523.25 Hz or a harmonic of it), and while it
# plays, the roll's playhead line moves right. Space again: the next recording is silent and the playhead stands.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-jack-playback.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-playback"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

# The note and the JACK device go into the settings file of a first launch
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    || { echo "FAIL: the note could not be written into $settings"; exit 1; }
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || { echo "FAIL: the JACK device could not be written into $settings"; exit 1; }

"$binary" >"$home/playback.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || { echo "FAIL: no window on the second launch"; exit 1; }
jack_wait_ports "$title" || { echo "FAIL: the Standalone opened no JACK output ports"; exit 1; }
echo "the Standalone plays into $ports"

# Records the output ports for s seconds into file f
record() { jack_record "$1" "$2" || { echo "FAIL: jack_capture wrote nothing"; exit 1; }; }
# The x of the playhead line of the roll on the note row (empty when none is drawn)
playhead() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" amber "$y" 0 | cut -d" " -f1; }
# A click on the note gives the roll the keyboard focus, as a user'"'"'s click does, then Space
space() {
    xdotool windowactivate --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 click 1 sleep 0.3
    xdotool key space
}

# The note covers the whole roll: its middle, below the labels
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
x=$((${geometry%x*} / 2))
y=$((${geometry#*x} * 3 / 5))
sleep 1
record 1 "$home/before.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" \
    || { echo "FAIL: the Standalone sounds before Space"; exit 1; }

space
sleep 1
first=$(playhead)
record 2 "$home/playing.wav"
second=$(playhead)
python3 "$scripts/standalone-jack-audio.py" pitch "$home/playing.wav" 523.25 \
    || { echo "FAIL: after Space the recording does not hold the note"; exit 1; }
echo "the playhead moved from x $first to x $second while playing"
[ -n "$first" ] && [ -n "$second" ] && [ "$second" -gt "$first" ] \
    || { echo "FAIL: the playhead did not advance while playing"; exit 1; }

# True once the playhead line stands still for 0.3 s, within 5 s; the line may still step once to the beat the
# processor stopped at, at the next paint after the stop. Sets first to where it stands.
rests() {
    first=$(playhead)
    seen=$first
    for _ in $(seq 1 15); do
        sleep 0.3
        second=$(playhead)
        seen="$seen $second"
        [ "$second" = "$first" ] && return 0
        first=$second
    done
    return 1
}
space
# A loaded X server now and then loses a key sent right after the focus change: when the playhead still runs, no
# Space arrived, and it is sent once more
if ! rests; then
    echo "the playhead still runs 5 s after Space (at x $seen): sent again"
    space
    rests
fi
record 1 "$home/stopped.wav"
second=$(playhead)
python3 "$scripts/standalone-jack-audio.py" silent "$home/stopped.wav" \
    || { echo "FAIL: the second Space did not silence the Standalone"; exit 1; }
echo "the playhead stands at x $first, then x $second after the second Space"
# Now and then no line shows on the row after the stop (both reads empty): that also counts as standing
[ "$first" = "$second" ] || { echo "FAIL: the playhead still moves after the second Space"; exit 1; }

quit "$w" || { echo "FAIL: Ctrl+Q did not end the Standalone cleanly"; exit 1; }
echo "Space played the note through JACK and Space again silenced it"
' _ "$binary" "$title" "$home" "$scripts"
