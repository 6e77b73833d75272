#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server, its audio device JACK with inputs: a
# sox-made sine glide (220 Hz up to E4, 329.63 Hz, then held) is played into its inputs by a JACK client, and the
# mic button in its header is clicked as a user clicks it. Before the voice sings, jack_capture records silence;
# while it holds E4 the Standalone's output sounds E4 (the tracker's note, auto-tuned, on the built-in
# instrument); after the voice ends the output is silent again (the note was released).
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-jack-voice.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp \
    jack_disconnect sox

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice"

# The sung line: a glide from A3 up to E4 in 0.6 s, E4 held for 2.4 s, then 2 s of silence
sox -n -r 48000 -c 1 -b 16 "$home/glide-up.wav" synth 0.6 sine 220:329.63 vol 0.5 \
    && sox -n -r 48000 -c 1 -b 16 "$home/held.wav" synth 2.4 sine 329.63 vol 0.5 pad 0 2 \
    && sox "$home/glide-up.wav" "$home/held.wav" "$home/sung.wav" \
    || { echo "FAIL: sox could not make the glide"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs \
    || { echo "FAIL: the JACK device could not be written into $settings"; exit 1; }
# The user closed the output pill'"'"'s first-run call-out long ago: the header'"'"'s glyphs are read without its text
python3 - "$(find "$home/.config" -name settings.json | head -n 1)" <<EOF || { echo "FAIL: settings.json"; exit 1; }
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update(pillCalloutDismissed=True)
json.dump(values, open(path, "w"))
EOF

"$binary" >"$home/voice.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || { echo "FAIL: no window on the second launch"; exit 1; }
jack_wait_ports "$title" in || { echo "FAIL: the Standalone opened no JACK output ports"; exit 1; }
[ -n "$inputs" ] || { echo "FAIL: the Standalone opened no JACK input ports"; jack_lsp; exit 1; }
echo "the Standalone listens on $inputs and plays into $ports"

# Only the sung line reaches the inputs
for port in $inputs; do
    for source in $(jack_lsp -c "$port" 2>/dev/null | sed -n "s/^ \{1,\}//p"); do
        jack_disconnect "$source" "$port" 2>/dev/null
    done
done

# Records the output ports for s seconds into file f
record() { jack_record "$1" "$2" || { echo "FAIL: jack_capture wrote nothing"; exit 1; }; }

fail() { echo "FAIL: $*"; exit 1; }
open_voice_settings_from_mic
sleep 1

record 1 "$home/before.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" \
    || { echo "FAIL: the Standalone sounds before the voice sings"; exit 1; }

jack_play voice-line "$home/sung.wav"
sleep 1.2
record 1 "$home/singing.wav"
python3 "$scripts/standalone-jack-audio.py" pitch "$home/singing.wav" 329.63 \
    || { echo "FAIL: while the voice holds E4 the Standalone does not play it"; cat "$home/player.log"; exit 1; }

sleep 2.2
record 1 "$home/after.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/after.wav" \
    || { echo "FAIL: the voice'"'"'s note still sounds after the voice ended"; exit 1; }

jack_play_stop
quit "$w" || { echo "FAIL: Ctrl+Q did not end the Standalone cleanly"; exit 1; }
echo "the mic button turned the sung line into the instrument'"'"'s E4 and its end into silence"
' _ "$binary" "$title" "$home" "$scripts"
