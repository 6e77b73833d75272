#!/usr/bin/env python3
"""Reads the roll's strike labels and runner from a window's picture: an X window dump (xwd, ZPixmap of 24 or 32 bits
a pixel) on stdin.
Usage: ... | standalone-strike-picture.py row X0 X1         prints "TOP BOTTOM": the first run of 30 or more note-green pixels
                                                            down the first column from X0 to X1 (every 5th) that
                                                            has one (the note row there), or nothing
       ... | standalone-strike-picture.py ink X Y W H       prints "COUNT LEFT MEANX": how many accent-green pixels
                                                            a rectangle holds, the leftmost one's x and their mean x
                                                            (0 0 0 when none)"""
import struct
import sys

data = sys.stdin.buffer.read()
(header_size, _, _, _, width, height, _, byte_order, _, _, _, bits_per_pixel, bytes_per_line, _, red_mask, green_mask,
 blue_mask, _, _, colours, _, _, _, _, _) = struct.unpack(">25I", data[:100])

if bits_per_pixel not in (24, 32):
    sys.exit("an X dump of %d bits a pixel is not read here" % bits_per_pixel)

pixels = data[header_size + 12 * colours:]
step = bits_per_pixel // 8
order = "little" if byte_order == 0 else "big"


def channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    return (value & mask) >> shift


def rgb(x, y):
    offset = y * bytes_per_line + x * step
    value = int.from_bytes(pixels[offset:offset + step], order)
    return channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)


def is_note(r, g, b):
    return g >= 110 and g - max(r, b) >= 25


def is_accent(r, g, b):
    return g - r >= 60 and g - b >= 30


command = sys.argv[1]
numbers = [int(text) for text in sys.argv[2:]]

if command == "row":
    found = None
    for x in range(max(numbers[0], 0), min(numbers[1], width - 1), 5):
        top = None
        for y in range(height):
            if is_note(*rgb(x, y)):
                if top is None:
                    top = y
            elif top is not None:
                if y - top >= 30:
                    found = (top, y - 1)
                    break
                top = None
        if found:
            print("%d %d" % found)
            break
elif command == "ink":
    x0, y0, w, h = numbers
    found = [x for y in range(max(y0, 0), min(y0 + h, height)) for x in range(max(x0, 0), min(x0 + w, width))
             if is_accent(*rgb(x, y))]
    print("%d %d %d" % (len(found), min(found) if found else 0, sum(found) // max(len(found), 1)))
else:
    sys.exit("unknown command " + command)
