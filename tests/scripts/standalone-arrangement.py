#!/usr/bin/env python3
"""Reads and writes the playlist (the <Arrangement> element) inside the plug-in state that the Standalone keeps in
its settings file; the state itself is read and written as standalone-state.py does.
Usage: standalone-arrangement.py seed SETTINGS_FILE     gives the state a playlist of one track, "MAIN", and one
                                                         pattern, "Pattern 1", that plays the main notes, and a
                                                         window of 1400 x 850
       standalone-arrangement.py seed SETTINGS_FILE NOTE...
                                                        the same with a second pattern, "Pattern 2", of its own
                                                         notes ("id:pitch:start:len"), which the roll shows
       standalone-arrangement.py clips SETTINGS_FILE CLIP...
                                                        places clips ("pattern:start:len", then ":row" for a
                                                         row of its own) on the first track and picks the
                                                         timeline for playback ("plSrc" 1)
       standalone-arrangement.py trigger SETTINGS_FILE START:LEN PITCH:AT:LEN KEY:BEAT:END
                                                        adds a trigger pattern, "Hits", holding one hit (its
                                                         pitch, start and length), a trigger clip of it on the
                                                         second row of the first track (start and length), and a
                                                         window cue for key KEY that plays the roll's pattern from
                                                         BEAT to END
       standalone-arrangement.py show SETTINGS_FILE     prints the patterns, one "pattern id name channel colour"
                                                         a line, then the clips of every track, one "clip track
                                                         id pattern start length row name colour" a line (an
                                                         unset name prints as "-", colours as 8 hex digits)
       standalone-arrangement.py view SETTINGS_FILE     prints the playlist's view as saved: "open OPEN undocked
                                                         FLAG window X Y W H" ("-" for what was never set)
       standalone-arrangement.py ghosts SETTINGS_FILE   prints the Layers card's saved ghost choice: "mode M hide
                                                         IDS" (the ghost mode, 0 when unset; the hidden pattern ids
                                                         as saved, "-" for none)
       standalone-arrangement.py notes FILE ID          prints the own notes of pattern ID, one "id pitch start
                                                         len" a line, from a settings file or a Scrivet file"""
import importlib.util
import os
import struct
import sys
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("standalone_state", os.path.join(here, "standalone-state.py"))
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)

SEED = ('<Arrangement fmt="1" nextPat="2" nextClip="1" nextTrack="2" armed="0">'
        '<Pattern id="1" name="Pattern 1" len="16" adopt="1"/><Track id="1" name="MAIN"/></Arrangement>')


def number(text):
    value = float(text)
    return "%g" % value


def colour(text):
    return "%08x" % (int(text or "0") & 0xFFFFFFFF)


