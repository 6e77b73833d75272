#!/usr/bin/env python3
"""Reference Douglas-Peucker reduction for the curve-simplification tests.

Each input line is "tolerance t0 v0 t1 v1 ..."; each output line lists the indices of the points kept, by
perpendicular distance in the (t, value) plane, the first farthest point winning ties.
"""

import sys

import numpy as np


def keep(points, tolerance):
    n = len(points)
    kept = np.zeros(n, dtype=bool)
    kept[0] = kept[-1] = True
    stack = [(0, n - 1)]
    while stack:
        a, b = stack.pop()
        if b - a <= 1:
            continue
        chord = points[b] - points[a]
        length = np.hypot(*chord)
        inner = points[a + 1:b] - points[a]
        if length < 1e-12:
            distances = np.hypot(inner[:, 0], inner[:, 1])
        else:
            distances = np.abs(inner[:, 0] * chord[1] - inner[:, 1] * chord[0]) / length
        far = int(np.argmax(distances))
        if distances[far] > tolerance:
            kept[a + 1 + far] = True
            stack += [(a, a + 1 + far), (a + 1 + far, b)]
    return np.flatnonzero(kept)


for line in open(sys.argv[1]):
    numbers = [float(x) for x in line.split()]
    if not numbers:
        continue
    points = np.array(numbers[1:]).reshape(-1, 2)
    print(" ".join(str(i) for i in keep(points, numbers[0])))
