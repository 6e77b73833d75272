#!/usr/bin/env bash
# The Computer Keyboard window in the Standalone on a private dummy JACK server under a virtual X server (openbox),
# driven through its test control channel: the Grid & Feel button (where the window report's roll_playback_bar places
# it) opens its menu, whose "Computer Keyboard" opens the window at the lower right of the roll (the report's
# roll_keyboard_window: 380 x 420, 20 from the right of the roll and 70 from its bottom), a press on its bar "Keyboard
# MIDI: OFF" switches typing on, and two presses on its "+" button take the octave from 3 to 5 (each where the report
# places them). Holding Z then sounds one note, middle C (261.63 Hz, note 60), through the built-in instrument, and
# releasing Z silences it: the note-on and its note-off both reached the instrument. Z is held and released through
# the X server (xdotool keydown and keyup, the auto-repeat off): the release is told by the key state the window
# system keeps, which a key sent to the window's peer does not touch. The report's roll_computer_keyboard line says
# when the key holds its note and when it let it go.
# The Standalone has no MIDI output port here (that needs an ALSA sequencer, which a machine without a sound card
# lacks), so the note is heard on its JACK output.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-c3-keyboard-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-c3-keyboard"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" \
    bash -c "$(cat <<'JOURNEY'
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-three-notes.sh"
source "$scripts/jack-capture.sh"

fail() { xdotool keyup z 2>/dev/null; echo "FAIL: $*"; exit 1; }
menu_shows() { control list all=true | grep -q '"menu_item": true'; }
report=
read_report() { report=$(window_report); }
# The middle "x y" of the rectangle after the name $2 on the last report's line beginning with $1
middle_of() {
    sed -n "s/^$1 .*$2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | head -n 1 \
        | awk '{ print $1 + int($3 / 2), $2 + int($4 / 2) }'
}
# Presses the Computer Keyboard window's area $1 (from the report's roll_panel_area keyboard lines)
press_key_area() {
    local at
    read_report
    at=$(middle_of "roll_panel_area keyboard $1" at)
    [ -n "$at" ] || fail "the report places no $1 on the Computer Keyboard window: $(grep "^roll_keyboard\|^roll_panel_area keyboard" <<<"$report" | tr "\n" ";")"
    roll_press_at ${at% *} ${at#* } || fail "the Computer Keyboard window's $1 took no press"
}
keyboard_is() { read_report; grep -q "^roll_keyboard_window on=$1 octave=$2 " <<<"$report"; }
held_is() { read_report; grep -q "^roll_computer_keyboard held=$1\$" <<<"$report"; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"keyboardLayout\": 0}"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
waits 10 roll_view || fail "the window report tells nothing of the roll's view"

# Nothing plays before the window switches typing on
jack_record 1 "$home/before.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" || fail "the Standalone sounds before any key"

# Grid & Feel: its "Computer Keyboard"
read_report
at=$(middle_of roll_playback_bar grid_menu)
[ -n "$at" ] || fail "the report places no grid-menu button: $(grep "^roll_playback_bar" <<<"$report")"
roll_press_at ${at% *} ${at#* } || fail "the grid-menu button took no press"
waits 5 menu_shows || fail "the grid-menu button opened no menu"
control_menu "Computer Keyboard" || fail "the Grid & Feel menu offers no \"Computer Keyboard\""
waits 5 keyboard_is 0 3 || fail "the Grid & Feel item opened no Computer Keyboard window: $(grep "^roll_keyboard" <<<"$report")"
# At the lower right of the roll: 20 from its right and 70 from its bottom, kept left of the 52 wide side column and
# below the header
python3 - "$(control find id=roll)" "$(grep "^roll_keyboard_window " <<<"$report")" "$view" <<'PY' || fail "the Computer Keyboard window is not at the lower right of the roll"
import json, re, sys
roll = json.loads(sys.argv[1]); s = float(re.search(r"scale=([\d.]+)", sys.argv[3]).group(1))
rx, ry, rw, rh = [v / s for v in roll["in_window"]]
x, y, w, h = map(int, re.search(r" at (-?\d+),(-?\d+) (\d+)x(\d+)", sys.argv[2]).groups())
header = float(re.search(r"note_area -?\d+,(-?\d+) ", sys.argv[3]).group(1)) - ry
left, top = min(rw - 400, rw - 52 - 380), max(rh - 490, 0)
print("the Computer Keyboard window at", x - rx, y - ry, w, h, "of the roll; expected", left, top, "or below the header", header)
assert (w, h) == (380, 420)
assert abs(x - rx - left) <= 2 and (abs(y - ry - top) <= 2 or (top < header and y - ry >= 0)), (x, y)
PY

# The bar switches typing on; the "+" button raises the octave twice (C3 to C5)
press_key_area on_off
waits 5 keyboard_is 1 3 || fail "the bar did not switch typing on: $(grep "^roll_keyboard_window" <<<"$report")"
press_key_area octave_up
waits 5 keyboard_is 1 4 || fail "the + button did not raise the octave to 4: $(grep "^roll_keyboard_window" <<<"$report")"
press_key_area octave_up
waits 5 keyboard_is 1 5 || fail "the + button did not raise the octave to 5: $(grep "^roll_keyboard_window" <<<"$report")"
echo "typing on, octave 5"

# Z held down through the X server, without its auto-repeat, in the focused window
xset r off 2>/dev/null
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool keydown z
waits 5 held_is 60 || fail "holding Z holds no middle C: $(grep "^roll_computer_keyboard" <<<"$report")"
jack_record_steady 1 "$home/held.wav" || fail "jack_capture wrote nothing"
xdotool keyup z
python3 "$scripts/standalone-jack-audio.py" pitch "$home/held.wav" 261.63 \
    || fail "holding Z does not sound middle C (the window did not open, switch on, or take the octave to 5)"
echo "Z held sounds middle C"

waits 5 held_is - || fail "the key let go of no note as Z came up: $(grep "^roll_computer_keyboard" <<<"$report")"
# The note's release fades out: up to five recordings until one is silent
silenced=0
for _ in 1 2 3 4 5; do
    jack_record 1 "$home/released.wav" || fail "jack_capture wrote nothing"
    python3 "$scripts/standalone-jack-audio.py" silent "$home/released.wav" >/dev/null && { silenced=1; break; }
done
[ "$silenced" = 1 ] || fail "the note still sounds after Z came up: its note-off was lost"
echo "releasing Z silenced it"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
[ "$(json keyboardLayout)" = "0" ] || fail "the layout setting changed to $(json keyboardLayout)"
echo "PASS"
JOURNEY
)" bash "$binary" "$title" "$home" "$scripts"
