#!/usr/bin/env python3
"""Finds the built-in synth panel's canvas in a window's picture (an X window dump, xwd, on stdin) from its active
SYNTH engine tab: the highest accent-green outline below the window's 48-high header, the rectangle (628, 9, 72, 24)
of the canvas, outlined in 0xD922C55E.
Usage: xwd -silent -id WINDOW | standalone-synth-canvas.py      prints "scale offsetX offsetY", nothing without
                                                                   a waveform"""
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


def accent_green(value):
    r, g, b = channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)
    return abs(r - 31) <= 25 and abs(g - 172) <= 30 and abs(b - 84) <= 25


# The byte of a pixel that holds the green channel, where each channel is one byte of a 4-byte pixel
green_byte = None
if step == 4 and green_mask in (0xff, 0xff00, 0xff0000, 0xff000000):
    green_byte = (green_mask.bit_length() - 8) // 8
    green_byte = green_byte if order == "little" else 3 - green_byte
# Green bytes near the accent's 172 read as 1, others as 0: a row's candidates are found at C speed
near_green = bytes(1 if abs(g - 172) <= 30 else 0 for g in range(256))


def candidates(row):
    if green_byte is None:
        return range(width)
    marks = row[green_byte::4].translate(near_green)
    found, x = [], marks.find(1)
    while x >= 0:
        found.append(x)
        x = marks.find(1, x + 1)
    return found


# Rows are read top down from below the header; only the 40 rows from the first one holding the outline are needed
xs, ys = [], []
top = None
for y in range(60, height):
    if top is not None and y > top + 40:
        break
    row = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
    for x in candidates(row):
        if accent_green(int.from_bytes(row[x * step:x * step + step], order)):
            xs.append(x)
            ys.append(y)
            if top is None:
                top = y

if len(xs) < 20:
    sys.exit(0)

tab = [x for x, y in zip(xs, ys) if y <= top + 40]
scale = (max(tab) - min(tab) + 1) / 72.0
offset_x = min(tab) - 628.0 * scale
offset_y = top - 9.0 * scale

if not 0.4 <= scale <= 3.0:  # not the tab strip (a menu or the browser still in front)
    sys.exit(0)

print("%.4f %.2f %.2f" % (scale, offset_x, offset_y))
