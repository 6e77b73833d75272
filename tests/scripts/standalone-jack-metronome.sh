#!/usr/bin/env bash
# The metronome at the top of its volume, heard where the user hears it: the Standalone on a private dummy JACK
# server under a virtual X server, no notes in its state, the click sounds and the metronome's volume at its top
# (2). The metronome button, found among the header's glyphs, is clicked on (it lights), the play button starts the
# transport, and jack_capture records the Standalone's output for 3 s: sox finds the clicks in it, their peak at the
# -1 dBFS ceiling and not above it. Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-jack-metronome.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp sox

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-metronome"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }
picture() { xwd -silent -id "$w" | python3 "$scripts/standalone-picture.py" "$@"; }

# No notes, the click sounds at the top of the volume, a window of 1400 x 850 at scale 1 and the JACK device, in the
# settings of a first launch
first_launch
python3 "$scripts/standalone-state.py" put "$settings" || fail "the notes could not be cleared in $settings"
python3 "$scripts/standalone-state.py" set "$settings" metroVol=2 metroSound=0 editorW=1400 editorH=850 \
    || fail "the metronome could not be set in $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
python3 - "$(find "$home/.config" -name settings.json | head -n 1)" <<EOF || fail "the scale could not be set"
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update(uiScale=100, uiScaleChosen=True, viewTipDismissed=True, pillCalloutDismissed=True)
json.dump(values, open(path, "w"))
EOF

"$binary" >"$home/metronome.log" 2>&1 &
pid=$!
w=$(window_of)
[ -n "$w" ] || fail "no window on the second launch"
[ "$(xdotool getwindowgeometry "$w" | sed -n "s/.*Geometry: //p")" = "1400x850" ] || fail "the window is not 1400x850"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# The transport group'"'"'s buttons are the first glyphs right of x 430 (where the title and the header scope with
# its label dot leave them): the play button is the second, the metronome the fifth
sleep 1
glyphs=$(picture glyphs 20 40 430 1400)
glyph_x() { local g; g=$(tr " " "\n" <<<"$glyphs" | sed -n "$1p"); [ -n "$g" ] && echo $(( (${g%-*} + ${g#*-}) / 2 )); }
play_x=$(glyph_x 2) metronome_x=$(glyph_x 5)
[ -n "$play_x" ] && [ -n "$metronome_x" ] || fail "no transport buttons in the header (glyphs: $glyphs)"
echo "the play button is at x $play_x, the metronome at x $metronome_x (header glyphs: $glyphs)"

# The metronome button lights when clicked on; the click goes again when a loaded X server lost it
lit() { [ -n "$(picture green 23 $((metronome_x - 18)) $((metronome_x + 18)))" ]; }
for _ in 1 2 3; do
    xdotool mousemove --window "$w" "$metronome_x" 23 sleep 0.2 click 1 mousemove --window "$w" 1000 300
    for _ in $(seq 25); do lit && break; sleep 0.2; done
    lit && break
done
lit || fail "the metronome button did not light"

# The play button starts the transport: the roll'"'"'s playhead line moves
playhead() { picture amber 510 0 | cut -d " " -f 1; }
start=$(playhead)
moved() { now=$(playhead); [ -n "$now" ] && [ "$now" != "$start" ]; }
for _ in 1 2 3; do
    xdotool mousemove --window "$w" "$play_x" 23 sleep 0.2 click 1 mousemove --window "$w" 1000 300
    for _ in $(seq 25); do moved && break; sleep 0.2; done
    moved && break
done
moved || fail "the play button did not start the transport"

jack_record 3 "$home/clicks.wav" 24 || fail "jack_capture wrote nothing"

peak=$(sox "$home/clicks.wav" -n stats 2>&1 | sed -n "s/^Pk lev dB *\([-0-9.inf]*\).*/\1/p" | head -n 1)
echo "the metronome'"'"'s clicks at the top of the volume peak at $peak dBFS"
awk -v p="$peak" "BEGIN { exit !(p != \"\" && p + 0 > -1.5 && p + 0 <= -0.99) }" \
    || fail "the clicks peak at $peak dBFS, not at the -1 dBFS ceiling"
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
' _ "$binary" "$title" "$home" "$scripts"
