#!/usr/bin/env bash
# The scrub audition heard: the Standalone on a private dummy JACK server under a virtual X server (openbox without
# its Alt+right drag, a window resize), one long note at pitch 72 in its state, its audio device set to JACK. An
# Alt+right drag over the note sounds it: jack_capture records the Standalone's output ports while the button is
# held and the recording's strongest pitch is the note's (523.25 Hz or a harmonic of it). At the release the scrub
# stops sounding: a recording soon after is silent. The drag goes through the Standalone's test control channel (a
# press that keeps its button down, then moves with it held) and waits on the report's roll_scrub line.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-jack-scrub.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"

# The system openbox configuration without its Alt+right bindings (the drag resizes the window)
sed '/<mousebind button="A-Right"/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$home/openbox-rc.xml" \
    || { echo "FAIL: no openbox configuration to start from"; exit 1; }

jack_journey_start "velmora-scrub"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" bash -c '
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"
openbox_config="$home/openbox-rc.xml"

source "$scripts/standalone-x-session.sh"
source "$scripts/jack-capture.sh"

# The note and the JACK device go into the settings file of a first launch
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    || { echo "FAIL: the note could not be written into $settings"; exit 1; }
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || { echo "FAIL: the JACK device could not be written into $settings"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }
control_launch "$home/scrub.log"
jack_wait_ports "$title" || { echo "FAIL: the Standalone opened no JACK output ports"; exit 1; }
echo "the Standalone plays into $ports"

# Records the output ports for s seconds into file f
record() { jack_record "$1" "$2" || { echo "FAIL: jack_capture wrote nothing"; exit 1; }; }
# The note covers the whole roll: its middle, below the labels
x=$((width / 2))
y=$((height * 3 / 5))
# The pointer, its button held with Alt, moves onto the point X, Y of the window (then up=true lets it go there)
move_held() { control_move_held_in_window editor "$@" modifiers=alt; }
record 1 "$home/before.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" \
    || { echo "FAIL: the Standalone sounds before the scrub"; exit 1; }

# The pointer rests on the note (the window system'"'"'s own move comes first), the right button goes down there with
# Alt and stays down, and the pointer moves right with it in four steps
control_hold_in_window editor "$x" "$y" button=right modifiers=alt || fail "the roll took no Alt+right press"
for step in 1 2 3 4; do move_held $((x + step * 10)) "$y" || fail "the held pointer did not move"; done
control_wait 5 report -- "text=~^roll_scrub beat=[0-9.]+ notes=72\$" >/dev/null || fail "the Alt+right drag scrubs no note"
jack_record_steady 1 "$home/held.wav" || { echo "FAIL: jack_capture wrote nothing"; exit 1; }
move_held $((x + 40)) "$y" up=true || fail "the held button did not come up"
python3 "$scripts/standalone-jack-audio.py" pitch "$home/held.wav" 523.25 \
    || { echo "FAIL: the Alt+right drag over the note does not sound it"; exit 1; }
control_wait 5 report -- "text=~^roll_scrub beat=-1.000 notes=-\$" >/dev/null || fail "the release did not end the scrub"
# The note'"'"'s release dies away: a recording taken once it has is silent
released_silent() { record 1 "$home/released.wav"; python3 "$scripts/standalone-jack-audio.py" silent "$home/released.wav"; }
waits 5 released_silent || { echo "FAIL: the scrub still sounds after the release"; exit 1; }

control_quit || { echo "FAIL: Ctrl+Q did not end the Standalone cleanly"; exit 1; }
echo "the Alt+right drag sounded the note through JACK and the release silenced it"
' _ "$binary" "$title" "$home" "$scripts"
