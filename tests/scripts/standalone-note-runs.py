#!/usr/bin/env python3
"""Prints where notes are drawn along one row of a window's picture: reads a binary PPM (P6) on stdin and prints
"left-right" for each run of note-green pixels on row Y (gaps of a few pixels, such as label text, join a run).
Usage: xwd -silent -id WINDOW | convert xwd:- ppm:- | standalone-note-runs.py Y"""
import sys

data = sys.stdin.buffer.read()
fields = []
position = 0

while len(fields) < 4:
    while data[position:position + 1].isspace():
        position += 1
    if data[position:position + 1] == b"#":
        position = data.index(b"\n", position)
        continue
    end = position
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[position:end])
    position = end

width, height = int(fields[1]), int(fields[2])
pixels = data[position + 1:]
y = min(max(int(sys.argv[1]), 0), height - 1)
row = pixels[y * width * 3:(y + 1) * width * 3]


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
