#!/usr/bin/env bash
# Scrubbing sounds the notes under the pointer with their bends: the Standalone on a private dummy JACK server under
# a virtual X server (openbox without its Alt+right drag), one long note at pitch 72 whose pitch curve rises by 4
# semitones from its start to its end, its audio device set to JACK. An Alt+right drag at the middle of the roll
# sounds the note where its curve stands there, 2 semitones up (D5, 587.33 Hz), not at its written pitch (C5): the
# scrub sends the note's bend on a channel of its own before its note-on. The release silences it.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-b2-keyboard-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"

# The system openbox configuration without its Alt+right bindings (the drag resizes the window)
sed '/<mousebind button="A-Right"/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$home/openbox-rc.xml" \
    || { echo "FAIL: no openbox configuration to start from"; exit 1; }

jack_journey_start "velmora-b2-keyboard"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"
openbox_config="$home/openbox-rc.xml"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

# The bent note and the JACK device go into the settings file of a first launch
first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    && python3 "$scripts/standalone-state.py" bend "$settings" 1 0:0 1:4 \
    || { echo "FAIL: the bent note could not be written into $settings"; exit 1; }
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || { echo "FAIL: the JACK device could not be written into $settings"; exit 1; }

"$binary" >"$home/b2-keyboard.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || { echo "FAIL: no window on the second launch"; exit 1; }
jack_wait_ports "$title" || { echo "FAIL: the Standalone opened no JACK output ports"; exit 1; }

# The note covers the whole roll: the drag stays around its middle, below the labels
geometry=$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")
x=$((${geometry%x*} / 2))
y=$((${geometry#*x} * 3 / 5))
sleep 1

xdotool windowactivate --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" "$x" "$y" sleep 0.3 keydown alt sleep 0.3 mousedown 3 sleep 0.2
for step in 1 2 3; do xdotool mousemove --window "$w" $((x + step * 4)) "$y" sleep 0.05; done
sleep 0.3
jack_record_steady 1 "$home/held.wav" || { echo "FAIL: jack_capture wrote nothing"; exit 1; }
xdotool mouseup 3 sleep 0.2 keyup alt
python3 "$scripts/standalone-jack-audio.py" pitch "$home/held.wav" 587.33 \
    || { echo "FAIL: the scrub does not sound the note with its bend at the pointer (D5)"; exit 1; }
sleep 0.8
jack_record 1 "$home/released.wav" || { echo "FAIL: jack_capture wrote nothing"; exit 1; }
python3 "$scripts/standalone-jack-audio.py" silent "$home/released.wav" \
    || { echo "FAIL: the scrub still sounds after the release"; exit 1; }

quit "$w" || { echo "FAIL: Ctrl+Q did not end the Standalone cleanly"; exit 1; }
echo "the scrub sounded the bent note at its bend under the pointer and the release silenced it"
' _ "$binary" "$title" "$home" "$scripts"
