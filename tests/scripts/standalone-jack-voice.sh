#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server, its audio device JACK with inputs: a
# sox-made sine glide (220 Hz up to E4, 329.63 Hz, then held) is played into its inputs by a JACK client, and the
# mic button in its header is pressed through the Standalone's test control channel. Before the voice sings,
# jack_capture records silence;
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

fail() { echo "FAIL: $*"; exit 1; }
source "$scripts/standalone-voice-session.sh"

control_first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs \
    || fail "the JACK device could not be written into $settings"
# The user closed the output pill'"'"'s first-run call-out long ago
json _ '"'"'{"pillCalloutDismissed": true}'"'"' || fail "settings.json"

control_launch "$home/voice.log"
jack_wait_ports "$title" in || fail "the Standalone opened no JACK output ports"
[ -n "$inputs" ] || { jack_lsp; fail "the Standalone opened no JACK input ports"; }
echo "the Standalone listens on $inputs and plays into $ports"

# Only the sung line reaches the inputs
unplug_inputs

# Records the output ports for s seconds into file f
record() { jack_record "$1" "$2" || fail "jack_capture wrote nothing"; }

# The mic button turns voice input on (its settings window opens with it)
control_voice_settings_open

record 1 "$home/before.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" \
    || fail "the Standalone sounds before the voice sings"

# The line'"'"'s held E4 runs from 0.6 s to 3 s after the player starts it: one second of it from 1.2 s on
jack_play voice-line "$home/sung.wav"
started() { grep -q "^playing " "$home/player.log"; }
waits 5 started || fail "the player did not start: $(cat "$home/player.log")"
sleep 1.2
record 1 "$home/singing.wav"
python3 "$scripts/standalone-jack-audio.py" pitch "$home/singing.wav" 329.63 \
    || { cat "$home/player.log"; fail "while the voice holds E4 the Standalone does not play it"; }

# Once the line (and its two seconds of silence) has gone out
jack_play_played 10 || fail "the player did not play the line through: $(cat "$home/player.log")"
record 1 "$home/after.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/after.wav" \
    || fail "the voice'"'"'s note still sounds after the voice ended"

jack_play_stop
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "the mic button turned the sung line into the instrument'"'"'s E4 and its end into silence"
' _ "$binary" "$title" "$home" "$scripts"
