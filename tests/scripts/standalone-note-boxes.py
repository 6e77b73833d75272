#!/usr/bin/env python3
"""Prints the boxes in which notes are drawn in a window's picture: reads an X window dump (xwd, ZPixmap of 24 or
32 bits a pixel) on stdin and prints "top bottom left right" for each band of rows holding note-green pixels (the
pixels the note runs reader counts), the band's leftmost and rightmost such pixel, top band first. Bands thinner
than 4 rows (label strokes, outlines) are left out. With a rectangle given, only the pixels inside it count.
Usage: xwd -silent -id WINDOW | standalone-note-boxes.py [LEFT TOP RIGHT BOTTOM]"""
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


def shift_of(mask):
    return (mask & -mask).bit_length() - 1


rs, gs, bs = shift_of(red_mask), shift_of(green_mask), shift_of(blue_mask)
x0, y0, x1, y1 = (int(v) for v in sys.argv[1:5]) if len(sys.argv) >= 5 else (0, 0, width, height)
x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, width), min(y1, height)
bands = []
for y in range(y0, y1):
    line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
    xs = []
    for x in range(x0 - x0 % 2, x1, 2):
        value = int.from_bytes(line[x * step:(x + 1) * step], order)
        r, g, b = (value & red_mask) >> rs, (value & green_mask) >> gs, (value & blue_mask) >> bs
        if g >= 110 and g - max(r, b) >= 25:
            xs.append(x)
    if len(xs) < 5:
        continue
    if bands and bands[-1][1] == y - 1:
        bands[-1][1] = y
        bands[-1][2] = min(bands[-1][2], xs[0])
        bands[-1][3] = max(bands[-1][3], xs[-1])
    else:
        bands.append([y, y, xs[0], xs[-1]])

for top, bottom, left, right in bands:
    if bottom - top >= 3:
        print(top, bottom, left, right)
