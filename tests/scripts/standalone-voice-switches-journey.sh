#!/usr/bin/env bash
# The voice panel's output switches in the Standalone under a virtual X server with openbox, driven with xdotool.
# The header's mic button, right-clicked, opens "Voice / Input Settings" (positions below are the panel's at UI
# scale 1, where it is 480 wide; the window's width gives the scale); on INPUT, resting on the GAIN knob shows its help card over the panel; on OUT the CAPTURE cards
# (Notes, Expression, Sound hits at x 29, 171 and 313 of the panel, 138 x 24 at y 373) show each output's mode.
# Right-clicking MONITOR (296, 38, 92 x 22) and choosing "Sound hits" turns its monitor switch off: its card reads
# "Record" instead of "Both"; a click on the card moves it on to "Both" again. Four clicks on the Notes card walk
# Off, Monitor, Record and back to Both. The switches are the editor's and are not saved with the state, so they
# are read back from the cards' picture: each mode's text has its own width ("Monitor" > "Record" > "Both" >
# "Off"), and a card back at "Both" is pixel for pixel what it was.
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

first_launch
launch_window "$home/standalone.log"

source "$scripts/standalone-voice-session.sh"
voice_settings_open 3
echo "the voice settings window is $vw, $vwidth px wide"
sleep 1

# The panel'"'"'s picture ($@ a standalone-picture.py command)
panel_picture() { xwd -silent -id "$vw" | python3 "$scripts/standalone-picture.py" "$@"; }
# The width of the mode text (a card'"'"'s lower line) of the card at x $1, and a digest of the card'"'"'s inside
mode_width() {
    read -r y0 y1 x0 x1 <<<"$(at 387 394 "$1 + 6" "$1 + 132")"
    panel_picture ink "$y0" "$y1" "$x0" "$x1" | tr " " "\n" \
        | awk -F- "NF == 2 { if (l == \"\") l = \$1; r = \$2 } END { if (l != \"\") print r - l + 1; else print 0 }"
}
card_digest() { panel_picture region $(at "$1 + 4" 377 130 16); }

# INPUT: resting on the GAIN knob (270, 297, 60 x 50) shows its help card beside the pointer, its last line the
# amber "TIP: ..." under the Lowest and Highest lines
press 110 250
read -r kx ky <<<"$(at 300 322)"
tip_area=$(at 0 300 480 200)
before_tip=$(panel_picture ambers $tip_area | cut -d " " -f 1)
xdotool mousemove --window "$vw" "$kx" "$ky" sleep 0.1 mousemove --window "$vw" $((kx + 1)) $((ky + 1))
sleep 2
after_tip=$(panel_picture ambers $tip_area | cut -d " " -f 1)
echo "amber pixels around the GAIN knob: $before_tip before resting on it, $after_tip after"
[ "$after_tip" -gt $((before_tip + 30)) ] || fail "resting on the GAIN knob showed no help card with its TIP"
xdotool mousemove --window "$vw" $(at 240 70) sleep 0.5

# OUT: all three outputs start monitored and recorded
press 435 250
both=$(mode_width 313)
notes_both=$(card_digest 29)
sounds_both=$(card_digest 313)
echo "Sound hits reads a mode $both px wide"
[ "$both" -gt 0 ] || fail "the OUT page shows no CAPTURE cards"

# MONITOR, right-clicked: the third item of its menu is Sound hits
press 342 49 3
waits 5 popup_menu_shown || fail "right-clicking MONITOR opened no menu"
sleep 0.4
xdotool key --delay 150 Down Down Down Return
sleep 0.6
record=$(mode_width 313)
echo "after Monitor > Sound hits its mode is $record px wide"
[ "$record" -gt $((both + 3)) ] || fail "Monitor > Sound hits did not leave Sound hits on Record only"
[ "$(card_digest 29)" = "$notes_both" ] || fail "Monitor > Sound hits changed the Notes card"

press 382 385
[ "$(card_digest 313)" = "$sounds_both" ] || fail "a click on the Sound hits card did not move Record on to Both"

# Notes: Both -> Off -> Monitor -> Record -> Both
widths=()
for _ in 1 2 3 4; do
    press 98 385
    widths+=("$(mode_width 29)")
done
echo "the Notes card read ${widths[*]} px wide after each click"
[ "${widths[0]}" -lt "$both" ] || fail "the first click did not turn Notes off"
[ "${widths[1]}" -gt "${widths[2]}" ] && [ "${widths[2]}" -gt "$both" ] \
    || fail "Notes did not go on through Monitor and Record"
[ "$(card_digest 29)" = "$notes_both" ] || fail "the fourth click did not bring Notes back to Both"

quit "$w" || fail "the Standalone did not quit cleanly"
echo "PASS"
' bash "$binary" "$title" "$home" "$scripts"
