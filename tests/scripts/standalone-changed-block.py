#!/usr/bin/env python3
"""Finds where a window opened inside a window's picture: compares two X window dumps (xwd, ZPixmap of 24 or 32
bits a pixel) of the same window and prints "left top right bottom" of the largest block of changed pixels: the
longest run of columns in which at least a quarter of the rows changed, then within those columns the longest run of
rows in which at least half of the columns changed. Prints nothing when no column changed that much.
Usage: standalone-changed-block.py BEFORE.xwd AFTER.xwd"""
import struct
import sys


def read_dump(path):
    with open(path, "rb") as f:
        data = f.read()
    (header_size, _, _, _, width, height, _, byte_order, _, _, _, bits_per_pixel, bytes_per_line, _, _, _, _, _, _,
     colours, _, _, _, _, _) = struct.unpack(">25I", data[:100])
    if bits_per_pixel not in (24, 32):
        sys.exit("an X dump of %d bits a pixel is not read here" % bits_per_pixel)
    return width, height, bits_per_pixel // 8, bytes_per_line, data[header_size + 12 * colours:]


def longest_run(flags):
    best, start = (0, -1, -1), None
    for i, flag in enumerate(flags + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            if i - start > best[0]:
                best = (i - start, start, i - 1)
            start = None
    return best[1], best[2]


def main():
    width, height, step, stride, before = read_dump(sys.argv[1])
    width2, height2, _, _, after = read_dump(sys.argv[2])
    if (width, height) != (width2, height2):
        sys.exit("the two pictures differ in size")

    def changed(x, y):
        i = y * stride + x * step
        a, b = before[i:i + 3], after[i:i + 3]
        return max(abs(a[k] - b[k]) for k in range(3)) > 2

    mask = [[changed(x, y) for x in range(width)] for y in range(height)]
    columns = [sum(mask[y][x] for y in range(height)) * 4 >= height for x in range(width)]
    left, right = longest_run(columns)
    if left < 0:
        return
    span = right - left + 1
    rows = [sum(mask[y][left:right + 1]) * 2 >= span for y in range(height)]
    top, bottom = longest_run(rows)
    if top < 0:
        return
    print(left, top, right, bottom)


main()
