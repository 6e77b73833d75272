#!/usr/bin/env python3
"""Reads a window's picture: an X window dump (xwd, ZPixmap of 24 or 32 bits a pixel) on stdin.
Usage: xwd -silent -id WINDOW | standalone-picture.py pixel X Y      prints "r g b" of one pixel
       ... | standalone-picture.py green Y X0 X1                     prints the x of each accent-green pixel
                                                                        (green well above red and blue) on row Y
                                                                        from X0 to X1
       ... | standalone-picture.py clips Y X0                        prints "left-right:rrggbb" for each run of
                                                                        clip pixels (green above red, not below
                                                                        blue) on row Y right of X0, with the
                                                                        colour of the run's middle; gaps of a few
                                                                        pixels join a run
       ... | standalone-picture.py amber Y X0                        prints the x of each amber pixel (red and green
                                                                        well above blue, red above green) on row Y
                                                                        right of X0: the roll's playhead
       ... | standalone-picture.py discs X Y W H                     prints "x,y" for the centre of each light
                                                                        disc of a rectangle (pixels within 24 of
                                                                        0xE2E8F0, joined into marks 6 to 11 pixels
                                                                        wide and high, 12 pixels or more), left to
                                                                        right: the points of the voice panel's
                                                                        curve pads
       ... | standalone-picture.py tabs N Y0 Y1 X0 X1                 prints the y of the first row from Y0 to Y1
                                                                        whose 4-row band holds, at the middle of
                                                                        each of N equal shares of X0 to X1, a run of
                                                                        ink (as ink reads it, against the colour at
                                                                        X0 on that row) centred there: the labels of
                                                                        a strip of N equal tabs
       ... | standalone-picture.py region X Y W H                    prints a digest of a rectangle's pixels
       ... | standalone-picture.py gaps Y X0 X1 LIMIT                prints "left-right" for each run of at least 3
                                                                        columns from X0 to X1 whose pixel on row Y
                                                                        has no channel above LIMIT: the background
                                                                        between cards
       ... | standalone-picture.py glyphs Y0 Y1 X0 X1                 prints "left-right" for each run of columns
                                                                        from X0 to X1 with a light grey pixel in
                                                                        rows Y0 to Y1 (gaps of 3 pixels join a
                                                                        run): the header's glyphs
       ... | standalone-picture.py red X Y W H                       prints "count x y": how many pixels of a
                                                                        rectangle have the red of a destructive
                                                                        confirm button, and the middle of them
       ... | standalone-picture.py ambers X Y W H                    prints "count x y": how many pixels of a
                                                                        rectangle are amber, and the middle of them
       ... | standalone-picture.py amberbox X Y W H [top]            prints "left right top bottom" of the lowest
                                                                        (with "top" the highest) block of rows of a
                                                                        rectangle with amber pixels (gaps of 3 rows
                                                                        join a block): an amber button or chip;
                                                                        nothing without one
       ... | standalone-picture.py accentbox X Y W H [top]           the same for the accent-green pixels: a
                                                                        filled accent button
       ... | standalone-picture.py amberrow X Y W H                  prints "left right y" of the row of a rectangle
                                                                        with the most amber pixels (the first of
                                                                        equals): a filled amber tab
       ... | standalone-picture.py contrast X Y W H                  prints how far (0 to 255) the brightest or
                                                                        darkest pixel of a rectangle stands out
                                                                        from the colour at its left edge's middle
                                                                        (brightness: the largest channel)
       ... | standalone-picture.py ink Y0 Y1 X0 X1                    prints "left-right" for each run of columns
                                                                        from X0 to X1 with a pixel in rows Y0 to Y1
                                                                        that stands out by 40 in brightness from
                                                                        the colour at X0, Y0 (gaps of 4 pixels
                                                                        join a run): a line of text in any colour
       ... | standalone-picture.py boxes X Y W H                     prints "x,y,w,h" for each mark of a rectangle
                                                                        shaped as an empty box of a glyph's size
                                                                        (3 to 20 wide, 8 to 24 high, its outline
                                                                        drawn to square corners, its inside empty): what a font
                                                                        draws for a character it does not have;
                                                                        marks stand out by 60 in brightness from
                                                                        the rectangle's most common brightness
       ... | standalone-picture.py inkrows X0 X1 Y0 Y1                prints "top-bottom" for each run of rows
                                                                        from Y0 to Y1 with a pixel from X0 to X1
                                                                        40 or more off the brightness at X0, Y0
                                                                        (gaps of 3 rows join a run): the items
                                                                        and separators of a menu
       ... | standalone-picture.py greencolumn X                      prints "top-bottom" for each run of
                                                                        note-green pixels (green well above red
                                                                        and blue) down column X; gaps of a few
                                                                        pixels join a run
       ... | standalone-picture.py near Y X0 X1 RRGGBB                prints the x of each pixel on row Y from X0 to
                                                                        X1 within 40 of the colour in each channel
       ... | standalone-picture.py nearcount X Y W H RRGGBB           prints how many pixels of a rectangle are
                                                                        within 40 of the colour in each channel: a
                                                                        text or a mark in that colour
       ... | standalone-picture.py nearmiddle X Y W H RRGGBB          prints "count x y" for those pixels, their
                                                                        middle (nothing when there are none)
       ... | standalone-picture.py exactmiddle X Y W H RRGGBB         the same for the pixels within 3 of the colour
                                                                        in each channel: a flat fill
       ... | standalone-picture.py greencount X Y W H                  prints how many pixels of a rectangle are
                                                                        accent green (as green reads them)
       ... | standalone-picture.py greenishcount X Y W H              prints how many pixels of a rectangle have a
                                                                        green 40 above their red and blue: a green
                                                                        line under a translucent tint
       ... | standalone-picture.py darkcount X Y W H                   prints how many pixels of a rectangle are
                                                                        dark (no channel above 70)
       ... | standalone-picture.py overlay                            prints "NAME X TOP BOTTOM" for the leftmost
                                                                        column in the window's right half with a
                                                                        run of 150 pixels or more of the
                                                                        performance overlay's outline, green
                                                                        (0x22C55E), amber (0xF59E0B) or red
                                                                        (0xEF4444), or nothing (a line that falls
                                                                        across two columns counts where either
                                                                        shows it)
       ... | standalone-picture.py kitcanvas                           prints "ox oy scale" of the kit panel's canvas:
                                                                        the box of the green pixels (green 60 above
                                                                        red, 40 above blue) in the 15 rows from the
                                                                        first below the header with any, left of
                                                                        the middle, is its LOAD button (canvas 12,
                                                                        8, 54 x 22); nothing without one

       ... | standalone-picture.py bodies X Y0 Y1                     prints "top-bottom" for each run of 4 or more
                                                                        pixels on column X from Y0 to Y1 that differ
                                                                        by more than 8 in a channel from the pixel
                                                                        at X, Y1 (gaps of 2 pixels join a run): the
                                                                        buttons of the roll's quick action rail
       ... | standalone-picture.py dark X Y0 Y1                       prints "top-bottom" for each run of 3 or more
                                                                        dark pixels (largest channel below 90) on
                                                                        column X from Y0 to Y1: the black keys of
                                                                        the roll's key strip
       ... | standalone-picture.py lines RRGGBB MINLEN                prints "y x0 x1" for each row with a run of
                                                                        MINLEN or more pixels within 12 of the
                                                                        colour in each channel (the longest run of
                                                                        the row): the frame and separator lines of
                                                                        a window drawn over the editor
       ... | standalone-picture.py runs Y0 Y1 RRGGBB COUNT MIN [MAX]  prints "y left-right ..." for the first row
                                                                        from Y0 to Y1 with COUNT or more runs of one
                                                                        width (within 2 px), MIN (to MAX) pixels long,
                                                                        of pixels within 4 of the colour in each
                                                                        channel: the idle tabs of a tab strip
       ... | standalone-picture.py dials X Y W H                      prints "cx,cy,p" for each knob dial of a
                                                                        rectangle (a 270-degree track of 0x1C1C26,
                                                                        16 px or more across, round a dark body
                                                                        ringed in 0x252530, the value arc drawn over
                                                                        the track), left to right, top to bottom
                                                                        (on a page of the rectangle's most common
                                                                        colour): its centre and the part p (0 to 1)
                                                                        of the rotary travel (0.625 turn to 1.375
                                                                        turns, clockwise from 12 o'clock) that the
                                                                        arc covers: up to where, along the track's
                                                                        middle, less than half of the pixels shows
                                                                        the arc's colour (the band's farthest off
                                                                        the track, by 40 or more in a channel;
                                                                        none: 0)"""
