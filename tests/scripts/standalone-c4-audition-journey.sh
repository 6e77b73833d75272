#!/usr/bin/env bash
# The Stamp tool's chord audition in the Standalone on a private dummy JACK server under a virtual X server (openbox),
# driven with xdotool: S picks the Stamp tool; hovering empty grid in the middle of the note area sounds the chord a
# click would place, and moving above the note area ends it; there, holding Shift+Space (the default audition key)
# sounds the chord of the note area's middle row through the built-in instrument (the preview player plays it while
# the song is stopped); releasing the keys silences it again. The Standalone has
# no MIDI output port here (that needs an ALSA sequencer, which a machine without a sound card lacks), so the chord
# is heard on its JACK output; its MIDI is read by python3-mido at the processor's output instead
# (chord-audition-midi.sh). The saved state afterwards holds no note: an audition places nothing.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-c4-audition-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-c4-audition"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

fail() { xdotool keyup space keyup shift 2>/dev/null; echo "FAIL: $*"; exit 1; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"stampAuditionKey\": \"\"}"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
sleep 1

# Where the note area lies: a probe in the middle of the window
probe_x=$((width / 2)); probe_y=$((height / 2))
report=$(probe_at "$probe_x" "$probe_y") || fail "the paint probe wrote no report"
read -r px py rw rh hh _ < <(probe_geometry "$report")
[ -n "${hh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((probe_x - px)); oy=$((probe_y - py))
gx=$((ox + rw / 2)); gy=$((oy + hh + (rh - hh) / 2))
echo "roll at $ox,$oy (${rw}x$rh, header $hh); the pointer rests at $gx,$gy"

# Keys held down without the auto-repeat of the X server
xset r off 2>/dev/null
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" "$gx" "$gy" sleep 0.3 key s sleep 0.5

jack_record 1 "$home/before.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" || fail "the Standalone sounds before the audition"

# Hovering the grid with the Stamp tool sounds the chord a click would place; off the note area it ends
xdotool mousemove --window "$w" $((gx + 3)) "$gy" sleep 0.6
jack_record 1 "$home/hover.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/hover.wav" \
    && fail "hovering the grid with the Stamp tool sounds no chord"
echo "hovering the grid with the Stamp tool sounds the chord under the pointer"
xdotool mousemove --window "$w" "$gx" $((oy + hh / 2)) sleep 0.8
jack_record 1 "$home/off.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/off.wav" \
    || fail "the hover chord still sounds with the pointer off the note area"
echo "off the note area the hover chord ends"

# Above the note area the held audition hears the chord of the middle row of the note area
xdotool keydown shift sleep 0.1 keydown space
sleep 0.4
jack_record 1 "$home/held.wav" || fail "jack_capture wrote nothing"
xdotool keyup space sleep 0.1 keyup shift
python3 "$scripts/standalone-jack-audio.py" silent "$home/held.wav" \
    && fail "holding Shift+Space with the Stamp tool sounds no chord"
echo "Shift+Space held with the Stamp tool sounds the chord under the pointer"

sleep 1.2
jack_record 1 "$home/released.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/released.wav" \
    || fail "the chord still sounds after the keys came up"
echo "releasing the keys silenced it"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ -z "$notes" ] || fail "the audition placed notes: $notes"
echo "the saved state holds no note"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts"
