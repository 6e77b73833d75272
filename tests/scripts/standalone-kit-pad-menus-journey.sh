#!/usr/bin/env bash
# The kit panel's pad menus in the Standalone under a virtual X server with openbox, driven with xdotool, on a
# private dummy JACK server (the kit hears notes only while audio runs), in one launch on a state that plays the
# built-in kit with sox-made sounds on pads 1, 2 and 4 and one roll note (pitch 50 at beat 0.5):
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

first_launch
sox -n -r 48000 -c 1 "$home/kick.wav" synth 0.5 sine 110 vol 0.5 || fail "sox made no kick"
sox -R -n -r 48000 -c 1 "$home/snare.wav" synth 0.3 whitenoise fade 0 0.3 0.25 || fail "sox made no snare"
sox -R -n -r 48000 -c 1 "$home/hat.wav" synth 0.1 pinknoise fade 0 0.1 0.09 || fail "sox made no hat"
python3 "$scripts/standalone-state.py" put "$settings" "1:50:0.5:1" || fail "the note could not be written"
python3 "$scripts/standalone-state.py" kit "$settings" "0:name=Kick:note=36:file=$home/kick.wav" \
    "1:name=Snare:note=38:file=$home/snare.wav" "2:name=Learner:note=40" \
    "3:name=Temp:note=70:colour=ff112233:file=$home/hat.wav" || fail "the kit could not be written"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"

launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
show_builtin_card kit
at() { python3 -c "print(round($ox + $1 * $scale), round($oy + $2 * $scale))"; }
press() { read -r px py <<<"$(at "$1" "$2")"; xdotool mousemove --window "$w" "$px" "$py" sleep 0.3 click "${3:-1}"; }
park() { xdotool mousemove --window "$w" 40 $((height - 40)); }
# Picks the item the keys reach in the menu the last press opened
pick() {
    waits 5 popup_menu_shown || fail "no menu opened for $1"
    sleep 0.4
    shift
    xdotool key --delay 120 "$@" Return
    sleep 0.5
}
# The middle of pad n's cell (1-based; cells of 85.5 x 70 from 12, 80, every 91.5 across and 76 down)
pad_x() { python3 -c "print(12 + 91.5 * (($1 - 1) % 4) + 42.75)"; }
pad_y() { python3 -c "print(80 + 76 * (($1 - 1) // 4) + 35)"; }
pad_menu() { press "$(pad_x "$1")" "$(pad_y "$1")" 3; }

# The header's play button, from the window report, before anything waits on it
shown=$(window_report)
read -r play_x play_y <<<"$(sed -n "s/^header_play \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\) .*/\1 \2 \3 \4/p" \
    <<<"$shown" | head -n 1 | awk "NF == 4 { print \$1 + int(\$3 / 2), \$2 + int(\$4 / 2) }")"
[ -n "${play_y:-}" ] || fail "the report names no play button: $(grep "^header_play" <<<"$shown")"
park

# 1. Pad 1: Rename… (the second item) in the panel's text dialog
pad_menu 1
pick "pad 1" Down Down
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 40 "Boom"
xdotool key Return
sleep 0.5

# 2. Pad 1: Colour (the fourth item), then Green (the ninth colour)
pad_menu 1
pick "pad 1" Down Down Down Down
pick "the colour" Down Down Down Down Down Down Down Down Down

# 3. Pad 3 (no sound: Load, Rename, Note…): Note…, then "Learn: play a key"; the roll's note plays it
pad_menu 3
pick "pad 3" Down Down Down
pick "the note" Down
xdotool mousemove --window "$w" "$play_x" "$play_y" sleep 0.2 click 1
sleep 2
xdotool mousemove --window "$w" "$play_x" "$play_y" sleep 0.2 click 1
park
sleep 0.5

# 4. Pad 2: Clear sound (the fifth item), confirmed with Return on its card
pad_menu 2
pick "pad 2" Down Down Down Down Down
sleep 0.5
xdotool key Return
sleep 0.5

# 5. Pad 4: Reset pad (the sixth item), confirmed with Return on its card
pad_menu 4
pick "pad 4" Down Down Down Down Down Down
sleep 0.5
xdotool key Return
sleep 0.5

# 6. OUTPUTS ▾ (242, 426, 130 x 22): Each pad to its own output
press 307 437
pick "OUTPUTS" Down
sleep 0.5
quit "$w" || fail "the Standalone did not quit cleanly"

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
