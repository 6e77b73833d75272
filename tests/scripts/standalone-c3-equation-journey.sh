#!/usr/bin/env bash
# The Equation window in the Standalone under a virtual X server with openbox, driven through its test control
# channel, on a private dummy JACK server. The state holds one long note at pitch 72 from beat 17 on, after the four
# bars the window fills.
# 1. A press on that note gives the roll the keys; Y opens the Equation window ("roll.equation").
# 2. Its equation box ("roll.equation.box") has the keys with its text selected: typing floor(x) makes the preview
#    (the box reads floor(x)). The window Play button ("roll.equation.play") starts playback (it reads Stop), and the
#    recording of the JACK output sounds while the pattern itself is silent there (the preview plays laid over the
#    pattern); Stop (the same button) silences it again (it reads Play, and a recording soon after is silent).
# 3. A press into the equation box and Ctrl+Enter place the notes; Ctrl+Q: the saved state holds them, one per stair,
#    rising, inside the first four bars.
# 4. A second launch: Y, floor(x) and Ctrl+Enter place them again (the running state holds twice as many), Ctrl+Z
#    takes them back: the state saved on quitting holds the notes of the first launch only.
# The Standalone MIDI output port needs an ALSA sequencer, which a machine without a sound card lacks: the preview is
# heard through its built-in instrument instead. Exits 77 (skipped) when jackd cannot start.
# Usage: standalone-c3-equation-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 jackd jack_capture jack_lsp

source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-equation"

standalone_journey 170 standalone-three-notes.sh jack-capture.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
record() { jack_record "$1" "$2" || fail "jack_capture wrote nothing"; }
silent() { python3 "$scripts/standalone-jack-audio.py" silent "$1"; }
# Records a second until the recording is silent, up to $1 tries
silenced() {
    local try
    for try in $(seq 1 "$1"); do
        record 1 "$home/stopped.wav"
        silent "$home/stopped.wav" && return 0
    done
    return 1
}

# A press on the pattern note gives the roll the keys; Y opens the window, whose equation box takes the keys
open_equation() {
    roll_view || fail "the window report tells nothing of the roll's view"
    roll_press 20 72 || fail "the pattern note took no press"
    control key key=y >/dev/null
    control_wait 5 find id=roll.equation -- showing=true >/dev/null || fail "Y opened no Equation window"
    echo "Equation window at $(control_field in_window find id=roll.equation)"
    typed=$(control type text="floor(x)")
    grep -q '"focused": "roll.equation.box"' <<<"$typed" || fail "the equation box does not have the keys: $typed"
    control_wait 5 find id=roll.equation.box -- "text=floor(x)" >/dev/null \
        || fail "the equation box reads \"$(control_field text find id=roll.equation.box)\", not floor(x)"
}
# The box takes the keys again (the Play button had them) and Ctrl+Enter places
place() {
    control press id=roll.equation.box | grep -q '"pressed": true' || fail "the equation box took no press"
    control key key=ctrl+Return >/dev/null
    control_wait 5 find id=roll.equation -- "showing!=true" >/dev/null || fail "Ctrl+Enter left the Equation window open"
}
placed_notes() { state_notes | awk "\$1 != 1"; }
some_placed() { [ -n "$(placed_notes)" ]; }

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true, \"showQuickStartOnOpen\": false}"
state put "$settings" 1:72:17:40 || fail "the note could not be written into $settings"
python3 "$scripts/standalone-jack-audio.py" device "$settings" || fail "the JACK device could not be written"
control_launch "$home/standalone.log"
jack_wait_ports "$title" || fail "the Standalone opened no JACK output ports"
notes_are 1 || fail "the roll does not hold the pattern note: $notes"

open_equation

record 1 "$home/before.wav"
silent "$home/before.wav" || fail "the Standalone sounds before Play"
control_press roll.equation.play || fail "the Play button took no press"
control_wait 5 find id=roll.equation.play -- text=Stop >/dev/null \
    || fail "Play did not start playback (the button reads $(control_field text find id=roll.equation.play))"
record 2 "$home/playing.wav"
silent "$home/playing.wav" && fail "Play in the Equation window sounds nothing: the preview does not play"
echo "Play sounds the preview"
control_press roll.equation.play || fail "the Stop button took no press"
control_wait 5 find id=roll.equation.play -- text=Play >/dev/null || fail "Stop did not stop playback"
silenced 5 || fail "Stop in the Equation window did not silence the Standalone"
echo "Stop silences it"

place
waits 5 some_placed || fail "Ctrl+Enter placed no notes"
echo "Ctrl+Enter placed the notes and closed the window"
control_quit || fail "the first launch did not quit cleanly"

placed=$(state notes "$settings" | awk "\$1 != 1")
count=$(printf "%s\n" "$placed" | grep -c .)
echo "the state holds $count placed notes: $(printf "%s" "$placed" | tr "\n" ";")"
python3 - "$placed" <<EOF || fail "the placed notes are not stairs rising through the first four bars"
import sys
notes = sorted((float(s), int(p)) for _, p, s, _ in (line.split() for line in sys.argv[1].splitlines() if line))
pitches = [p for _, p in notes]
sys.exit(not (len(notes) >= 8 and all(0 <= s < 16.5 for s, _ in notes)
              and pitches == sorted(pitches) and pitches[-1] > pitches[0]))
EOF

# The second launch: placed again, then undone
control_launch "$home/standalone.log"
notes_are $((count + 1)) || fail "the relaunch does not hold the placed notes: $notes"
open_equation
place
notes_are $((count * 2 + 1)) || fail "the second placing did not add $count notes: $notes"
control key key=ctrl+z >/dev/null
notes_are $((count + 1)) || fail "Ctrl+Z did not take the second placing back: $notes"
control_quit || fail "the second launch did not quit cleanly"
again=$(state notes "$settings" | awk "\$1 != 1")
[ "$(printf "%s\n" "$again" | grep -c .)" -eq "$count" ] \
    || fail "after Ctrl+Z the state holds $(printf "%s\n" "$again" | grep -c .) placed notes, not the $count of the first launch"
echo "Ctrl+Z took the second placing back"
echo "PASS"
JOURNEY
