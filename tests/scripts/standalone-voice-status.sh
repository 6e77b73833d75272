#!/usr/bin/env bash
# The voice panel's status in the Standalone on a private dummy JACK server (1024 frames a cycle at 48 kHz) under a
# virtual X server, its audio device JACK with inputs, driven through its test control channel (the panel's colours
# read from its picture). A right press on the header's mic button opens Voice / Input
# Settings (voice input stays off, so no instrument plays). The source line's input button is written in green (the
# device has an input: "Mic: system   buffer 1024 (21.3 ms)") and the delay readout under the page in red (a leg of
# 21 ms is too long). A full-scale square wave played into the inputs clips: on the INPUT page the red clip advice
# and its FIX button appear; with MONITOR on, the input is heard on the outputs. FIX lowers the gain: the warning
# goes and the monitored output falls by about 6 dB.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-voice-status.sh BINARY TITLE [SHOTS_FOLDER]
set -uo pipefail
binary="$1"
title="$2"
shots="${3:-}"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp \
    jack_disconnect sox

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-voice-status" 1024

# A 2 kHz square wave at full scale: every block reaches the top (high enough for the low cut to leave it flat)
sox -n -r 48000 -c 1 -b 16 "$home/square.wav" synth 1 square 2000 vol 0.9999 \
    || { echo "FAIL: sox could not make the square wave"; exit 1; }

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"; shots="$5"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"
fail() { echo "FAIL: $*"; exit 1; }
shot() { [ -n "$shots" ] && xwd -silent -id "$panel" > "$shots/$1.xwd"; return 0; }

source "$scripts/standalone-voice-session.sh"

control_first_launch
python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs \
    || fail "the JACK device could not be written into $settings"
json _ '"'"'{"pillCalloutDismissed": true}'"'"' || fail "settings.json"
control_launch "$home/status.log"
jack_wait_ports "$title" in || fail "the Standalone opened no JACK output ports"
[ -n "$inputs" ] || { jack_lsp; fail "the Standalone opened no JACK input ports"; }
unplug_inputs

# The mic button'"'"'s right press opens the settings without voice input
control_voice_settings_open right
panel_shown() { panel=$(voice_window); [ -n "$panel" ]; }
waits 10 panel_shown || fail "no window titled Voice / Input Settings"

# The panel'"'"'s places are design lengths times its UI scale, which its width (480 at scale 1) gives
geometry=$(xdotool getwindowgeometry "$panel" | sed -n "s/.*Geometry: //p")
panel_width=${geometry%x*}
panel_height=${geometry#*x}
at() { awk -v v="$1" -v w="$panel_width" "BEGIN { printf \"%d\", v * w / 480 }"; }
# How many pixels of the panel'"'"'s design rectangle X Y W H are within 40 of colour RRGGBB
count() { xwd -silent -id "$panel" | python3 "$scripts/standalone-picture.py" nearcount "$(at "$1")" "$2" \
    "$(at "$3")" "$4" "$5"; }
echo "the settings window is $geometry"

# The source line (under the preset bar and the header row: 64 down, 20 high): the input button at its left, in green,
# once the panel has painted it
input_read() {
    input_green=$(count 12 "$(at 66)" 110 "$(at 16)" 4ade80)
    input_red=$(count 12 "$(at 66)" 110 "$(at 16)" ef4444)
    [ "$input_green" -gt 40 ] && [ "$input_red" -lt 5 ]
}
waits 5 input_read
shot opened
echo "input button: $input_green green and $input_red red pixels"
[ "$input_green" -gt 40 ] && [ "$input_red" -lt 5 ] \
    || fail "the input button does not name the JACK input in green (the device has its inputs open)"

# The delay readout, 16 high at the page'"'"'s foot (20 above the panel'"'"'s bottom), or over the take line (24 more)
# where the page has one, red for a 21 ms leg
delay_top=$((panel_height - $(at 36)))
[ "$(count 22 "$((panel_height - $(at 60)))" 300 "$(at 16)" f87171)" -gt 60 ] && delay_top=$((panel_height - $(at 60)))
delay_red=$(count 22 "$delay_top" 300 "$(at 16)" f87171)
delay_slate=$(count 22 "$delay_top" 300 "$(at 16)" 64748b)
echo "delay readout: $delay_red red and $delay_slate slate pixels"
[ "$delay_red" -gt 60 ] || fail "the delay readout is not red at 1024 frames a cycle"

# INPUT (the second of seven tabs under the meter), then MONITOR at the source line'"'"'s right end; the pointer
# rests on the panel'"'"'s empty foot
vpress 110 250 || fail "the INPUT tab took no press"
vpress 455 74 || fail "MONITOR took no press"
rest=$(vlocal 240 700)
control hover id=voice.settings x="${rest% *}" y="${rest#* }" >/dev/null

# The square wave clips: the advice row at the top of the page, 22 high, with FIX at its right
jack_play clipping "$home/square.wav" --loop
advice() { [ "$(count 22 "$(at 275)" 380 "$(at 22)" f87171)" -gt 60 ]; }
waits 5 advice || { shot no-advice; cat "$home/player.log"; fail "the clipping input shows no clip advice"; }
shot advice
echo "clip advice shown: $(count 22 "$(at 275)" 380 "$(at 22)" f87171) red pixels"

jack_record 1 "$home/before.wav" || fail "jack_capture wrote nothing"
before=$(python3 "$scripts/standalone-jack-audio.py" level "$home/before.wav")

# FIX
vpress 443 286 || fail "FIX took no press"
control hover id=voice.settings x="${rest% *}" y="${rest#* }" >/dev/null
cleared() { ! advice; }
lowered() {
    jack_record 1 "$home/probe.wav" || return 1
    awk -v b="$before" -v a="$(python3 "$scripts/standalone-jack-audio.py" level "$home/probe.wav")" \
        "BEGIN { exit !(b - a > 4.5) }"
}
waits 10 cleared || { shot still-advised; fail "FIX left the clip advice standing"; }
# The monitored level once the lowered gain reaches the outputs
waits 10 lowered || fail "FIX did not lower the monitored level"
jack_record 1 "$home/after.wav" || fail "jack_capture wrote nothing"
after=$(python3 "$scripts/standalone-jack-audio.py" level "$home/after.wav")
echo "the monitored input: $before dBFS before FIX, $after dBFS after"
[ -n "$shots" ] && cp "$home/before.wav" "$home/after.wav" "$shots/"
awk -v b="$before" -v a="$after" "BEGIN { exit !(b > -20 && b - a > 4.5 && b - a < 7.5) }" \
    || fail "FIX did not lower the input gain by about 6 dB"
advice && fail "the clip advice came back after FIX"

jack_play_stop
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "the input line and the red delay readout named the JACK input and its long buffer; FIX lowered the gain 6 dB"
' _ "$binary" "$title" "$home" "$scripts" "$shots"
