#!/usr/bin/env python3
"""Reference reduction of a curve to a point count for the count-based Simplify tests.

Each input line is "target t0 v0 t1 v1 ..."; each output line lists the indices of the points kept: the
Ramer-Douglas-Peucker set by distance to the segment (projection clamped to its ends, the first farthest point
winning ties) at a tolerance bisected over 0..1 until at most target points stay.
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
        length_squared = float(chord @ chord)
        inner = points[a + 1:b] - points[a]
        if length_squared < 1e-12:
            distances = np.hypot(inner[:, 0], inner[:, 1])
        else:
            u = np.clip((inner @ chord) / length_squared, 0.0, 1.0)
            offset = inner - np.outer(u, chord)
            distances = np.hypot(offset[:, 0], offset[:, 1])
        far = int(np.argmax(distances))
        if distances[far] > tolerance:
            kept[a + 1 + far] = True
            stack += [(a + 1 + far, b), (a, a + 1 + far)]
    return kept


def reduce_to(points, target):
    n = len(points)
    if n <= 2 or target >= n:
        return np.arange(n)
    goal = max(target, 2)
    lo, hi, best = 0.0, 1.0, 0.0
    for _ in range(50):
        mid = (lo + hi) * 0.5
        count = int(keep(points, mid).sum())
        if count > goal:
            lo = mid
        else:
            best = mid
            if count == goal:
                break
            hi = mid
    kept = keep(points, best)
    while kept.sum() > goal and best < 1.0:
        best = max(best * 1.1, 0.0001)
        kept = keep(points, best)
    return np.flatnonzero(kept)


for line in open(sys.argv[1]):
    numbers = [float(x) for x in line.split()]
    if not numbers:
        continue
    points = np.array(numbers[1:]).reshape(-1, 2)
    print(" ".join(str(i) for i in reduce_to(points, int(numbers[0]))))
