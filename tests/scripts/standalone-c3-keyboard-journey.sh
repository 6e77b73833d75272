#!/usr/bin/env bash
# The Computer Keyboard window in the Standalone on a private dummy JACK server under a virtual X server (openbox),
# driven with xdotool: the Grid & Feel menu item "Computer Keyboard" (the item after "MPE Defaults") opens the window
# at the lower right of the roll, a click on its bar "Keyboard MIDI: OFF" switches typing on, and two clicks on its
# "+" button take the octave from 3 to 5. Holding Z then sounds one note, middle C (261.63 Hz, note 60), through the
# built-in instrument, and releasing Z silences it: the note-on and its note-off both reached the instrument.
# The Standalone has no MIDI output port here (that needs an ALSA sequencer, which a machine without a sound card
# lacks), so the note is heard on its JACK output. The window is found from a paint probe (Ctrl+Shift+Alt click),
# which reports the point in the roll and the roll size: the window is 380 x 420, 20 from the right of the roll and
# 70 from its bottom; its bar lies 12 to 368 across and 331 to 363 down, its "+" button 152 to 186 and 293 to 317.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-c3-keyboard-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-c3-keyboard"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

fail() { echo "FAIL: $*"; exit 1; }
park() { xdotool mousemove --window "$w" 5 $((height / 2)) sleep 0.3; }
click_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 click 1 sleep 0.4; }

first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"keyboardLayout\": 0}"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
launch_window "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
sleep 1

# Where the roll lies: a probe in the middle of the window
probe_x=$((width / 2)); probe_y=$((height / 2))
report=$(probe_at "$probe_x" "$probe_y") || fail "the paint probe wrote no report"
read -r px py rw rh hh _ < <(probe_geometry "$report")
[ -n "${hh:-}" ] || fail "the probe report has no roll geometry: $(sed -n 2p "$report")"
ox=$((probe_x - px)); oy=$((probe_y - py))
# 20 from the right of the roll and 70 from its bottom, kept inside the panel area: left of the 52 wide side
# column and below the header
left=$(( rw - 400 < rw - 52 - 380 ? rw - 400 : rw - 52 - 380 )); top=$(( rh - 490 > hh ? rh - 490 : hh ))
left=$((ox + left)); top=$((oy + top))
echo "roll at $ox,$oy (${rw}x$rh, header $hh); the window goes to $left,$top"
park
window_area() { picture region "$left" "$top" 380 420; }
closed_area=$(window_area)

# Nothing plays before the window switches typing on
jack_record 1 "$home/before.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" || fail "the Standalone sounds before any key"

# Grid & Feel: Tuning..., Snapping, Groove..., Scale..., MPE Defaults (Tune Points is disabled without a selection),
# then Computer Keyboard
for attempt in 1 2 3; do
    xdotool mousemove --window "$w" 25 67 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    waits 5 popup_menu_shown && break
    [ "$attempt" -eq 3 ] && fail "the Grid & Feel pill opened no menu"
done
sleep 0.5
xdotool key --delay 120 Down Down Down Down Down Down Return
sleep 0.8
window_shown() { [ "$(window_area)" != "$closed_area" ]; }
waits 5 window_shown || fail "the Grid & Feel item opened no Computer Keyboard window at $left,$top"

# The bar switches typing on; the "+" button raises the octave twice (C3 to C5)
click_at $((left + 190)) $((top + 347))
click_at $((left + 169)) $((top + 305))
click_at $((left + 169)) $((top + 305))
park

# A key typed with Z held down, without the auto-repeat of the X server
xset r off 2>/dev/null
xdotool windowactivate --sync "$w" 2>/dev/null
xdotool keydown z
sleep 0.4
jack_record_steady 1 "$home/held.wav" || { xdotool keyup z; fail "jack_capture wrote nothing"; }
xdotool keyup z
python3 "$scripts/standalone-jack-audio.py" pitch "$home/held.wav" 261.63 \
    || fail "holding Z does not sound middle C (the window did not open, switch on, or take the octave to 5)"
echo "Z held sounds middle C"

sleep 1
jack_record 1 "$home/released.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/released.wav" \
    || fail "the note still sounds after Z came up: its note-off was lost"
echo "releasing Z silenced it"

quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
[ "$(json keyboardLayout)" = "0" ] || fail "the layout setting changed to $(json keyboardLayout)"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts"
