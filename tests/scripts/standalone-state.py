#!/usr/bin/env python3
"""Reads and writes the plug-in state that the Standalone keeps in its settings file: the "filterState" value is
JUCE's MemoryBlock text ("size.chars", six bits a character, lowest bits first) of the processor's binary XML
block ("VC2!", a 32-bit length, the text).
Usage: standalone-state.py notes FILE                   prints the notes, one "id pitch start len" a line: of a
                                                         Scrivet file, of the state in a settings file or, for
                                                         FILE "-", of the state's XML on the standard input
       standalone-state.py view SETTINGS_FILE           prints the roll's view: "viewScrollX viewScrollY
                                                         viewZoomX viewZoomY"
       standalone-state.py put SETTINGS_FILE NOTE...     sets the notes ("id:pitch:start:len", then any
                                                         ":name=value" attributes and ":PP=t/v,t/v" pitch points)
                                                         and a view that shows pitch 72 alone over the whole roll,
                                                         beats 0 to 32
       standalone-state.py states SETTINGS_FILE         prints the named note states: "current NAME" (- for
                                                         none), then one "name count pitches" a line
       standalone-state.py note SETTINGS_FILE ID NAME    prints an attribute of the note with that id (empty
                                                         when it has none)
       standalone-state.py rows SETTINGS_FILE           prints the rows' own names and colours
                                                         ("CustomNoteSettings"), one "nn autoCol col name" a
                                                         line ("-" for an attribute a row has not)
       standalone-state.py points SETTINGS_FILE         prints the notes' pitch points, one "id index t value
                                                         broken hix hox" a line
       standalone-state.py pressure SETTINGS_FILE       prints the notes' pressure points, one "id index t
                                                         value" a line
       standalone-state.py press SETTINGS_FILE ID T:V... gives note ID the pressure points T:V (position 0..1 in
                                                         the note, value 0..1) and marks its pressure curve as
                                                         its own ("prEd")
       standalone-state.py bend SETTINGS_FILE ID T:V...  gives note ID the pitch points T:V (position 0..1 in the
                                                         note, offset in semitones), each optionally followed by
                                                         :HOX:HOY:b (an out-handle, the in-handle its mirror,
                                                         "b" for handles broken apart)
       standalone-state.py loops SETTINGS_FILE          prints each pattern's loop: "id gh s e raw man" (gh 1
                                                         while the loop is off; raw the end set by hand, man 1
                                                         while it is set)
       standalone-state.py routes SETTINGS_FILE         prints the voice's saved routes: "slots S" (the rows),
                                                         then one "name on target" a line
       standalone-state.py attrs FILE NAME...            prints the named attributes of the state's root, one a
                                                         line: of a Scrivet file (the same binary XML block), of
                                                         the state in a settings file or, for FILE "-", of the
                                                         state's XML on the standard input
       standalone-state.py fxchain SETTINGS_FILE NAME... prints the effect chain's attributes of those names, one a
                                                         line ("masterGain", "generatorGain"; empty when missing)
       standalone-state.py fxslots SETTINGS_FILE        prints the effect chain's saved slots, one a line: its
                                                         attributes as "name=value", sorted by name
       standalone-state.py generator SETTINGS_FILE     prints the saved MIDI generator's attributes other than its
                                                         plug-in state ("bypass", "file", "name") on one line as
                                                         "name=value", sorted by name ("bypass" alone when none
                                                         is loaded; nothing without the element)
       standalone-state.py mappings SETTINGS_FILE      prints the saved parameter mappings' slots, one a line:
                                                         their attributes as "name=value", sorted by name
       standalone-state.py fxslot SETTINGS_FILE INDEX NAME=VALUE...
                                                         puts an effect slot of that index with those attributes
                                                         into the state's "FxChain" (made when missing)
       standalone-state.py scrivet SETTINGS_FILE OUT NAME=VALUE...
                                                         writes the state in the settings file, with those
                                                         attributes of its root set, as the Scrivet file OUT
       standalone-state.py cues SETTINGS_FILE NAME...   prints the named attributes of each saved trigger cue
                                                         ("TriggerCues"), one cue a line ("-" for one it has not)
       standalone-state.py set SETTINGS_FILE NAME=VALUE...
                                                         sets attributes of the state's root (settings of the
                                                         Scrivet such as metroVol)
       standalone-state.py layer SETTINGS_FILE ID NAME=VALUE... XS=t/v,t/v...
                                                         gives note ID an Expression shape layer ("ExprLayer")
                                                         with those attributes and shape points
       standalone-state.py children SETTINGS_FILE ID TAG [NAME...]
                                                         prints note ID's child elements of that tag, one
                                                         a line: their named attributes ("t v" unless
                                                         given; "-" for an attribute it has not)
       standalone-state.py kit SETTINGS_FILE PAD:NAME=VALUE...
                                                         plays the built-in kit, a new one (BisKit) with a Pad
                                                         of those attributes for each argument (PAD its index)
       standalone-state.py kitpad SETTINGS_FILE PAD NAME...
                                                         prints the named attributes of the kit's pad PAD, one a
                                                         line (empty for one it has not)
       standalone-state.py hosted SETTINGS_FILE NAME FORMAT IDENTIFIER [UNIQUE_ID]
                                                         hosts the plug-in NAME of FORMAT found at IDENTIFIER (an
                                                         LV2 plug-in's URI, else its file) as an instrument: the
                                                         "HostedPlugin" element with its "PLUGIN" description, as
                                                         the processor saves a loaded synth; UNIQUE_ID (hex, 0
                                                         unless given) picks a VST3 file's class
       standalone-state.py macro SETTINGS_FILE INDEX SLOT NAME VALUE ID:NAME...
                                                         pins synth macro INDEX on host slot SLOT, named NAME at
                                                         VALUE, moving the hosted synth's parameters ID (named
                                                         NAME) over their whole range ("SynthMacros")
       standalone-state.py macros SETTINGS_FILE         prints the saved synth macros, one "index slot value
                                                         name" a line
       standalone-state.py copystate SETTINGS_FILE LAYER K FROM GAIN
                                                         gives copy K of rack layer LAYER settings of its own: the
                                                         test sine's state saved with rack layer FROM, its gain
                                                         set to GAIN ("CopyState")
       standalone-state.py rack SETTINGS_FILE           prints the saved rack ("Loomwork"): "rack on=ON", its
                                                         layers, one "layer I NAME=VALUE..." a line (the short
                                                         attributes, sorted by name, and "plugin=FILE" of its
                                                         synth), each followed by its input routes, one "route I
                                                         SLOT NAME=VALUE..." a line (the same way) and its effects,
                                                         one "fx I PLUGIN-NAME" a line, each followed by its
                                                         settings, one "fxslot I K NAME=VALUE..." a line (K its
                                                         place in the chain, the short attributes sorted by
                                                         name), the copies with settings of their own, one
                                                         "copystate I K" a line, the copies' own mix, one
                                                         "copyaudio I K gain=G pan=P mute=M out=O" a line, a kit
                                                         layer's pads,
                                                         one "kitpad I PAD output=O choke=C" a line, each with
                                                         a sound file followed by "kitfile I PAD FILE-NAME", its watch
                                                         cards, one "monitor ID FROM:PORT type=T" a line, then its
                                                         graph's cards, one "node ID TYPE NAME=VALUE..." a line (the
                                                         same way),
                                                         and its wires, one "edge FROM:PORT TO:PORT" a line,
                                                         its module definitions, one "def ID NAME" a line,
                                                         each followed by its macros, one "macro DEF ID NAME" a
                                                         line, each followed by what it moves, one "macromap DEF
                                                         ID NODE PARAM" a line,
                                                         then its zone cards, one "zonecard ID" a line, each
                                                         followed by its leaves, one "leaf ID I lo=.. hi=.. vlo=..
                                                         vhi=.. zone=.. layers=.." a line, and its unlinked lines,
                                                         one "unlinked ID AXIS A B" a line (nothing without the
                                                         element)
       standalone-state.py lanes SETTINGS_FILE          prints the roll's CC lanes, one "lane ID CC NAME" a
                                                         line, each followed by its points, one "lanepoint ID T
                                                         V" a line
       standalone-state.py voiceroute SETTINGS_FILE NAME ON [TARGET]
                                                         switches the voice route NAME (loud, mouth, jaw, ...) of
                                                         the saved "VoiceRoutes" on (1) or off (0), with its
                                                         target when given
       standalone-state.py cclane SETTINGS_FILE ID CC CH NAME
                                                         adds a CC lane to the roll (its code CC, on channel CH,
                                                         named NAME) unless it holds a lane ID already
       standalone-state.py lanepoints SETTINGS_FILE ID T:V...
                                                         replaces the points of CC lane ID (beat T, value V)
       standalone-state.py exprlfo SETTINGS_FILE ID NAME=VALUE...
                                                         adds an LFO over a span of an expression curve of note
                                                         ID (type, t0, t1, ai0, ai1, cy, dp ... and its point
                                                         lists ESP, EAP as T/V,T/V...)
       standalone-state.py exprlfos SETTINGS_FILE       prints the notes' expression LFOs, one "ID TYPE T0 T1
                                                         AI0 AI1" a line"""
