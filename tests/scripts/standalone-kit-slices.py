#!/usr/bin/env python3
"""The built-in kit in a Standalone settings file's saved state.
Usage: standalone-kit-slices.py write SETTINGS LOOP            plays the kit, with LOOP as its slice source (no cuts)
       standalone-kit-slices.py check SETTINGS LOOP N SPACING  passes when pads 1 to N play LOOP from frame
                                                               SPACING x (i - 1) (within 600) to the next slice's
                                                               start (the last to the end), the slicer holds N - 1
                                                               cuts, and no other pad plays LOOP; prints the pads"""
import importlib.util
import os
import struct
import sys
import xml.etree.ElementTree as ET

spec = importlib.util.spec_from_file_location("state", os.path.join(os.path.dirname(__file__), "standalone-state.py"))
state = importlib.util.module_from_spec(spec)
spec.loader.exec_module(state)

command, settings, loop = sys.argv[1], sys.argv[2], sys.argv[3]
tree = ET.parse(settings)
value = state.state_value(tree)
root = ET.fromstring(state.read_xml(value).rstrip("\0").encode("utf-8"))

if command == "write":
    for old in root.findall("BisKit"):
        root.remove(old)
    root.set("useKitMode", "1")
    kit = ET.SubElement(root, "BisKit", version="1", name="Slice journey", level="0")
    ET.SubElement(kit, "Slicer", file=loop)
    text = ET.tostring(root, encoding="unicode").encode("utf-8") + b"\0"
    value.set("val", state.encode_memory_block(b"VC2!" + struct.pack("<I", len(text)) + text))
    tree.write(settings, encoding="UTF-8", xml_declaration=True)
    sys.exit(0)

count, spacing = int(sys.argv[4]), int(sys.argv[5])
kit = root.find("BisKit")
if kit is None:
    sys.exit("the saved state holds no kit")
pads = {int(p.get("i")): p for p in kit.findall("Pad")}
ok = True
for i in range(16):
    pad = pads.get(i)
    plays = pad is not None and pad.get("file") == loop
    start, end = (int(pad.get("start", "0")), int(pad.get("end", "0"))) if plays else (0, 0)
    print("pad %d: %s %d-%d" % (i + 1, "loop" if plays else "-", start, end))
    if i >= count:
        ok = ok and not plays
        continue
    ok = ok and plays and abs(start - spacing * i) <= 600
    ok = ok and (end == 0 if i == count - 1 else abs(end - spacing * (i + 1)) <= 600)
slicer = kit.find("Slicer")
cuts = slicer.get("cuts", "").split() if slicer is not None else []
print("cuts: " + " ".join(cuts))
ok = ok and slicer is not None and slicer.get("file") == loop and len(cuts) == count - 1
sys.exit(0 if ok else 1)
