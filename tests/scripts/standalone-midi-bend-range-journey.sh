#!/usr/bin/env bash
# File > Import > "MIDI / MPE..." reads a bend at the range the file was written for, in the Standalone under a
# virtual X server with openbox, driven through the test control channel (the menu and the chooser). Two files
# written by python3-mido, neither with a bend range of its own, bend note 60 up by half the wheel's upper side (4096
# above the middle): one semitone at the General MIDI range of +-2, two octaves at the MPE range of +-48.
#  1. A plain multi-channel file (a chord on channel 1, a bass line on channel 2): the imported note 60 bends one
#     semitone.
#  2. An MPE file (each note on a channel of its own, one at a time): it bends two octaves, as MPE files always read.
# The bends are read from the state the Standalone saves on quitting.
# Usage: standalone-midi-bend-range-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd python3

standalone_journey 200 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }

# Writes the file $1 from the messages $2 (on, off, bend and wait of the test's own, one per line)
write_midi() {
    /usr/bin/python3 - "$1" "$2" <<'PY' || fail "python3-mido could not write $1"
import sys, mido
f = mido.MidiFile(ticks_per_beat=480)
t = mido.MidiTrack(); f.tracks.append(t)
pending = [0]
def put(m):
    m.time = pending[0]; pending[0] = 0; t.append(m)
def on(ch, n): put(mido.Message('note_on', channel=ch, note=n, velocity=100))
def off(ch, n): put(mido.Message('note_off', channel=ch, note=n, velocity=0))
def bend(ch): put(mido.Message('pitchwheel', channel=ch, pitch=4096))
def wait(): pending[0] += 1920
exec(sys.argv[2])
f.save(sys.argv[1])
PY
}

write_midi "$home/Plain.mid" "on(0, 64); on(1, 36); on(0, 60); bend(0); wait(); off(0, 64); off(1, 36); off(0, 60)"
write_midi "$home/Mpe.mid" "on(0, 60); on(1, 64); on(2, 67); bend(0); wait(); off(0, 60); off(1, 64); off(2, 67)"

control_first_launch
json _ "{\"uiScale\": 100, \"uiScaleChosen\": true, \"viewTipDismissed\": true, \"pillCalloutDismissed\": true}"
python3 "$scripts/standalone-state.py" put "$settings" || fail "the empty roll could not be written"
cp "$settings" "$home/empty.settings"

# The largest pitch point value of note 60 in the saved state
bend_of_60() {
    local id
    id=$(python3 "$scripts/standalone-state.py" notes "$settings" | awk '$2 == 60 { print $1; exit }')
    [ -n "$id" ] || { echo none; return; }
    python3 "$scripts/standalone-state.py" points "$settings" | awk -v id="$id" '$1 == id { print $4 }' | sort -g | tail -n 1
}
imported() { window_report | grep -q "^roll_note [0-9]* 60 .* points=[1-9]"; }

# Imports $1 through the File menu into the empty roll and quits
import_file() {
    cp "$home/empty.settings" "$settings"
    control_launch "$home/import.log"
    control_press header.file || fail "the File button took no press"
    control_menu "Import" "MIDI / MPE..." || fail "the File menu has no Import > MIDI / MPE..."
    control_answer_chooser_path "Import MIDI / MPE File" "$1"
    waits 10 imported || fail "$1 gave the roll no bent note 60: $(window_report | grep "^roll_note ")"
    control_quit || fail "the Standalone did not quit cleanly"
}

import_file "$home/Plain.mid"
plain=$(bend_of_60)
echo "1. the plain multi-channel file bends note 60 by $plain semitones"
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 1.0) < 0.01 else 1)" "$plain" 2>/dev/null \
    || fail "the plain multi-channel file's bend reads as $plain semitones, not 1 (the +-2 range)"

import_file "$home/Mpe.mid"
mpe=$(bend_of_60)
echo "2. the MPE file bends note 60 by $mpe semitones"
python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - 24.0) < 0.01 else 1)" "$mpe" 2>/dev/null \
    || fail "the MPE file's bend reads as $mpe semitones, not 24 (the +-48 range)"
echo "PASS"
JOURNEY
