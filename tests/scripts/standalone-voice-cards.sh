#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server, its audio device JACK with inputs, driven
# through its test control channel (the panel read from its picture): the mic
# button opens "Voice / Input Settings" while a sox-made voice (a held E4 sine) plays into the
# inputs. The Audio card's WAVE scope draws it, a click on FREQ shows its spectrum instead, a click on WHEEL turns
# the Pitch card into the wheel with the sung note in its middle, ROLL back into the roll with the pitch's trace;
# WHEEL again; on the TUNE tab the big roll traces the pitch and names the note it heads to ("→ E…"), and three
# wheel notches up over it zoom it in; after Ctrl+Q the settings file keeps FREQ and WHEEL for the next panel (read
# back with python3 json).
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-voice-cards.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_lsp sox

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-cards"

sox -n -r 48000 -c 1 -b 16 "$home/sung.wav" synth 20 sine 329.63 vol 0.5 \
    || { echo "FAIL: sox could not make the voice"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }
source "$scripts/standalone-voice-session.sh"

control_first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs \
    || fail "the JACK device could not be written into $settings"
json=$(find "$home/.config" -name settings.json | head -n 1)
[ -n "$json" ] || fail "the first launch wrote no settings.json"
# The user closed the output pill'"'"'s first-run call-out long ago: the header'"'"'s glyphs are read without its text
python3 - "$json" <<EOF || fail "settings.json"
import json, sys
values = json.load(open(sys.argv[1]))
values.update(pillCalloutDismissed=True)
json.dump(values, open(sys.argv[1], "w"))
EOF

control_launch "$home/cards.log"
jack_wait_ports "$title" in || fail "the Standalone opened no JACK ports"
[ -n "$inputs" ] || fail "the Standalone opened no JACK input ports"
jack_play voice-line "$home/sung.wav"

control_voice_settings_open
window_shown() { settings_window=$(voice_window); [ -n "$settings_window" ]; }
waits 10 window_shown || fail "no window titled Voice / Input Settings"

