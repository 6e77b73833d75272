#!/usr/bin/env bash
# The Stamp tool's chord audition in the Standalone on a private dummy JACK server under a virtual X server (openbox),
# driven through its test control channel (the hovers where the window report's roll_view line places the note area,
# waiting on its roll_stamp_audition line; the held keys through the X server, whose key state the audition reads): S
# picks the Stamp tool; hovering empty grid in the middle of the note area sounds the chord a press would place, and
# moving above the note area ends it; there, holding Shift+Space (the default audition key) sounds the chord of the
# note area's middle row through the built-in instrument (the preview player plays it while the song is stopped);
# releasing the keys silences it again. The Standalone has no MIDI output port here (that needs an ALSA sequencer,
# which a machine without a sound card lacks), so the chord is heard on its JACK output; its MIDI is read by
# python3-mido at the processor's output instead (chord-audition-midi.sh). The saved state afterwards holds no note:
# an audition places nothing.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-c4-audition-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-c4-audition"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 110 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

fail() { xdotool keyup space keyup shift 2>/dev/null; echo "FAIL: $*"; exit 1; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false, \"tutorialSeen\": true, \"stampAuditionKey\": \"\"}"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"
control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"

# Where the note area lies (the roll_view line of the report, in window units): the pointer rests in its middle,
# and above it on the roll header; both as points of the roll
source "$scripts/standalone-three-notes.sh"
roll_view || fail "the window report tells nothing of the roll view"
read -r ax ay aw ah <<<"$(sed -n "s/.* note_area \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$view")"
[ -n "${ah:-}" ] || fail "the report places no note area: $view"
read -r gx gy <<<"$(roll_from_window $((ax + aw / 2)) $((ay + ah / 2)))"
read -r _ top <<<"$(roll_from_window $((ax + aw / 2)) "$ay")"
above=$(python3 -c "print(round(float(\"$top\") / 2, 2))")
echo "note area at $ax,$ay (${aw}x$ah); the pointer rests at $gx,$gy of the roll, above the note area at $above"
hover() { control hover id=roll x="$1" y="$2" | grep -q "\"hovered\": true"; }
# True once a report roll_stamp_audition line matches $1 (grep -E); the line in audition
audition=
audition_reads() { audition=$(window_report | grep "^roll_stamp_audition "); grep -Eq "$1" <<<"$audition"; }
# Records a second of the output into $1 until it is silent, up to three times (a chord that ended may still ring out)
silent_soon() {
    local _
    for _ in 1 2 3; do
        jack_record 1 "$1" || fail "jack_capture wrote nothing"
        python3 "$scripts/standalone-jack-audio.py" silent "$1" && return 0
    done
    return 1
}

# Keys held down without the auto-repeat of the X server
xset r off 2>/dev/null
xdotool windowactivate --sync "$w" 2>/dev/null
# (the pointer on the header above the note area while the tool is picked: no hover chord yet)
hover "$gx" "$above" || fail "the roll took no hover"
control key key=s >/dev/null
control_wait 5 state -- "text~uiTool=\"5\"" >/dev/null || fail "S did not pick the Stamp tool"
waits 5 audition_reads "^roll_stamp_audition hover=- " || fail "the Stamp tool shows no side panel, or sounds a hover chord off the grid: $audition"

jack_record 1 "$home/before.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" || fail "the Standalone sounds before the audition"

# Hovering the grid with the Stamp tool sounds the chord a click would place; off the note area it ends
hover "$gx" "$gy" || fail "the roll took no hover"
waits 5 audition_reads "^roll_stamp_audition hover=[0-9]" || fail "hovering the grid sounds no chord: $audition"
echo "$audition"
jack_record 1 "$home/hover.wav" || fail "jack_capture wrote nothing"
python3 "$scripts/standalone-jack-audio.py" silent "$home/hover.wav" \
    && fail "hovering the grid with the Stamp tool sounds no chord"
echo "hovering the grid with the Stamp tool sounds the chord under the pointer"
hover "$gx" "$above" || fail "the roll took no hover above the note area"
waits 5 audition_reads "^roll_stamp_audition hover=- " || fail "the hover chord goes on off the note area: $audition"
echo "$audition"
silent_soon "$home/off.wav" || fail "the hover chord still sounds with the pointer off the note area"
echo "off the note area the hover chord ends"

# Above the note area the held audition hears the chord of the middle row of the note area
xdotool keydown shift keydown space
waits 5 audition_reads " key_held=1 " || { xdotool keyup space keyup shift; fail "holding Shift+Space holds no chord: $audition"; }
echo "$audition"
jack_record 1 "$home/held.wav" || fail "jack_capture wrote nothing"
xdotool keyup space keyup shift
python3 "$scripts/standalone-jack-audio.py" silent "$home/held.wav" \
    && fail "holding Shift+Space with the Stamp tool sounds no chord"
echo "Shift+Space held with the Stamp tool sounds the chord under the pointer"

waits 5 audition_reads " key_held=0 preview=0 live=0$" || fail "the chord is still held after the keys came up: $audition"
echo "$audition"
silent_soon "$home/released.wav" || fail "the chord still sounds after the keys came up"
echo "releasing the keys silenced it"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
notes=$(python3 "$scripts/standalone-state.py" notes "$settings")
[ -z "$notes" ] || fail "the audition placed notes: $notes"
echo "the saved state holds no note"
echo "PASS"
' _ "$binary" "$title" "$home" "$scripts"

