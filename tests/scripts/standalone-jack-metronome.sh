#!/usr/bin/env bash
# The metronome at the top of its volume, heard where the user hears it: the Standalone on a private dummy JACK
# server under a virtual X server, driven through its test control channel, no notes in its state, the click sounds
# and the metronome's volume at its top (2). The header's metronome button ("header.metronome") is pressed on (it is
# painted lit, its state's "lit"), the play button ("header.play") starts the transport (the header tells PLAYING and
# the roll's playhead moves, as the window report gives it), and jack_capture records the Standalone's output for
# 3 s: sox finds the clicks in it, their peak at the -1 dBFS ceiling and not above it. Exits 77 (skipped) when jackd
# cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-jack-metronome.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_capture jack_lsp sox

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-metronome"

standalone_journey 100 <<'JOURNEY'
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }

# No notes, the click sounds at the top of the volume, a window of 1400 x 850 at scale 1 and the JACK device, in the
# settings of a first launch
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" || fail "the notes could not be cleared in $settings"
python3 "$scripts/standalone-state.py" set "$settings" metroVol=2 metroSound=0 editorW=1400 editorH=850 \
    || fail "the metronome could not be set in $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}' \
    || fail "the scale could not be set"

control_launch "$home/metronome.log"
[ "${width}x$height" = "1400x850" ] || fail "the window is not 1400x850 (${width}x$height)"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# The metronome button lights when pressed on
control_wait 5 find id=header.metronome -- state.lit=false >/dev/null || fail "the metronome button is lit before it is pressed"
control_press header.metronome || fail "the metronome button took no press"
control_wait 5 find id=header.metronome -- state.lit=true >/dev/null || fail "the metronome button did not light"
echo "the metronome button is lit"

# The play button starts the transport: the header tells PLAYING and the roll's playhead moves
control_press header.play || fail "the play button took no press"
control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null || fail "the play button did not start the transport"
control_wait 5 report -- "text=~^roll_playhead beat=(?!0\\.000$)" >/dev/null || fail "the roll's playhead did not move"

jack_record 3 "$home/clicks.wav" 24 || fail "jack_capture wrote nothing"

peak=$(sox "$home/clicks.wav" -n stats 2>&1 | sed -n "s/^Pk lev dB *\([-0-9.inf]*\).*/\1/p" | head -n 1)
echo "the metronome's clicks at the top of the volume peak at $peak dBFS"
awk -v p="$peak" "BEGIN { exit !(p != \"\" && p + 0 > -1.5 && p + 0 <= -0.99) }" \
    || fail "the clicks peak at $peak dBFS, not at the -1 dBFS ceiling"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "PASS"
JOURNEY
