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


xs, ys = [], []
for y in range(height):
    row = y * bytes_per_line
    for x in range(width):
        value = int.from_bytes(pixels[row + x * step:row + x * step + step], order)
        r, g, b = channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)
        if y >= 60 and abs(r - 31) <= 25 and abs(g - 172) <= 30 and abs(b - 84) <= 25:
            xs.append(x)
            ys.append(y)

if len(xs) < 20:
    sys.exit(0)

top = min(ys)
tab = [x for x, y in zip(xs, ys) if y <= top + 40]
scale = (max(tab) - min(tab) + 1) / 72.0
offset_x = min(tab) - 628.0 * scale
offset_y = top - 9.0 * scale

if not 0.4 <= scale <= 3.0:  # not the tab strip (a menu or the browser still in front)
    sys.exit(0)

print("%.4f %.2f %.2f" % (scale, offset_x, offset_y))
