#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's icon (group 103) as pelk.png, pelk-48.png and pelk.svg.

The picture: 32 x 32 pixels in the standard 16-colour palette, a dark-yellow band (entry 3)
across the middle of a transparent square, filling rows 7 to 23, pierced by two rectangular
openings that leave a post at the left edge and one in the middle; the second opening runs
out of the right edge. pelk-48.png is the same picture at 48 x 48 for the desktop's icon
theme: each of its pixels takes the colour of the picture at the pixel's centre.

Run from anywhere: python3 res/make_icon.py [output folder]. The output is the same bytes on
every run, so the committed files can be checked against it.
"""

import os
import struct
import sys
import zlib

SIZE = 32
PALETTE = [  # the standard 16-colour palette
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT = 0  # as in an icon: colour 0 where the mask lets the background through
BAND = 3

# Rectangles as (left, top, right, bottom), inclusive pixel bounds.
BAND_RECT = (0, 7, SIZE - 1, 23)
OPENINGS = [
    (4, 11, 13, 19),         # between the left post (columns 0-3) and the middle post
    (18, 11, SIZE - 1, 19),  # right of the middle post (columns 14-17), open to the edge
]


def inside(rect, x, y):
    left, top, right, bottom = rect
    return left <= x <= right and top <= y <= bottom


def inside_area(rect, x, y):
    """Whether the point (x, y) of the 32-unit square lies in the area the rectangle covers."""
    left, top, right, bottom = rect
    return left <= x < right + 1 and top <= y < bottom + 1


def pixels(size=SIZE):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = (x + 0.5) * SIZE / size, (y + 0.5) * SIZE / size
            solid = inside_area(BAND_RECT, px, py) and not any(
                inside_area(r, px, py) for r in OPENINGS)
            row.append(BAND if solid else TRANSPARENT)
        rows.append(row)
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(rows):
    # 4 bits per pixel, palette colour type; tRNS makes entry 0 the transparent one.
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for x in range(0, size, 2):
            raw.append(row[x] << 4 | row[x + 1])
    header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    trns = bytes([0 if i == TRANSPARENT else 255 for i in range(TRANSPARENT + 1)])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
            + chunk(b"tRNS", trns) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def svg():
    # The same picture, scalable: the band as one path with the openings cut out (even-odd).
    def rect_path(rect):
        left, top, right, bottom = rect
        return f"M{left} {top}H{right + 1}V{bottom + 1}H{left}Z"

    colour = "#%02x%02x%02x" % PALETTE[BAND]
    path = "".join(rect_path(r) for r in [BAND_RECT] + OPENINGS)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">\n'
            '  <!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n'
            f'  <path fill="{colour}" stroke="none" fill-rule="evenodd" d="{path}"/>\n'
            '</svg>\n')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(out, "pelk.png"), "wb") as f:
        f.write(png(pixels()))
    with open(os.path.join(out, "pelk-48.png"), "wb") as f:
        f.write(png(pixels(48)))
    with open(os.path.join(out, "pelk.svg"), "w", encoding="ascii", newline="\n") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