import os
import struct
import sys
import xml.etree.ElementTree as ET

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode_memory_block(text):
    size, chars = text.split(".", 1)
    size = int(size)
    bits = 0
    for i, ch in enumerate(chars):
        bits |= ALPHABET.index(ch) << (6 * i)
    return (bits & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def encode_memory_block(data):
    bits = int.from_bytes(data, "little")
    chars = []
    for _ in range((len(data) * 8 + 5) // 6):
        chars.append(ALPHABET[bits & 63])
        bits >>= 6
    return "%d.%s" % (len(data), "".join(chars))


def state_value(settings):
    value = next((v for v in settings.getroot().iter("VALUE") if v.get("name") == "filterState"), None)
    if value is None or not value.get("val"):
        sys.exit("no filterState in the settings")
    return value


def read_xml(value):
    return block_xml(decode_memory_block(value.get("val")))


def block_xml(data):
    if data[:4] != b"VC2!":
        sys.exit("the saved state is not an XML block")
    length = struct.unpack("<I", data[4:8])[0]
    return data[8:8 + length].decode("utf-8")


def state_root(path):
    """The root element of the state in a Scrivet file or in a settings file, or of the state's XML text read from
    the standard input when the path is "-" (what the control channel's "state" answers)."""
    if path == "-":
        return ET.fromstring(sys.stdin.read().encode("utf-8"))
    with open(path, "rb") as f:
        data = f.read()
    xml = block_xml(data) if data[:4] == b"VC2!" else read_xml(state_value(ET.parse(path)))
    return ET.fromstring(xml.rstrip("\0").encode("utf-8"))


def kit_pads(layer):
    """The pads of the built-in kit a rack layer plays, from its saved state (none for another synth)."""
    plugin = layer.find("PLUGIN")
    if plugin is None or plugin.get("file") != "velmora:kit" or "." not in layer.get("state", ""):
        return []
    try:
        built_in = ET.fromstring(decode_memory_block(layer.get("state")).rstrip(b"\0"))
    except (ValueError, ET.ParseError):
        return []
    kit = built_in.find("VLKit")
    return kit.findall("Pad") if kit is not None else []


def test_sine_state(saved, gain):
    """A saved VST3 state of the test sine (JUCE's "VST3PluginState" block) with its gain set to gain: the sine writes
    its parameters' values as floats, gain then the pitch-bend range (48 of 1 to 96 by default)."""
    block = block_xml(decode_memory_block(saved)).rstrip("\0")
    state = ET.fromstring(block.encode("utf-8"))
    component = state.find("IComponent")
    if component is None or not (component.text or "").strip():
        sys.exit("the saved synth state holds no IComponent")
    data = decode_memory_block(component.text.strip())
    bend = struct.pack("<f", 47.0 / 95.0)
    at = data.find(bend)
    if at < 4:
        sys.exit("the saved synth state holds no pitch-bend range of 48")
    data = data[:at - 4] + struct.pack("<f", gain) + data[at:]
    component.text = encode_memory_block(data)
    text = ET.tostring(state, encoding="unicode").encode("utf-8") + b"\0"
    return encode_memory_block(b"VC2!" + struct.pack("<I", len(text)) + text)


def note_with_id(root, ident):
    """The saved note with that id; exits when there is none."""
    note = next((n for n in root.find("Notes") if n.get("id") == ident), None)
    if note is None:
        sys.exit("no note " + ident)
    return note


def main():
    command, path = sys.argv[1], sys.argv[2]

    if command == "attrs":
        root = state_root(path)
        for name in sys.argv[3:]:
            print(root.get(name, ""))
        return

    if command == "notes" and path != "-" and open(path, "rb").read(4) == b"VC2!":
        root = state_root(path)
        for note in root.find("Notes") if root.find("Notes") is not None else []:
            print(note.get("id"), note.get("pitch"), note.get("start"), note.get("len"))
        return

    if path == "-":
        root = state_root(path)
    else:
        settings = ET.parse(path)
        value = state_value(settings)
        xml = read_xml(value)
        root = ET.fromstring(xml.rstrip("\0").encode("utf-8"))

    if command == "cues":
        for cue in (cue for element in root.findall("TriggerCues") for cue in element.findall("Cue")):
            print(" ".join(cue.get(name, "-") for name in sys.argv[3:]))
        return

    if command == "view":
        names = ("viewScrollX", "viewScrollY", "viewZoomX", "viewZoomY")
        missing = [name for name in names if root.get(name) is None]
        if missing:
            sys.exit("no %s in the saved state" % missing[0])
        print(" ".join(root.get(name) for name in names))
        return

    if command == "loops":
        for pattern in root.iter("Pattern"):
            loop = pattern.find("Loop")
            if loop is not None:
                print(pattern.get("id", ""), loop.get("gh", ""), loop.get("s", ""), loop.get("e", ""),
                      loop.get("raw", ""), loop.get("man", ""))
        return

    if command == "routes":
        routes = next(root.iter("VoiceRoutes"), None)
        if routes is None:
            sys.exit("no VoiceRoutes in the saved state")
        print("slots", routes.get("slots", ""))
        for route in routes.findall("R"):
            print(route.get("n"), route.get("on"), route.get("t"))
        return

    if command == "rows":
        for row in (row for element in root.findall("CustomNoteSettings") for row in element.findall("CNS")):
            print(row.get("nn", "-"), row.get("autoCol", "-"), row.get("col", "-"), row.get("name", "-"))
        return

    if command == "notes":
        for note in root.find("Notes") if root.find("Notes") is not None else []:
            print(note.get("id"), note.get("pitch"), note.get("start"), note.get("len"))
        return

    if command == "states":
        states = root.find("States")
        if states is not None:
            print("current", next((s.get("name") for s in states.findall("State") if s.get("id") == states.get("current")), "-"))
            for state in states.findall("State"):
                notes = state.find("Notes")
                pitches = [n.get("pitch") for n in (notes if notes is not None else [])]
                print(state.get("name"), len(pitches), ",".join(pitches) or "-")
        return

    if command == "note":
        for note in root.find("Notes") if root.find("Notes") is not None else []:
            if note.get("id") == sys.argv[3]:
                print(note.get(sys.argv[4], ""))
        return

    if command == "points":
        for note in root.find("Notes") if root.find("Notes") is not None else []:
            for index, point in enumerate(note.findall("PP")):
                print(note.get("id"), index, point.get("t"), point.get("v"), point.get("hb", "0"),
                      point.get("hix", "0"), point.get("hox", "0"))
        return

    if command == "pressure":
        for note in root.find("Notes") if root.find("Notes") is not None else []:
            for index, point in enumerate(note.findall("PR")):
                print(note.get("id"), index, point.get("t"), point.get("v"))
        return

    if command == "kitpad":
        kit = root.find("BisKit")
        pad = next((p for p in (kit if kit is not None else []) if p.tag == "Pad" and p.get("i") == sys.argv[3]), None)
        if pad is None:
            sys.exit("no pad %s in the saved kit" % sys.argv[3])
        for name in sys.argv[4:]:
            print(pad.get(name, ""))
        return

    if command == "fxchain":
        chain = root.find("FxChain")
        for name in sys.argv[3:]:
            print(chain.get(name, "") if chain is not None else "")
        return

    if command == "fxslots":
        chain = root.find("FxChain")
        for slot in chain.findall("Slot") if chain is not None else []:
            print(" ".join("%s=%s" % (k, slot.get(k)) for k in sorted(slot.keys())))
        return

    if command == "generator":
        generator = root.find("MidiGenerator")
        if generator is not None:
            print(" ".join("%s=%s" % (k, generator.get(k)) for k in sorted(generator.keys()) if k != "state"))
        return

    if command == "mappings":
        mappings = root.find("ParamMappings")
        for slot in mappings.findall("Slot") if mappings is not None else []:
            print(" ".join("%s=%s" % (k, slot.get(k)) for k in sorted(slot.keys())))
        return

    if command == "children":
        for note in root.find("Notes") if root.find("Notes") is not None else []:
            if note.get("id") == sys.argv[3]:
                names = sys.argv[5:] or ["t", "v"]
                for child in note.findall(sys.argv[4]):
                    print(" ".join(child.get(name, "-") for name in names))
        return

    if command == "macros":
        for macro in (m for element in root.findall("SynthMacros") for m in element.findall("Macro")):
            print(macro.get("i", "-"), macro.get("slot", "-"), macro.get("value", "-"), macro.get("name", ""))
        return

    if command == "rack":
        rack = root.find("Loomwork")
        if rack is None:
            return
        print("rack on=" + rack.get("on", "1"))
        for layer in rack.findall("Layer"):
            plugin = layer.find("PLUGIN")
            print("layer", layer.get("i", "-"), " ".join(name + "=" + value for name, value in sorted(layer.attrib.items())
                                                       if name != "i" and len(value) < 100)
                  + ("" if plugin is None else " plugin=" + plugin.get("file", "-")))
            for route in layer.findall("Route"):
                print("route", layer.get("i", "-"), route.get("s", "-"),
                      " ".join(name + "=" + value for name, value in sorted(route.attrib.items())
                               if name != "s" and len(value) < 100))
            for place, fx in enumerate(layer.findall("Fx")):
                plugin = fx.find("PLUGIN")
                print("fx", layer.get("i", "-"), plugin.get("name", "-") if plugin is not None else "-")
                print("fxslot", layer.get("i", "-"), place,
                      " ".join(name + "=" + value for name, value in sorted(fx.attrib.items()) if len(value) < 100))
            for copy in layer.findall("CopyState"):
                print("copystate", layer.get("i", "-"), copy.get("k", "-"))
            for copy in layer.findall("CopyAudio"):
                print("copyaudio", layer.get("i", "-"), copy.get("k", "-"),
                      " ".join(name + "=" + copy.get(name, "-") for name in ("gain", "pan", "mute", "out")))
            for pad in kit_pads(layer):
                print("kitpad", layer.get("i", "-"), pad.get("i", "-"),
                      " ".join(name + "=" + pad.get(name, "0") for name in ("output", "choke")))
                if pad.get("file"):
                    print("kitfile", layer.get("i", "-"), pad.get("i", "-"), os.path.basename(pad.get("file")))
        for monitor in rack.findall("Monitor"):
            print("monitor", monitor.get("id", "-"), monitor.get("from", "-") + ":" + monitor.get("port", "-"),
                  "type=" + monitor.get("type", "0"))
        for graph in rack.findall("Graph"):
            for node in graph.findall("Node"):
                print(" ".join(["node", node.get("id", "-"), node.get("type", "-")]
                               + [name + "=" + value for name, value in sorted(node.attrib.items())
                                  if name not in ("id", "type") and len(value) < 100]))
            for edge in graph.findall("Edge"):
                print("edge", edge.get("from", "-") + ":" + edge.get("fromPort", "-"),
                      edge.get("to", "-") + ":" + edge.get("toPort", "-"))
            for definition in graph.findall("Def"):
                print("def", definition.get("id", "-"), definition.get("name", ""))
                for macro in definition.findall("Macro"):
                    print("macro", definition.get("id", "-"), macro.get("id", "-"), macro.get("name", ""))
                    for target in macro.findall("Map"):
                        print("macromap", definition.get("id", "-"), macro.get("id", "-"), target.get("node", "-"),
                              target.get("param", "-"))
        for card in rack.findall("ZoneCard"):
            print("zonecard", card.get("id", "-"))
            for index, leaf in enumerate(card.findall("Leaf")):
                print("leaf", card.get("id", "-"), index,
                      " ".join(name + "=" + leaf.get(name, "-") for name in ("lo", "hi", "vlo", "vhi", "zone", "layers")))
            for pair in card.findall("Unlinked"):
                print("unlinked", card.get("id", "-"), pair.get("axis", "-"), pair.get("a", "-"), pair.get("b", "-"))
        return

    if command == "exprlfos":
        for note in root.iter("Note"):
            for lfo in note.findall("ExprLfo"):
                print(note.get("id", "-"), lfo.get("type", "0"), lfo.get("t0", "-"), lfo.get("t1", "-"),
                      lfo.get("ai0", "-"), lfo.get("ai1", "-"))
        return

    if command == "lanes":
        holder = root.find("CCLanes")
        for lane in (holder.findall("CCLane") if holder is not None else []):
            print("lane", lane.get("id", "-"), lane.get("cc", "-"), lane.get("name", ""))
            for point in lane.findall("LP"):
                print("lanepoint", lane.get("id", "-"), point.get("t", "-"), point.get("v", "-"))
        return

    if command == "hostedname":
        plugin = next((h.find("PLUGIN") for h in root.findall("HostedPlugin")), None)
        print(plugin.get("name", "") if plugin is not None else "")
        return

    if command == "layer":
        note = note_with_id(root, sys.argv[3])
        layer = ET.SubElement(note, "ExprLayer")
        for text in sys.argv[4:]:
            name, wanted = text.split("=", 1)
            if name == "XS":
                for pair in wanted.split(","):
                    t, v = pair.split("/")
                    ET.SubElement(layer, "XS", t=t, v=v)
            else:
                layer.set(name, wanted)
    elif command == "press":
        note = note_with_id(root, sys.argv[3])
        for old in note.findall("PR"):
            note.remove(old)
        for text in sys.argv[4:]:
            t, v = text.split(":")
            ET.SubElement(note, "PR", t=t, v=v)
        note.set("prEd", "1")
    elif command == "exprlfo":
        # An LFO over a span of one of the note's expression curves: attributes, and its point lists as
        # ESP / EAP (shape, rendered wave) = t/v,t/v...
        note = note_with_id(root, sys.argv[3])
        lfo = ET.SubElement(note, "ExprLfo")
        for text in sys.argv[4:]:
            name, wanted = text.split("=", 1)
            if name in ("ESP", "EDP", "EEP", "EAP"):
                for pair in wanted.split(","):
                    t, v = pair.split("/")
                    ET.SubElement(lfo, name, t=t, v=v)
            else:
                lfo.set(name, wanted)
    elif command == "bend":
        note = note_with_id(root, sys.argv[3])
        for old in note.findall("PP"):
            note.remove(old)
        for text in sys.argv[4:]:
            fields = text.split(":")
            point = ET.SubElement(note, "PP", t=fields[0], v=fields[1])
            if len(fields) >= 4:
                point.set("hox", fields[2])
                point.set("hoy", fields[3])
                point.set("hix", str(-float(fields[2])))
                point.set("hiy", str(-float(fields[3])))
            if len(fields) >= 5 and fields[4] == "b":
                point.set("hb", "1")
    elif command == "scrivet":
        for text in sys.argv[4:]:
            name, wanted = text.split("=", 1)
            root.set(name, wanted)
        text = ET.tostring(root, encoding="unicode").encode("utf-8") + b"\0"
        with open(sys.argv[3], "wb") as f:
            f.write(b"VC2!" + struct.pack("<I", len(text)) + text)
        return
    elif command == "cclane":
        ident, cc, channel, name = sys.argv[3:7]
        holder = root.find("CCLanes")
        if holder is None:
            holder = ET.SubElement(root, "CCLanes")
        if not any(lane.get("id") == ident for lane in holder.findall("CCLane")):
            ET.SubElement(holder, "CCLane", id=ident, cc=cc, ch=channel, name=name)
    elif command == "lanepoints":
        lane = next((l for l in root.iter("CCLane") if l.get("id") == sys.argv[3]), None)
        if lane is None:
            sys.exit("no CC lane " + sys.argv[3])
        for old in lane.findall("LP"):
            lane.remove(old)
        for text in sys.argv[4:]:
            t, v = text.split(":")
            ET.SubElement(lane, "LP", t=t, v=v)
    elif command == "voiceroute":
        name, on = sys.argv[3:5]
        routes = next(root.iter("VoiceRoutes"), None)
        if routes is None:
            routes = ET.SubElement(root, "VoiceRoutes")
        route = next((r for r in routes.findall("R") if r.get("n") == name), None)
        if route is None:
            route = ET.SubElement(routes, "R", n=name)
        route.set("on", on)
        if len(sys.argv) > 5:
            route.set("t", sys.argv[5])
    elif command == "set":
        for text in sys.argv[3:]:
            name, wanted = text.split("=", 1)
            root.set(name, wanted)
    elif command == "put":
        for old in root.findall("Notes"):
            root.remove(old)
        notes = ET.SubElement(root, "Notes")
        for text in sys.argv[3:]:
            ident, pitch, start, length, *extras = text.split(":")
            note = ET.SubElement(notes, "Note", id=ident, pitch=pitch, start=start, len=length, vel="100")
            for extra in extras:
                name, wanted = extra.split("=", 1)
                if name == "PP":
                    for pair in wanted.split(","):
                        t, v = pair.split("/")
                        ET.SubElement(note, "PP", t=t, v=v)
                else:
                    note.set(name, wanted)
        for name, wanted in (("viewScrollX", "0"), ("viewScrollY", "55"), ("viewZoomX", "2"), ("viewZoomY", "128")):
            root.set(name, wanted)
    elif command == "fxslot":
        chain = root.find("FxChain")
        if chain is None:
            chain = ET.SubElement(root, "FxChain", masterGain="1.0", generatorGain="1.0")
        for old in [e for e in chain.findall("Slot") if e.get("index") == sys.argv[3]]:
            chain.remove(old)
        slot = ET.SubElement(chain, "Slot", index=sys.argv[3])
        for text in sys.argv[4:]:
            name, wanted = text.split("=", 1)
            slot.set(name, wanted)
    elif command == "kit":
        for old in root.findall("BisKit"):
            root.remove(old)
        root.set("useKitMode", "1")
        kit = ET.SubElement(root, "BisKit", version="1", name="Journey kit", level="0")
        for text in sys.argv[3:]:
            index, *pairs = text.split(":")
            pad = ET.SubElement(kit, "Pad", i=index)
            for pair in pairs:
                name, wanted = pair.split("=", 1)
                pad.set(name, wanted)
    elif command == "macro":
        index, slot, name, wanted = sys.argv[3:7]
        macros = root.find("SynthMacros")
        if macros is None:
            macros = ET.SubElement(root, "SynthMacros")
        for old in [m for m in macros.findall("Macro") if m.get("i") == index]:
            macros.remove(old)
        macro = ET.SubElement(macros, "Macro", i=index, slot=slot, name=name, value=wanted)
        for text in sys.argv[7:]:
            ident, label = text.split(":", 1)
            ET.SubElement(macro, "Bind", {"id": ident, "name": label, "from": "0", "to": "1"})
    elif command == "copystate":
        layer_index, copy, source, gain = sys.argv[3:7]
        rack = root.find("Loomwork")
        layers = {layer.get("i"): layer for layer in (rack.findall("Layer") if rack is not None else [])}
        if layer_index not in layers or source not in layers or "." not in layers[source].get("state", ""):
            sys.exit("no layer %s, or no layer %s with a saved synth state" % (layer_index, source))
        layers[layer_index].append(ET.Element("CopyState", k=copy, state=test_sine_state(layers[source].get("state"),
                                                                                          float(gain))))
    elif command == "hosted":
        name, form, identifier = sys.argv[3:6]
        unique_id = sys.argv[6] if len(sys.argv) > 6 else "0"
        for old in root.findall("HostedPlugin"):
            root.remove(old)
        hosted = ET.SubElement(root, "HostedPlugin", filePath=identifier)
        ET.SubElement(hosted, "PLUGIN", name=name, format=form, category="Synth", manufacturer="", version="",
                      file=identifier, uniqueId=unique_id, isInstrument="1", fileTime="0", infoUpdateTime="0",
                      numInputs="0", numOutputs="2", isShell="0", hasARAExtension="0", uid="0")
    else:
        sys.exit("unknown command " + command)
    xml = ET.tostring(root, encoding="unicode")
    text = xml.encode("utf-8") + b"\0"
    value.set("val", encode_memory_block(b"VC2!" + struct.pack("<I", len(text)) + text))
    settings.write(path, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    main()
