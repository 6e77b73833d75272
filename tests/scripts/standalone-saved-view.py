#!/usr/bin/env python3
"""Prints the piano roll's view (viewScrollX viewScrollY viewZoomX viewZoomY) from the plug-in state that the
Standalone saved in its settings file: the "filterState" value is JUCE's MemoryBlock text ("size.chars", six
bits a character, lowest bits first) of the processor's binary XML block ("VC2!", a 32-bit length, the text).
Usage: standalone-saved-view.py SETTINGS_FILE"""
import re
import struct
import sys
import xml.etree.ElementTree as ET

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
NAMES = ("viewScrollX", "viewScrollY", "viewZoomX", "viewZoomY")


def decode_memory_block(text):
    size, chars = text.split(".", 1)
    size = int(size)
    bits = 0
    for i, ch in enumerate(chars):
        bits |= ALPHABET.index(ch) << (6 * i)
    return (bits & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def main():
    root = ET.parse(sys.argv[1]).getroot()
    state = next((v.get("val") for v in root.iter("VALUE") if v.get("name") == "filterState"), None)
    if not state:
        sys.exit("no filterState in " + sys.argv[1])
    data = decode_memory_block(state)
    if data[:4] != b"VC2!":
        sys.exit("the saved state is not an XML block")
    length = struct.unpack("<I", data[4:8])[0]
    xml = data[8:8 + length].decode("utf-8")
    values = []
    for name in NAMES:
        found = re.search(r'\b%s="([^"]*)"' % name, xml)
        if not found:
            sys.exit("no %s in the saved state" % name)
        values.append(found.group(1))
    print(" ".join(values))


if __name__ == "__main__":
    main()
