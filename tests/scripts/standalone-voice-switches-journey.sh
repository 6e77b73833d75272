#!/usr/bin/env bash
# The voice panel's output switches in the Standalone under a virtual X server with openbox, driven through its test
# control channel. The header's mic button, right-pressed, opens "Voice / Input Settings" (positions below are the
# panel's at UI scale 1, where it is 480 wide; the panel's width gives the scale); on INPUT, resting on the GAIN knob
# shows its help card over the panel (its text read from the tooltip window); on OUT the CAPTURE cards
# (Notes, Expression, Sound hits at x 29, 171 and 313 of the panel, 138 x 24 at y 373) show each output's mode.
# Right-pressing MONITOR (296, 38, 92 x 22) and choosing "Sound hits" turns its monitor switch off: its card reads
# "Record" instead of "Both"; a press on the card moves it on to "Both" again. Four presses on the Notes card walk
# Off, Monitor, Record and back to Both. The switches are the editor's and are not saved with the state, so they
# are read back from the window report's voice_out line (each output's monitor and record switch).
# Usage: standalone-voice-switches-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a ${xvfb_first:+-n "$xvfb_first"} -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"

source "$scripts/standalone-x-session.sh"
fail() { echo "FAIL: $*"; exit 1; }

control_first_launch
control_launch "$home/standalone.log"

source "$scripts/standalone-voice-session.sh"
control_voice_settings_open right

# The OUT modes of Notes, Expression and Sound hits as the report gives them: "MMM RRR", each output monitored (1)
# and recorded (1)
modes() { window_report | sed -n "s/^voice_out .* monitor=\([01]*\) record=\([01]*\) .*/\1 \2/p"; }
modes_are() { [ "$(modes)" = "$1" ]; }

# INPUT: resting on the GAIN knob (270, 297, 60 x 50) shows its help card beside the pointer, its last line the
# "TIP: ..." under the Lowest and Highest lines
vpress 110 250 || fail "the INPUT tab took no press"
[ "$(control_field showing find id=voice.tooltip)" = true ] && fail "a help card shows before the pointer rests on a knob"
at=$(vlocal 300 322)
control hover id=voice.settings x="${at% *}" y="${at#* }" >/dev/null
control_wait 5 find id=voice.tooltip -- showing=true "text~Lowest:" "text~TIP:" >/dev/null \
    || fail "resting on the GAIN knob showed no help card with its TIP: $(control find id=voice.tooltip)"
echo "the GAIN knob'"'"'s help card: $(control_field text find id=voice.tooltip | tail -n 1)"
at=$(vlocal 240 70)
control hover id=voice.settings x="${at% *}" y="${at#* }" >/dev/null

# OUT: all three outputs start monitored and recorded
vpress 435 250 || fail "the OUT tab took no press"
waits 5 modes_are "111 111" || fail "the outputs do not all start on Both: $(modes)"

# MONITOR, right-pressed: Sound hits in its menu
# (a loaded machine may let a menu close without taking the pick: the menu is then opened and picked again)
for attempt in 1 2 3; do
    vpress 342 49 button=right || fail "MONITOR took no right press"
    control_menu "Sound hits" || fail "right-pressing MONITOR opened no menu with Sound hits"
    waits 5 modes_are "110 111" && break
    control_wait 5 find text="Sound hits" item=true -- found=false >/dev/null || control key key=Escape >/dev/null
done
modes_are "110 111" || fail "Monitor > Sound hits did not leave Sound hits on Record alone: $(modes)"
echo "after Monitor > Sound hits: $(modes)"

vpress 382 385 || fail "the Sound hits card took no press"
waits 5 modes_are "111 111" || fail "a press on the Sound hits card did not move Record on to Both: $(modes)"

# Notes: Both -> Off -> Monitor -> Record -> Both
for want in "011 011" "111 011" "011 111" "111 111"; do
    vpress 98 385 || fail "the Notes card took no press"
    waits 5 modes_are "$want" || fail "the Notes card reads $(modes), not $want"
done
echo "the Notes card went Off, Monitor, Record and back to Both"

control_quit || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
