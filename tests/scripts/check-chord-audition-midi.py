#!/usr/bin/env python3
"""Reads the chord audition's MIDI streams with mido: in "chord-audition-held.mid" the held ten-pitch chord sounds
eight notes on channels 2 to 9 (and so does an Extended chord's arpeggio over two octaves, in
"chord-audition-extended.mid"), in "chord-audition-follow.mid" the playhead follow at most fourteen notes at once on
channels 15 down to 2; in both every note-on has its note-off and every channel's last bend is centred."""
import pathlib
import sys

import mido

folder = pathlib.Path(sys.argv[1])
expected = {
    "chord-audition-held.mid": (8, set(range(2, 10))),
    "chord-audition-extended.mid": (8, set(range(2, 10))),
    "chord-audition-follow.mid": (14, set(range(2, 16))),
}
problems = 0

for name, (most, channels) in expected.items():
    path = folder / name

    if not path.exists():
        print(f"{name}: missing")
        problems += 1
        continue

    midi = mido.MidiFile(path)
    sounding, bends, peak, ons = {}, {}, 0, 0

    for message in mido.merge_tracks(midi.tracks):
        if message.type == "note_on" and message.velocity > 0:
            key = (message.channel + 1, message.note)
            sounding[key] = sounding.get(key, 0) + 1
            ons += 1
            peak = max(peak, sum(sounding.values()))

            if message.channel + 1 not in channels:
                print(f"{name}: a note on channel {message.channel + 1}")
                problems += 1
        elif message.type == "note_off" or (message.type == "note_on" and message.velocity == 0):
            key = (message.channel + 1, message.note)

            if sounding.get(key, 0) == 0:
                print(f"{name}: note-off without a sounding note: {message}")
                problems += 1
            else:
                sounding[key] -= 1
        elif message.type == "pitchwheel":
            bends[message.channel + 1] = message.pitch

    if ons == 0 or peak > most:
        print(f"{name}: {ons} note-ons, at most {peak} at once (allowed {most})")
        problems += 1

    hanging = sum(sounding.values())
    bent = sorted(channel for channel, pitch in bends.items() if pitch != 0)

    if hanging or bent:
        print(f"{name}: {hanging} notes left sounding, bends left on channels {bent}")
        problems += 1

    print(f"{name}: {ons} note-ons, at most {peak} at once, all ended")

print(f"{len(expected)} chord audition streams read, {problems} problems")
sys.exit(1 if problems else 0)
