#!/usr/bin/env python3
"""Finds the performance overlay in a window's picture: an X window dump (xwd, ZPixmap of 24 or 32 bits a pixel)
on stdin. The overlay's outline is drawn in green (0x22C55E), amber (0xF59E0B) or red (0xEF4444); its left edge is
a column of at least 150 pixels of one of them (a line that falls across two columns counts where either shows it).
Prints "NAME X TOP BOTTOM" for the leftmost such column in the window's right half, or nothing.
Usage: xwd -silent -id WINDOW | standalone-perf-overlay.py"""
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


def outline_name(r, g, b):
    """The outline colour a pixel shows, also where the 1-pixel line falls across two pixels and is blended."""
    if g - r >= 50 and g - b >= 25:
        return "green"
    if r > g and g - b >= 60 and r - b >= 100:
        return "amber"
    if r - g >= 80 and r - b >= 80:
        return "red"
    return None


def column_name(x, y):
    return outline_name(*rgb(x, y)) or (outline_name(*rgb(x + 1, y)) if x + 1 < width else None)


for x in range(width // 2, width):
    run_name, run_start = None, 0
    for y in range(height + 1):
        name = column_name(x, y) if y < height else None
        if name != run_name:
            if run_name is not None and y - run_start >= 150:
                print("%s %d %d %d" % (run_name, x, run_start, y - 1))
                sys.exit(0)
            run_name, run_start = name, y
