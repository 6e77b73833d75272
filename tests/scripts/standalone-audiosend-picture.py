#!/usr/bin/env python3
"""Reads the Audio Send window's picture: an X window dump (xwd, ZPixmap of 24 or 32 bits a pixel) on stdin.
Usage: xwd -silent -id WINDOW | standalone-audiosend-picture.py origin      prints "x y" of the top-left pixel of the
                                                                               editor's background (0x0a0a10);
                                                                               nothing when there is none
       ... | standalone-audiosend-picture.py count RRGGBB X Y W H           prints how many pixels of a rectangle
                                                                               lie within 40 of the colour in each
                                                                               channel
"""
import struct
import sys


def read_dump(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit("unsupported dump of %d bits a pixel" % bits_per_pixel)
    start = header_size + 12 * colours
    step = bits_per_pixel // 8

    def pixel(x, y):
        i = start + y * bytes_per_line + x * step
        b0, b1, b2 = data[i], data[i + 1], data[i + 2]
        return (b2, b1, b0) if byte_order == 0 else (data[i + step - 3], data[i + step - 2], data[i + step - 1])

    return width, height, pixel


def main():
    data = sys.stdin.buffer.read()
    if len(data) < 100:
        return
    width, height, pixel = read_dump(data)
    command = sys.argv[1]
    if command == "origin":
        for y in range(height):
            run = 0
            for x in range(width):
                run = run + 1 if pixel(x, y) == (10, 10, 16) else 0
                # the editor's top edge: a long run of its background
                if run >= 200:
                    print(x - run + 1, y)
                    return
    elif command == "count":
        colour = int(sys.argv[2], 16)
        want = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)
        x0, y0, w, h = (int(v) for v in sys.argv[3:7])
        count = 0
        for y in range(max(0, y0), min(height, y0 + h)):
            for x in range(max(0, x0), min(width, x0 + w)):
                if all(abs(a - b) <= 40 for a, b in zip(pixel(x, y), want)):
                    count += 1
        print(count)


main()
