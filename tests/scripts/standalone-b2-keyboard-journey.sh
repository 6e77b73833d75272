#!/usr/bin/env bash
# Scrubbing sounds the notes under the pointer with their bends: the Standalone on a private dummy JACK server under
# a virtual X server (openbox), driven through its test control channel, one long note at pitch 72 whose pitch curve
# rises by 4 semitones from its start to its end, its audio device set to JACK. An Alt+right press at the middle of
# the roll, its button held down (a press left down, then released through the channel), sounds the note where its
# curve stands there, 2 semitones up (D5, 587.33 Hz), not at its written pitch (C5): the scrub sends the note's bend
# on a channel of its own before its note-on (the report's roll_scrub line names the note while it sounds). The
# release silences it.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-b2-keyboard-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"

jack_journey_start "velmora-b2-keyboard"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" \
    bash -c "$(cat <<'JOURNEY'
binary="$1"; title="$2"; home="$3"; scripts="$4"
settings="$home/.config/$title.settings"

source "$scripts/standalone-x-session.sh"
source "$scripts/standalone-three-notes.sh"
source "$scripts/jack-capture.sh"

fail() { control release >/dev/null 2>&1; echo "FAIL: $*"; exit 1; }
scrub() { window_report | grep "^roll_scrub "; }

# The bent note and the JACK device go into the settings file of a first launch
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 \
    && python3 "$scripts/standalone-state.py" bend "$settings" 1 0:0 1:4 \
    || fail "the bent note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" \
    || fail "the JACK device could not be written into $settings"
control_launch "$home/b2-keyboard.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
notes_are 1 || fail "the roll does not hold the bent note (notes: $notes)"
roll_view || fail "the window report tells nothing of the roll's view"

# The note covers the whole roll: the press at its middle (beat 16), its button held
roll_press 16 72 button=right modifiers=alt release=false || fail "the roll took no Alt+right press"
control_wait 5 report -- "text=~^roll_scrub beat=[0-9.]+ notes=72\$" >/dev/null \
    || fail "the Alt+right press scrubs no note: $(scrub)"
echo "held: $(scrub)"
jack_record_steady 1 "$home/held.wav" || fail "jack_capture wrote nothing"
control release | grep -q '"released": true' || fail "no button was held to release"
python3 "$scripts/standalone-jack-audio.py" pitch "$home/held.wav" 587.33 \
    || fail "the scrub does not sound the note with its bend at the pointer (D5)"
control_wait 5 report -- "text~roll_scrub beat=-1" >/dev/null || fail "the release left the scrub sounding: $(scrub)"
# The note's release fades out: up to five recordings until one is silent
silenced=0
for _ in 1 2 3 4 5; do
    jack_record 1 "$home/released.wav" || fail "jack_capture wrote nothing"
    python3 "$scripts/standalone-jack-audio.py" silent "$home/released.wav" >/dev/null && { silenced=1; break; }
done
[ "$silenced" = 1 ] || fail "the scrub still sounds after the release"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "the scrub sounded the bent note at its bend under the pointer and the release silenced it"
JOURNEY
)" bash "$binary" "$title" "$home" "$scripts"