# At UI scale 1 the panel (480 wide) lays out from 12 in: under the preset bar, the header row and the source line the
# card row at y 92 (title band 17 high), the Audio card from x 12 (220 wide, its view 17, 113, 210 x 85) with WAVE and
# FREQ at its right, the Pitch card from x 336 (its view 341, 113, 122 x 85) with ROLL and WHEEL; every length grows with the UI scale (the window'"'"'s width / 480)
panel_width=$(xdotool getwindowgeometry "$settings_window" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
at() { python3 -c "import sys; print(round(float(sys.argv[1]) * $panel_width / 480))" "$1"; }
view() { xwd -silent -id "$settings_window" | python3 "$scripts/standalone-picture.py" "$@"; }
click() { vpress "$1" 100 || fail "the card row took no press at $1"; }
# From the card'"'"'s body left of the view (the colour each pixel is measured against) over the view
audio_view="$(at 14) $(at 115) $(at 211) $(at 81)"
standing_out() { [ "$(view contrast $1)" -ge "$2" ]; }
lit_at_least() { [ "$(lit_share "$1")" -ge "$2" ]; }
# The share (percent) of the view'"'"'s pixels the signal lights: without a voice the scope draws only its centre
# line and gate marks, the spectrum only its filter curve
lit_share() {
    local x y width height
    read -r x y width height <<<"$1"
    echo $(( 100 - 100 * $(view darkcount "$x" "$y" "$width" "$height") / (width * height) ))
}
echo "the panel is $panel_width wide"

waits 10 lit_at_least "$audio_view" 15 || fail "the WAVE scope draws nothing of the voice ($(lit_share "$audio_view")% lit)"
wave=$(view region $audio_view)
echo "the WAVE scope lights $(lit_share "$audio_view")% of its view"

click 210
redrawn() { freq=$(view region $audio_view); [ "$freq" != "$wave" ]; }
waits 5 redrawn || fail "FREQ left the Audio card as it was"
waits 5 lit_at_least "$audio_view" 6 || fail "the FREQ spectrum draws nothing of the voice ($(lit_share "$audio_view")% lit)"
echo "the FREQ spectrum lights $(lit_share "$audio_view")% of its view"

# The wheel names the sung note in white in its middle (without a pitch it shows a grey "--")
click 444
wheel_middle="$(at 384) $(at 147) $(at 36) $(at 17)"
waits 5 standing_out "$wheel_middle" 200 || fail "the wheel shows no sung note (contrast $(view contrast $wheel_middle))"
echo "the WHEEL names the sung note (contrast $(view contrast $wheel_middle))"

# Back on ROLL the card draws the sung (and tuned) pitch as a trace in the accent green, then WHEEL again
pitch_view="$(at 343) $(at 115) $(at 118) $(at 81)"
roll_traced() { [ -n "$(view accentbox $pitch_view)" ]; }
click 406
waits 5 roll_traced || fail "the ROLL shows no trace of the sung pitch"
echo "the ROLL traces the sung pitch at $(view accentbox $pitch_view) (left right top bottom)"
click 444

# TUNE, the fourth of the seven tabs (their labels found in the picture): its big roll fills the page under the
# knobs (at UI scale 1 from 22, 463 across 436 to 26 above the window'"'"'s bottom), the note the singer heads to named
# in green at its lower right ("→ E4") and its span over the upper right ("12 st  (scroll to zoom)")
read -r panel_height < <(xdotool getwindowgeometry "$settings_window" | sed -n "s/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p")
tabs_y=$(view tabs 7 60 $((panel_height - 40)) $(at 12) $((panel_width - $(at 12))))
[ -n "$tabs_y" ] || fail "the voice settings window shows no strip of seven tabs"
# (the tab in the strip the picture shows, the pointer then off the panel'"'"'s controls at its corner)
tab=$(python3 -c "import sys; print(round((12 + 456 * 7 / 14), 2), round(int(sys.argv[1]) * 480 / $panel_width, 2))" "$tabs_y")
vpress $tab || fail "the TUNE tab took no press"
control hover id=voice.settings x=2 y=2 >/dev/null
read -r panel_height < <(xdotool getwindowgeometry "$settings_window" | sed -n "s/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p")
roll_bottom=$((panel_height - $(at 26)))
heading_label="$(at 384) $((roll_bottom - $(at 16))) $(at 68) $(at 12)"
span_caption="$(at 346) $(at 464) $(at 108) $(at 10)"
heading_named() { [ -n "$(view accentbox $heading_label)" ]; }
waits 5 heading_named || fail "the TUNE roll names no note the singer heads to (no green in $heading_label)"
echo "the TUNE roll names the note the singer heads to at $(view accentbox $heading_label) (left right top bottom)"
# The sung pitch'"'"'s trace across the rows, between the row names at the left and the label at the right
roll_rows="$(at 60) $(at 480) $(at 320) $((roll_bottom - $(at 20) - $(at 480)))"
[ -n "$(view accentbox $roll_rows)" ] || fail "the TUNE roll shows no trace of the sung pitch in $roll_rows"
echo "the TUNE roll traces the sung pitch at $(view accentbox $roll_rows) (left right top bottom)"
# The span'"'"'s caption and the rows under it hold still while the voice holds its note, and change with the wheel
steady_caption() { first=$(view region $span_caption); sleep 0.2; [ "$(view region $span_caption)" = "$first" ]; }
over_roll=$(vlocal 240 "$(python3 -c "print((463 + ($panel_height - $(at 26)) * 480 / $panel_width) / 2)")")
control hover id=voice.settings x="${over_roll% *}" y="${over_roll#* }" >/dev/null
waits 3 steady_caption || fail "the TUNE roll'"'"'s span caption does not hold still under a held note"
control wheel id=voice.settings x="${over_roll% *}" y="${over_roll#* }" steps=3 | grep -q "\"wheeled\": true" \
    || fail "the TUNE roll took no wheel"
zoomed() { [ "$(view region $span_caption)" != "$first" ]; }
waits 5 zoomed || fail "three wheel notches up left the TUNE roll'"'"'s span as it was"
echo "the wheel zoomed the TUNE roll (its span caption and rows drawn anew)"

jack_play_stop
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"

modes=$(python3 -c "import json, sys; v = json.load(open(sys.argv[1])); print(v.get(\"voiceAudioCardMode\"), v.get(\"voicePitchCardMode\"))" "$json")
[ "$modes" = "1 1" ] || fail "the settings keep the card views as \"$modes\", not FREQ and WHEEL (1 1)"
echo "FREQ and WHEEL drew the voice and are kept in the settings for the next panel"
' _ "$binary" "$title" "$home" "$scripts"
