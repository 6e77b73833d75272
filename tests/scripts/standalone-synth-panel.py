#!/usr/bin/env python3
"""Finds the built-in synth panel in a window's picture (an X window dump on stdin, as standalone-picture.py reads).
Usage: ... | standalone-synth-panel.py mapping     prints "x0 y0 scale": the window point of the canvas origin
                                                  and the canvas scale, found from the flat response lines the
                                                  PRESSURE (yellow) and SLIDE (green) pads draw at no depth
       ... | standalone-synth-panel.py grip X0 X1 Y  prints the x of the first pixel of a grip's fill (0x12ffffff over
                                                  the card) on row Y from X0 to X1: the grip's left edge"""
import struct
import sys

data = sys.stdin.buffer.read()
(header_size, _, _, _, width, height, _, byte_order, _, _, _, bits_per_pixel, bytes_per_line, _, red_mask, green_mask,
 blue_mask, _, _, colours, _, _, _, _, _) = struct.unpack(">25I", data[:100])
pixels = data[header_size + 12 * colours:]
step = bits_per_pixel // 8
order = "little" if byte_order == 0 else "big"


def channel(value, mask):
    return (value & mask) >> ((mask & -mask).bit_length() - 1)


def rgb(x, y):
    x = min(max(x, 0), width - 1)
    y = min(max(y, 0), height - 1)
    offset = y * bytes_per_line + x * step
    value = int.from_bytes(pixels[offset:offset + step], order)
    return channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)


def row_of_most(test):
    """The row holding the most pixels that pass the test, and its leftmost such pixel."""
    best = (0, None, None)
    for y in range(height):
        xs = [x for x in range(0, width) if test(*rgb(x, y))]
        if len(xs) > best[0]:
            best = (len(xs), y, xs[0])
    return best[1], best[2]


def is_pressure_yellow(r, g, b):
    return r > 220 and 170 < g < 225 and b < 110


def is_slide_green(r, g, b):
    return r < 110 and g > 200 and 120 < b < 200


if sys.argv[1] == "mapping":
    # With no pressure or slide depth, the PRESSURE and SLIDE pads draw flat lines along their inner floors (canvas
    # y 718), starting at canvas x 310 and 426
    y, yellow_x = row_of_most(is_pressure_yellow)
    _, green_x = row_of_most(is_slide_green)
    if y is None or green_x is None or green_x <= yellow_x:
        sys.exit(1)
    scale = (green_x - yellow_x) / 116.0
    print(yellow_x - 310.0 * scale, y - 718.0 * scale, scale)
elif sys.argv[1] == "grip":
    x0, x1, y = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    for x in range(x0, x1):
        r, g, b = rgb(x, y)
        if 24 <= r <= 34 and 28 <= g <= 38 and 40 <= b <= 52:
            print(x)
            break
