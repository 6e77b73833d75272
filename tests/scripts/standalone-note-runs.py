#!/usr/bin/env python3
"""Prints where notes are drawn along one row of a window's picture: reads an X window dump (xwd, ZPixmap of 24 or
32 bits a pixel) on stdin and prints "left-right" for each run of note-green pixels on row Y (gaps of a few pixels,
such as label text, join a run).
Usage: xwd -silent -id WINDOW | standalone-note-runs.py Y"""
import struct
import sys

data = sys.stdin.buffer.read()
(header_size, _, _, _, width, height, _, byte_order, _, _, _, bits_per_pixel, bytes_per_line, _, red_mask, green_mask,
 blue_mask, _, _, colours, _, _, _, _, _) = struct.unpack(">25I", data[:100])

if bits_per_pixel not in (24, 32):
    sys.exit("an X dump of %d bits a pixel is not read here" % bits_per_pixel)

pixels = data[header_size + 12 * colours:]
y = min(max(int(sys.argv[1]), 0), height - 1)
step = bits_per_pixel // 8
line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
order = "little" if byte_order == 0 else "big"


def channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    return (value & mask) >> shift


row = []
for x in range(width):
    value = int.from_bytes(line[x * step:(x + 1) * step], order)
    row += [channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)]


def is_note(x):
    r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
    return g >= 110 and g - max(r, b) >= 25


runs = []
for x in range(width):
    if not is_note(x):
        continue
    if runs and x - runs[-1][1] <= 4:
        runs[-1][1] = x
    else:
        runs.append([x, x])

print(" ".join("%d-%d" % (left, right) for left, right in runs if right - left >= 8))