def main():
    command, path = sys.argv[1], sys.argv[2]

    if command == "notes":
        root = state.state_root(path)
        arrangement = root.find("Arrangement")
        pattern = next((p for p in arrangement.iter("Pattern") if p.get("id") == sys.argv[3]), None) \
            if arrangement is not None else None
        if pattern is None:
            sys.exit("no pattern %s in the saved state" % sys.argv[3])
        for note in pattern.iter("Note"):
            print(note.get("id"), note.get("pitch"), number(note.get("start")), number(note.get("len")))
        return

    settings = ET.parse(path)
    value = state.state_value(settings)
    root = ET.fromstring(state.read_xml(value).rstrip("\0").encode("utf-8"))

    if command == "show":
        arrangement = root.find("Arrangement")
        if arrangement is None:
            sys.exit("no Arrangement in the saved state")
        for pattern in arrangement.iter("Pattern"):
            print("pattern", pattern.get("id"), pattern.get("name") or "-", pattern.get("ch", "0"),
                  colour(pattern.get("col")))
        for track in arrangement.iter("Track"):
            for clip in track.iter("Clip"):
                print("clip", track.get("id"), clip.get("id"), clip.get("pat", "1"), number(clip.get("start", "0")),
                      number(clip.get("len", "4")), clip.get("row", "-1"), clip.get("name") or "-",
                      colour(clip.get("col")))
        return

    if command == "view":
        arrangement = root.find("Arrangement")
        if arrangement is None:
            sys.exit("no Arrangement in the saved state")
        print("open", arrangement.get("plOpen", "-"), "undocked", arrangement.get("plUndock", "0"), "window",
              arrangement.get("plWin", "-"))
        return

    if command == "ghosts":
        arrangement = root.find("Arrangement")
        if arrangement is None:
            sys.exit("no Arrangement in the saved state")
        print("mode", arrangement.get("ghMode", "0"), "hide", arrangement.get("ghHide") or "-")
        return

    if command == "clips":
        arrangement = root.find("Arrangement")
        if arrangement is None:
            sys.exit("no Arrangement in the saved state")
        track = arrangement.find("Track")
        next_clip = int(arrangement.get("nextClip", "1"))
        for text in sys.argv[3:]:
            pattern, start, length, *row = text.split(":")
            clip = ET.SubElement(track, "Clip", id=str(next_clip), pat=pattern, start=start, len=length)
            if row:
                clip.set("row", row[0])
            next_clip += 1
        arrangement.set("nextClip", str(next_clip))
        arrangement.set("plSrc", "1")
        arrangement.set("plPick", "1")
        text = ET.tostring(root, encoding="unicode").encode("utf-8") + b"\0"
        value.set("val", state.encode_memory_block(b"VC2!" + struct.pack("<I", len(text)) + text))
        settings.write(path, encoding="UTF-8", xml_declaration=True)
        return

    if command == "trigger":
        arrangement = root.find("Arrangement")
        if arrangement is None:
            sys.exit("no Arrangement in the saved state")
        start, length = sys.argv[3].split(":")
        pitch, at, hit_length = sys.argv[4].split(":")
        key, beat, end = sys.argv[5].split(":")
        pattern_id = arrangement.get("nextPat", "2")
        pattern = ET.SubElement(arrangement, "Pattern", id=pattern_id, name="Hits", len=length, trig="1")
        ET.SubElement(ET.SubElement(pattern, "Notes"), "Note", id="1", pitch=pitch, start=at, len=hit_length, vel="100")
        # The tracks follow the patterns
        for track in arrangement.findall("Track"):
            arrangement.remove(track)
            arrangement.append(track)
        arrangement.set("nextPat", str(int(pattern_id) + 1))
        next_clip = int(arrangement.get("nextClip", "1"))
        ET.SubElement(arrangement.find("Track"), "Clip", id=str(next_clip), pat=pattern_id, start=start, len=length,
                      kind="1", row="1")
        arrangement.set("nextClip", str(next_clip + 1))
        for old in root.findall("TriggerCues"):
            root.remove(old)
        cues = ET.SubElement(root, "TriggerCues")
        ET.SubElement(cues, "Cue", note=key, beat=beat, endBeat=end, allOctaves="0", anyKey="0", enabled="1")
        text = ET.tostring(root, encoding="unicode").encode("utf-8") + b"\0"
        value.set("val", state.encode_memory_block(b"VC2!" + struct.pack("<I", len(text)) + text))
        settings.write(path, encoding="UTF-8", xml_declaration=True)
        return

    if command != "seed":
        sys.exit("unknown command " + command)

    for old in root.findall("Arrangement"):
        root.remove(old)
    arrangement = ET.fromstring(SEED)
    root.append(arrangement)
    root.set("boundPattern", "1")

    if len(sys.argv) > 3:
        pattern = ET.Element("Pattern", id="2", name="Pattern 2", len="16")
        notes = ET.SubElement(pattern, "Notes")
        for text in sys.argv[3:]:
            ident, pitch, start, length = text.split(":")
            ET.SubElement(notes, "Note", id=ident, pitch=pitch, start=start, len=length, vel="100")
        arrangement.insert(1, pattern)
        arrangement.set("nextPat", "3")
        root.set("boundPattern", "2")
    root.set("editorW", "1400")
    root.set("editorH", "850")
    text = ET.tostring(root, encoding="unicode").encode("utf-8") + b"\0"
    value.set("val", state.encode_memory_block(b"VC2!" + struct.pack("<I", len(text)) + text))
    settings.write(path, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    main()
