#!/usr/bin/env python3
"""Reads every .mid file in a folder with mido: each must parse as valid MIDI, and no note-off may end a
note that is not sounding on its channel."""
import pathlib
import sys

import mido

folder = pathlib.Path(sys.argv[1])
files = sorted(folder.glob("*.mid"))

if not files:
    print(f"no MIDI files in {folder}")
    sys.exit(1)

problems = 0

for path in files:
    try:
        midi = mido.MidiFile(path)
    except Exception as error:  # mido raises on any malformed data
        print(f"{path.name}: not valid MIDI: {error}")
        problems += 1
        continue

    for track in midi.tracks:
        sounding = {}
        for message in track:
            if message.type == "note_on" and message.velocity > 0:
                key = (message.channel, message.note)
                sounding[key] = sounding.get(key, 0) + 1
            elif message.type == "note_off" or (message.type == "note_on" and message.velocity == 0):
                key = (message.channel, message.note)
                if sounding.get(key, 0) == 0:
                    print(f"{path.name}: note-off without a sounding note: {message}")
                    problems += 1
                else:
                    sounding[key] -= 1

print(f"{len(files)} MIDI files read, {problems} problems")
sys.exit(1 if problems else 0)
