#!/usr/bin/env bash
# The kit panel's pad menus in the Standalone under a virtual X server with openbox, driven through its test control
# channel (each menu item pressed by its text), on a private dummy JACK server (the kit hears notes only while audio
# runs), in one launch on a state that plays the built-in kit with sox-made sounds on pads 1, 2 and 4 and one roll
# note (pitch 50 at beat 0.5):
# - pad 1's right-click menu -> "Rename…" -> "Boom" and Return in the panel's text dialog;
# - its menu -> "Colour" -> "Green" (the ninth colour);
# - pad 3's menu -> "Note…" -> "Learn: play a key", then the header's play button: the roll's note is learned;
# - pad 2's menu -> "Clear sound" -> Return on the "Clear sound" card: the sound goes, the name stays;
# - pad 4's menu -> "Reset pad" -> Return on the "Reset pad" card: the pad is the default "Clap" on note 39 again;
# - "OUTPUTS ▾" -> "Each pad to its own output": pad n on output n, pads 15 and 16 both on output 15.
# The state saved on quitting holds every change.
# Exits 77 (skipped) when jackd cannot start here.
# Usage: standalone-kit-pad-menus-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox jackd jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-kit-pad-menus"

standalone_journey 220 <<'JOURNEY'
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
sox -n -r 48000 -c 1 "$home/kick.wav" synth 0.5 sine 110 vol 0.5 || fail "sox made no kick"
sox -R -n -r 48000 -c 1 "$home/snare.wav" synth 0.3 whitenoise fade 0 0.3 0.25 || fail "sox made no snare"
sox -R -n -r 48000 -c 1 "$home/hat.wav" synth 0.1 pinknoise fade 0 0.1 0.09 || fail "sox made no hat"
python3 "$scripts/standalone-state.py" put "$settings" "1:50:0.5:1" || fail "the note could not be written"
python3 "$scripts/standalone-state.py" kit "$settings" "0:name=Kick:note=36:file=$home/kick.wav" \
    "1:name=Snare:note=38:file=$home/snare.wav" "2:name=Learner:note=40" \
    "3:name=Temp:note=70:colour=ff112233:file=$home/hat.wav" || fail "the kit could not be written"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"

control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
source "$scripts/standalone-kit-panel.sh"
control_show_kit kit
# The middle of pad n's cell (1-based; cells of 85.5 x 70 from 12, 80, every 91.5 across and 76 down)
pad_x() { python3 -c "print(12 + 91.5 * (($1 - 1) % 4) + 42.75)"; }
pad_y() { python3 -c "print(80 + 76 * (($1 - 1) // 4) + 35)"; }
pad_menu() { kit_press "$(pad_x "$1")" "$(pad_y "$1")" button=right || fail "pad $1 took no right press"; }

# 1. Pad 1: Rename… in the panel's text dialog
pad_menu 1
kit_menu "Rename" || fail "pad 1's menu offers no Rename…"
control_wait 5 find id=dialog.field -- showing=true >/dev/null || fail "Rename… opened no text dialog"
control type id=dialog.field text= >/dev/null
control key key=ctrl+a >/dev/null
control type text="Boom
" >/dev/null
kit_pad_is 0 name Boom || fail "the dialog did not rename pad 1 (it is $(kit_pad 0 name))"

# 2. Pad 1: Colour, then Green
pad_menu 1
kit_menu "Colour" opens || fail "pad 1's menu offers no Colour"
kit_menu "Green" || fail "the colour menu offers no Green"
kit_pad_is 0 colour ff5fd38a || fail "Green did not colour pad 1 (it is $(kit_pad 0 colour))"

# 3. Pad 3 (no sound): Note…, then "Learn: play a key"; the roll's note played learns it
pad_menu 3
kit_menu "Note" opens || fail "pad 3's menu offers no Note…"
kit_menu "Learn: play a key" || fail "the note menu offers no Learn: play a key"
control_press header.play || fail "the header's play button took no press"
learned() { [ "$(kit_pad 2 note)" = 50 ]; }
waits 10 learned
control_press header.play || fail "the header's play button took no second press"
learned || fail "pad 3 learned no note 50 from the roll (it is $(kit_pad 2 note))"

# 4. Pad 2: Clear sound, confirmed with Return on its card
pad_menu 2
kit_menu "Clear sound" || fail "pad 2's menu offers no Clear sound"
control_wait 5 report -- "text~kit_dialog Clear sound" >/dev/null || fail "Clear sound opened no card"
control key key=Return >/dev/null
kit_pad_is 1 file "" || fail "Return on the card left pad 2 with $(kit_pad 1 file)"

# 5. Pad 4: Reset pad, confirmed with Return on its card
pad_menu 4
kit_menu "Reset pad" || fail "pad 4's menu offers no Reset pad"
control_wait 5 report -- "text~kit_dialog Reset pad" >/dev/null || fail "Reset pad opened no card"
control key key=Return >/dev/null
kit_pad_is 3 name Clap || fail "Return on the card did not reset pad 4 (it is $(kit_pad 3 name))"

# 6. OUTPUTS ▾ (242, 426, 130 x 22): Each pad to its own output
kit_press 307 437 || fail "OUTPUTS took no press"
kit_menu "Each pad to its own output" || fail "OUTPUTS offers no Each pad to its own output"
kit_pad_is 15 output 15 || fail "pad 16 is on output $(kit_pad 15 output), not 15"
control_quit || fail "the Standalone did not quit cleanly"

pad() { python3 "$scripts/standalone-state.py" kitpad "$settings" "$@" | tr "\n" " " | sed "s/ $//"; }
echo "pad 1: $(pad 0 name colour output)"
echo "pad 2: $(pad 1 name file output)"
echo "pad 3: $(pad 2 name note output)"
echo "pad 4: $(pad 3 name note colour file output)"
[ "$(pad 0 name colour output)" = "Boom ff5fd38a 1" ] || fail "pad 1 is not Boom, Green, on output 1"
[ "$(pad 1 name output)" = "Snare 2" ] || fail "pad 2 lost its name or is not on output 2"
[ -z "$(pad 1 file)" ] || fail "pad 2 still holds $(pad 1 file)"
[ "$(pad 2 note output)" = "50 3" ] || fail "pad 3 did not learn the roll's note 50, or is not on output 3"
[ "$(pad 3 name note colour output)" = "Clap 39 ffd86fa6 4" ] || fail "pad 4 is not the default pad on output 4"
[ -z "$(pad 3 file)" ] || fail "the reset pad 4 still holds $(pad 3 file)"
for i in $(seq 4 13); do
    [ "$(pad "$i" output)" = "$((i + 1))" ] || fail "pad $((i + 1)) is on output $(pad "$i" output), not $((i + 1))"
done
[ "$(pad 14 output) $(pad 15 output)" = "15 15" ] || fail "pads 15 and 16 are not both on output 15"
echo "PASS"
JOURNEY
