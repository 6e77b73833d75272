#!/usr/bin/env bash
# The Standalone on a private dummy JACK server under a virtual X server, driven through its test control channel:
# one long note at pitch 72 in its state, its audio device set to JACK. A press on the roll and Space start playback
# (the header says PLAYING): jack_capture records the Standalone's output ports and the recording's strongest pitch
# is the note's (523.25 Hz or a harmonic of it), and while it plays, the roll's playhead (the window report's
# roll_playhead) moves on. Space again: the header says IDLE, the next recording is silent and the playhead stands.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
# Usage: standalone-jack-playback.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-playback"

standalone_journey 90 jack-capture.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# The note and the JACK device go into the settings file of a first launch
control_first_launch
python3 "$scripts/standalone-state.py" put "$settings" 1:72:0:32 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written into $settings"

control_launch "$home/playback.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
echo "the Standalone plays into $ports"

# Records the output ports for s seconds into file f
record() { jack_record "$1" "$2" || fail "jack_capture wrote nothing"; }
# The beat the roll's playhead stands at
playhead() { window_report | sed -n "s/^roll_playhead beat=//p"; }
status_word() { control_field state.status find id=editor; }
# A press on the note gives the roll the keyboard focus, as a user's click does, then Space
space() {
    control press id=roll | grep -q '"pressed": true' || fail "the roll took no press"
    control key key=space >/dev/null
}
later() { python3 -c "import sys; sys.exit(0 if float(sys.argv[2] or 'nan') > float(sys.argv[1] or 'nan') else 1)" "$@"; }

record 1 "$home/before.wav"
python3 "$scripts/standalone-jack-audio.py" silent "$home/before.wav" || fail "the Standalone sounds before Space"

space
control_wait 5 find id=editor -- "state.status~PLAYING" >/dev/null || fail "Space did not start playback: the header says \"$(status_word)\""
first=$(playhead)
record 2 "$home/playing.wav"
second=$(playhead)
python3 "$scripts/standalone-jack-audio.py" pitch "$home/playing.wav" 523.25 || fail "after Space the recording does not hold the note"
echo "the playhead moved from beat $first to beat $second while playing"
later "$first" "$second" || fail "the playhead did not advance while playing"

# A second Space stops: the header says IDLE, the next recording is silent and the playhead stands
control key key=space >/dev/null
control_wait 5 find id=editor -- "state.status~IDLE" >/dev/null || fail "the second Space did not stop playback: the header says \"$(status_word)\""
first=$(playhead)
record 1 "$home/stopped.wav"
second=$(playhead)
python3 "$scripts/standalone-jack-audio.py" silent "$home/stopped.wav" || fail "the second Space did not silence the Standalone"
echo "the playhead stands at beat $first, then beat $second after the second Space"
[ "$first" = "$second" ] || fail "the playhead still moves after the second Space"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
echo "Space played the note through JACK and Space again silenced it"
JOURNEY