import hashlib
import re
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
    x = min(max(x, 0), width - 1)
    y = min(max(y, 0), height - 1)
    offset = y * bytes_per_line + x * step
    value = int.from_bytes(pixels[offset:offset + step], order)
    return channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)


def byte_offsets():
    """Where red, green and blue lie in a pixel's bytes, when each mask is one whole byte (else None)"""
    offsets = []
    for mask in (red_mask, green_mask, blue_mask):
        shift = (mask & -mask).bit_length() - 1
        if shift < 0 or shift % 8 or mask >> shift != 255:
            return None
        offsets.append(shift // 8 if order == "little" else step - 1 - shift // 8)
    return offsets


def near_tables(wanted, tolerance):
    """One table a channel that translates its byte to 1 within the tolerance of the wanted value, else to 0"""
    return [bytes(1 if abs(v - w) <= tolerance else 0 for v in range(256)) for w in wanted]


def near_row(y, wanted, tables, tolerance):
    """Row y as bytes of 1 for each pixel within the tolerance of the wanted colour in each channel, 0 for the
    others: whole channels at once through the tables (near_tables) when the pixels' bytes allow it"""
    start = y * bytes_per_line
    row = pixels[start:start + width * step]
    offsets = byte_offsets()
    if offsets is None or len(row) < width * step:
        return bytes(1 if all(abs(c - w) <= tolerance for c, w in zip(rgb(x, y), wanted)) else 0
                     for x in range(width))
    hits = -1
    for offset, table in zip(offsets, tables):
        hits &= int.from_bytes(row[offset::step].translate(table), "big")
    return hits.to_bytes(width, "big")


def is_accent(r, g, b):
    return g - r >= 60 and g - b >= 30


def is_amber(r, g, b):
    return r > g and g - b >= 100


def is_clip(r, g, b):
    return g >= 70 and g - r >= 30 and g >= b


def is_confirm_red(r, g, b):
    return r >= 170 and g <= 80 and b <= 80


command = sys.argv[1]
numbers = [int(text, 16) if (command == "near" and i == 3) or (command in ("nearcount", "nearmiddle", "exactmiddle") and i == 4)
           or (command == "lines" and i == 0) or (command == "runs" and i == 2) else int(text)
           for i, text in enumerate(sys.argv[2:])
           if text != "top"]

if command == "pixel":
    print("%d %d %d" % rgb(numbers[0], numbers[1]))
elif command == "green":
    y, x0, x1 = numbers
    print(" ".join(str(x) for x in range(max(x0, 0), min(x1, width - 1) + 1) if is_accent(*rgb(x, y))))
elif command == "kitcanvas":
    top = None
    xs = []
    for y in range(56, height // 2):
        row = [x for x in range(0, width // 2) if (lambda r, g, b: g > r + 60 and g > b + 40)(*rgb(x, y))]
        if row and top is None:
            top = y
        if top is not None:
            if y > top + 14:
                break
            xs += row
    if top is not None and xs:
        scale = (max(xs) - min(xs)) / 54.0
        if 0.3 < scale < 3:
            print(round(min(xs) - 12 * scale, 1), round(top - 8 * scale, 1), round(scale, 4))
elif command == "dark":
    x, y0, y1 = numbers
    runs = []
    for y in range(max(y0, 0), min(y1, height - 1) + 1):
        if max(rgb(x, y)) >= 90:
            continue
        if runs and y - runs[-1][1] <= 1:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    print(" ".join("%d-%d" % (top, bottom) for top, bottom in runs if bottom - top >= 2))
elif command == "gaps":
    y, x0, x1, limit = numbers
    runs = []
    for x in range(max(x0, 0), min(x1, width - 1) + 1):
        if max(rgb(x, y)) > limit:
            continue
        if runs and x - runs[-1][1] <= 1:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    print(" ".join("%d-%d" % (left, right) for left, right in runs if right - left >= 2))
elif command == "amber":
    y, x0 = numbers
    print(" ".join(str(x) for x in range(max(x0, 0), width) if is_amber(*rgb(x, y))))
elif command == "discs":
    x0, y0, w, h = numbers
    x0, y0 = max(x0, 0), max(y0, 0)
    x1, y1 = min(x0 + w, width), min(y0 + h, height)
    light = {(x, y) for y in range(y0, y1) for x in range(x0, x1)
             if all(abs(c - v) <= 24 for c, v in zip(rgb(x, y), (0xE2, 0xE8, 0xF0)))}
    seen, centres = set(), []
    for start in sorted(light):
        if start in seen:
            continue
        seen.add(start)
        todo, mark = [start], []
        while todo:
            x, y = todo.pop()
            mark.append((x, y))
            for nx in (x - 1, x, x + 1):
                for ny in (y - 1, y, y + 1):
                    if (nx, ny) in light and (nx, ny) not in seen:
                        seen.add((nx, ny))
                        todo.append((nx, ny))
        left, right = min(x for x, _ in mark), max(x for x, _ in mark)
        top, bottom = min(y for _, y in mark), max(y for _, y in mark)
        if 6 <= right - left + 1 <= 11 and 6 <= bottom - top + 1 <= 11 and len(mark) >= 12:
            centres.append(((left + right) / 2.0, (top + bottom) / 2.0))
    print(" ".join("%d,%d" % (round(x), round(y)) for x, y in sorted(centres)))
elif command == "tabs":
    count, y0, y1, x0, x1 = numbers
    share = (x1 - x0) / count
    for y in range(max(y0, 0), min(y1, height - 4)):
        field = max(rgb(x0, y))
        runs = []
        for x in range(max(x0, 0), min(x1, width - 1) + 1):
            if not any(abs(max(rgb(x, row)) - field) >= 40 for row in range(y, y + 4)):
                continue
            if runs and x - runs[-1][1] <= 5:
                runs[-1][1] = x
            else:
                runs.append([x, x])
        middles = [x0 + share * (k + 0.5) for k in range(count)]
        if all(any(abs((left + right) / 2 - middle) <= share / 8 and right - left < share * 0.8
                   for left, right in runs) for middle in middles):
            print(y + 2)
            break
elif command == "clips":
    y, x0 = numbers
    runs = []
    for x in range(max(x0, 0), width):
        if not is_clip(*rgb(x, y)):
            continue
        if runs and x - runs[-1][1] <= 4:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    print(" ".join("%d-%d:%02x%02x%02x" % ((left, right) + rgb((left + right) // 2, y))
                   for left, right in runs if right - left >= 8))
elif command == "glyphs":
    y0, y1, x0, x1 = numbers
    runs = []
    for x in range(max(x0, 0), min(x1, width - 1) + 1):
        if not any(min(rgb(x, y)) >= 140 and max(rgb(x, y)) - min(rgb(x, y)) <= 40
                   for y in range(max(y0, 0), min(y1, height - 1) + 1)):
            continue
        if runs and x - runs[-1][1] <= 4:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    print(" ".join("%d-%d" % (left, right) for left, right in runs))
elif command == "red":
    x0, y0, w, h = numbers
    found = [(x, y) for y in range(max(y0, 0), min(y0 + h, height)) for x in range(max(x0, 0), min(x0 + w, width))
             if is_confirm_red(*rgb(x, y))]
    print("%d %d %d" % (len(found), sum(x for x, _ in found) // max(len(found), 1),
                        sum(y for _, y in found) // max(len(found), 1)))
elif command == "ambers":
    x0, y0, w, h = numbers
    found = [(x, y) for y in range(max(y0, 0), min(y0 + h, height)) for x in range(max(x0, 0), min(x0 + w, width))
             if is_amber(*rgb(x, y))]
    print("%d %d %d" % (len(found), sum(x for x, _ in found) // max(len(found), 1),
                        sum(y for _, y in found) // max(len(found), 1)))
elif command in ("amberbox", "accentbox"):
    x0, y0, w, h = numbers[:4]
    wanted = is_amber if command == "amberbox" else is_accent
    xs = range(max(x0, 0), min(x0 + w, width))
    ys = range(max(y0, 0), min(y0 + h, height))
    from_top = sys.argv[-1] == "top"
    rows = {}
    for y in (ys if from_top else reversed(ys)):
        hits = [x for x in xs if wanted(*rgb(x, y))]
        if len(hits) >= 3:
            rows[y] = hits
        elif rows and abs(y - (max(rows) if from_top else min(rows))) > 3:
            break
    if rows:
        print(min(min(v) for v in rows.values()), max(max(v) for v in rows.values()), min(rows), max(rows))
elif command == "amberrow":
    x0, y0, w, h = numbers
    best = None
    for y in range(max(y0, 0), min(y0 + h, height)):
        hits = [x for x in range(max(x0, 0), min(x0 + w, width)) if is_amber(*rgb(x, y))]
        if hits and (best is None or len(hits) > best[0]):
            best = (len(hits), min(hits), max(hits), y)
    if best:
        print(best[1], best[2], best[3])
elif command == "contrast":
    x0, y0, w, h = numbers
    field = max(rgb(x0, y0 + h // 2))
    print(max(abs(max(rgb(x, y)) - field) for y in range(y0, y0 + h) for x in range(x0, x0 + w)))
elif command == "greencolumn":
    x = numbers[0]
    runs = []
    for y in range(height):
        r, g, b = rgb(x, y)
        if not (g >= 110 and g - max(r, b) >= 25):
            continue
        if runs and y - runs[-1][1] <= 4:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    print(" ".join("%d-%d" % (top, bottom) for top, bottom in runs if bottom - top >= 4))
elif command == "bodies":
    x, y0, y1 = numbers
    field = rgb(x, y1)
    runs = []
    for y in range(max(y0, 0), min(y1, height)):
        if max(abs(c - f) for c, f in zip(rgb(x, y), field)) <= 8:
            continue
        if runs and y - runs[-1][1] <= 2:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    print(" ".join("%d-%d" % (top, bottom) for top, bottom in runs if bottom - top >= 3))
elif command == "near":
    y, x0, x1, colour = numbers
    wanted = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)
    print(" ".join(str(x) for x in range(max(x0, 0), min(x1, width - 1) + 1)
                   if all(abs(c - w) <= 40 for c, w in zip(rgb(x, y), wanted))))
elif command in ("nearcount", "nearmiddle", "exactmiddle"):
    x0, y0, w, h, colour = numbers
    wanted = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)
    within = 3 if command == "exactmiddle" else 40
    found = [(x, y) for y in range(max(y0, 0), min(y0 + h, height)) for x in range(max(x0, 0), min(x0 + w, width))
             if all(abs(c - v) <= within for c, v in zip(rgb(x, y), wanted))]
    if command == "nearcount":
        print(len(found))
    elif found:
        print("%d %d %d" % (len(found), sum(x for x, _ in found) // len(found), sum(y for _, y in found) // len(found)))
elif command == "lines":
    colour, least = numbers
    wanted = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)
    tables = near_tables(wanted, 12)
    for y in range(height):
        # The row's longest run (the first of equals)
        row = near_row(y, wanted, tables, 12)
        runs = [(m.end() - m.start(), m.start(), m.end() - 1) for m in re.finditer(b"\x01+", row)]
        best = max(runs, key=lambda run: run[0]) if runs else (0, 0, -1)
        if best[0] >= least:
            print("%d %d %d" % (y, best[1], best[2]))
elif command == "greenishcount":
    x0, y0, w, h = numbers
    print(sum(1 for y in range(max(y0, 0), min(y0 + h, height)) for x in range(max(x0, 0), min(x0 + w, width))
              if (lambda r, g, b: g - r >= 40 and g - b >= 40)(*rgb(x, y))))
elif command == "greencount":
    x0, y0, w, h = numbers
    print(sum(1 for y in range(max(y0, 0), min(y0 + h, height)) for x in range(max(x0, 0), min(x0 + w, width))
              if is_accent(*rgb(x, y))))
elif command == "darkcount":
    x0, y0, w, h = numbers
    print(sum(1 for y in range(max(y0, 0), min(y0 + h, height)) for x in range(max(x0, 0), min(x0 + w, width))
              if max(rgb(x, y)) <= 70))
elif command == "region":
    x, y, w, h = numbers
    digest = hashlib.md5()
    for row in range(max(y, 0), min(y + h, height)):
        start = row * bytes_per_line + max(x, 0) * step
        digest.update(pixels[start:start + max(min(w, width - x), 0) * step])
    print(digest.hexdigest())
elif command == "ink":
    y0, y1, x0, x1 = numbers
    field = max(rgb(x0, y0))
    runs = []
    for x in range(max(x0, 0), min(x1, width - 1) + 1):
        if not any(abs(max(rgb(x, y)) - field) >= 40 for y in range(max(y0, 0), min(y1, height - 1) + 1)):
            continue
        if runs and x - runs[-1][1] <= 5:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    print(" ".join("%d-%d" % (left, right) for left, right in runs))
elif command == "inkrows":
    x0, x1, y0, y1 = numbers
    field = max(rgb(x0, y0))
    runs = []
    for y in range(max(y0, 0), min(y1, height - 1) + 1):
        if not any(abs(max(rgb(x, y)) - field) >= 40 for x in range(max(x0, 0), min(x1, width - 1) + 1)):
            continue
        if runs and y - runs[-1][1] <= 3:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    print(" ".join("%d-%d" % (top, bottom) for top, bottom in runs))
elif command == "boxes":
    x0, y0, w, h = numbers
    x0, y0 = max(x0, 0), max(y0, 0)
    x1, y1 = min(x0 + w, width), min(y0 + h, height)
    shades = {(x, y): max(rgb(x, y)) for y in range(y0, y1) for x in range(x0, x1)}
    counts = {}
    for shade in shades.values():
        counts[shade] = counts.get(shade, 0) + 1
    field = max(counts, key=counts.get)
    ink = {p for p, shade in shades.items() if abs(shade - field) >= 60}
    seen = set()
    boxes = []
    for start in sorted(ink):
        if start in seen:
            continue
        # One mark: the ink pixels joined to this one, diagonals included
        seen.add(start)
        todo, mark = [start], []
        while todo:
            x, y = todo.pop()
            mark.append((x, y))
            for nx in (x - 1, x, x + 1):
                for ny in (y - 1, y, y + 1):
                    if (nx, ny) in ink and (nx, ny) not in seen:
                        seen.add((nx, ny))
                        todo.append((nx, ny))
        left, right = min(x for x, _ in mark), max(x for x, _ in mark)
        top, bottom = min(y for _, y in mark), max(y for _, y in mark)
        bw, bh = right - left + 1, bottom - top + 1
        if not (3 <= bw <= 20 and 8 <= bh <= 24):
            continue
        outline = [(x, y) for x in range(left, right + 1) for y in (top, bottom)] + \
                  [(x, y) for y in range(top + 1, bottom) for x in (left, right)]
        inside = [(x, y) for x in range(left + 1, right) for y in range(top + 1, bottom)]
        drawn = sum((p in ink) for p in outline) / len(outline)
        filled = sum((p in ink) for p in inside) / max(len(inside), 1)
        corners = all(p in ink for p in ((left, top), (right, top), (left, bottom), (right, bottom)))
        if corners and drawn >= 0.85 and filled <= 0.05:
            boxes.append("%d,%d,%d,%d" % (left, top, bw, bh))
    print(" ".join(boxes))
elif command == "runs":
    y0, y1, colour, count, shortest = numbers[:5]
    longest = numbers[5] if len(numbers) > 5 else width
    wanted = ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)

    def close(x, y):
        return all(abs(a - b) <= 4 for a, b in zip(rgb(x, y), wanted))

    for y in range(max(y0, 0), min(y1, height - 1) + 1):
        found, start = [], None
        for x in range(width + 1):
            inside = x < width and close(x, y)
            if inside and start is None:
                start = x
            elif not inside and start is not None:
                if shortest <= x - start <= longest:
                    found.append("%d-%d" % (start, x - 1))
                start = None
        # Tabs are alike: COUNT runs of one width (within 2 px)
        spans = [tuple(map(int, f.split("-"))) for f in found]
        for first in spans:
            alike = [r for r in spans if abs((r[1] - r[0]) - (first[1] - first[0])) <= 2]
            if len(alike) >= count:
                print(y, " ".join("%d-%d" % r for r in alike))
                sys.exit(0)
elif command == "dials":
    import math
    x0, y0, w0, h0 = numbers
    x1, y1 = min(x0 + w0, width), min(y0 + h0, height)
    x0, y0 = max(x0, 0), max(y0, 0)
    track = (0x1C, 0x1C, 0x26)

    def off_track(colour):
        return max(abs(a - b) for a, b in zip(colour, track))

    # A dial is its track with the value arc over it, the ring of its body and the pointer: the pixels that stand
    # out by 6 from the page, the rectangle's most common colour (the body itself is nearly the page's colour)
    counts = {}
    for y in range(y0, y1, 3):
        for x in range(x0, x1, 3):
            counts[rgb(x, y)] = counts.get(rgb(x, y), 0) + 1
    page = max(counts, key=counts.get)

    def on_dial(x, y):
        return any(abs(a - b) >= 6 for a, b in zip(rgb(x, y), page))

    seen, dials = set(), []
    for y in range(y0, y1):
        for x in range(x0, x1):
            if (x, y) in seen or not on_dial(x, y):
                continue
            stack, points = [(x, y)], []
            seen.add((x, y))
            while stack:
                px_, py_ = stack.pop()
                points.append((px_, py_))
                for nx, ny in ((px_ + 1, py_), (px_ - 1, py_), (px_, py_ + 1), (px_, py_ - 1)):
                    if (nx, ny) not in seen and x0 <= nx < x1 and y0 <= ny < y1 and on_dial(nx, ny):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            xs = [q[0] for q in points]
            ys = [q[1] for q in points]
            bw, bh = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
            # The track reaches 9, 12 and 3 o'clock but ends at 7:30 and 4:30: a little lower than wide
            if bw < 16 or not 0.75 * bw <= bh <= 1.02 * bw:
                continue
            # Its outer edge is the knob's half size less 1.25 of its 36ths; the track's middle 1.25 further in
            outer = bw / 2.0
            unit = outer / 16.75
            radius = outer - 1.25 * unit
            cx, cy = (min(xs) + max(xs) + 1) / 2.0, min(ys) + outer
            band = [q for q in points if abs(math.hypot(q[0] + 0.5 - cx, q[1] + 0.5 - cy) - radius) <= 1.25 * unit]
            if len(band) < 0.5 * len(points):
                continue
            # The arc's colour: the pixel of the track's middle farthest off the track's colour; the body's ring
            # (0x252530, 0x3A3A48 hovered) blends into the band's edge, so only a colour far off the track is an arc
            middle = [q for q in band if abs(math.hypot(q[0] + 0.5 - cx, q[1] + 0.5 - cy) - radius) <= 0.8]
            strongest = max(middle, key=lambda q: off_track(rgb(*q)), default=None)
            start, end, p = 1.25 * math.pi, 2.75 * math.pi, 0.0
            if strongest is not None and off_track(rgb(*strongest)) >= 40:
                ink = [a - b for a, b in zip(rgb(*strongest), track)]
                norm = sum(v * v for v in ink)

                def arc_cover(x, y):
                    """How much of a pixel the arc covers, 0 to 1: its colour's way from the track to the arc's"""
                    shift = sum((a - b) * v for a, b, v in zip(rgb(x, y), track, ink)) / norm
                    return min(max(shift, 0.0), 1.0)

                def arc_cover_at(fx, fy):
                    """The cover at a point, between the centres of the four pixels round it"""
                    fx, fy = fx - 0.5, fy - 0.5
                    ix, iy = math.floor(fx), math.floor(fy)
                    tx, ty = fx - ix, fy - iy
                    return (arc_cover(ix, iy) * (1 - tx) * (1 - ty) + arc_cover(ix + 1, iy) * tx * (1 - ty)
                            + arc_cover(ix, iy + 1) * (1 - tx) * ty + arc_cover(ix + 1, iy + 1) * tx * ty)

                # The arc ends where the cover along the track's middle falls below half
                steps, last = 800, None
                for k in range(steps + 1):
                    angle = start + (end - start) * k / steps
                    if arc_cover_at(cx + radius * math.sin(angle), cy - radius * math.cos(angle)) >= 0.5:
                        last = k
                p = 0.0 if last is None else last / steps
            dials.append((cy, cx, p, outer))
    # Rows of dials (centres less than a dial's half size apart in height), each left to right: the arc's edge may
    # move a centre by a pixel
    rows = []
    for dial in sorted(dials):
        if rows and dial[0] - rows[-1][0][0] < dial[3]:
            rows[-1].append(dial)
        else:
            rows.append([dial])
    ordered = [dial for row in rows for dial in sorted(row, key=lambda d: d[1])]
    print(" ".join("%d,%d,%.3f" % (cx, cy, p) for cy, cx, p, _ in ordered))
elif command == "overlay":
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
else:
    sys.exit("unknown command " + command)
