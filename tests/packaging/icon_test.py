#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The committed icon files against their description and against res/make_icon.py.

usage: icon_test.py SOURCE_DIR
"""

import importlib.util
import os
import struct
import sys
import zlib

source = sys.argv[1]
res = os.path.join(source, "res")
icon_module = importlib.util.spec_from_file_location("make_icon", os.path.join(res, "make_icon.py"))
make_icon = importlib.util.module_from_spec(icon_module)
icon_module.loader.exec_module(make_icon)

failures = []


def check(what, ok):
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures.append(what)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    chunks, pos = {}, 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        assert zlib.crc32(kind + body) == crc, f"bad checksum in {kind}"
        chunks[kind] = chunks.get(kind, b"") + body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    return width, height, depth, colour, interlace, chunks


width, height, depth, colour, interlace, chunks = read_png(os.path.join(res, "pelk.png"))
check("32 x 32 pixels", (width, height) == (32, 32))
check("16 colours: 4 bits per pixel, palette", (depth, colour, interlace) == (4, 3, 0))
palette = [tuple(chunks[b"PLTE"][i:i + 3]) for i in range(0, len(chunks[b"PLTE"]), 3)]
check("standard 16-colour palette", palette == make_icon.PALETTE and len(palette) == 16)
check("entry 3 is dark yellow", palette[3] == (128, 128, 0))
alpha = list(chunks.get(b"tRNS", b"")) + [255] * (16 - len(chunks.get(b"tRNS", b"")))

raw = zlib.decompress(chunks[b"IDAT"])
rows = []
for y in range(height):
    line = raw[y * 17:(y + 1) * 17]
    if line[0] != 0:
        check(f"row {y} unfiltered", False)
    rows.append([v for b in line[1:] for v in (b >> 4, b & 15)])

solid = [[alpha[v] != 0 for v in row] for row in rows]
painted = {rows[y][x] for y in range(32) for x in range(32) if solid[y][x]}
check("only dark yellow is painted", painted == {3})
band_rows = [y for y in range(32) if any(solid[y])]
check("the band fills rows 7 to 23", band_rows == list(range(7, 24)))
check("band edges run full width", all(all(solid[y]) for y in (7, 23)))


def openings(row):
    """Runs of transparent pixels in a row of the band, as (start, end) inclusive."""
    runs, start = [], None
    for x, s in enumerate(row + [True]):
        if not s and start is None:
            start = x
        elif s and start is not None:
            runs.append((start, x - 1))
            start = None
    return runs


pierced = [y for y in band_rows if openings(solid[y])]
check("the openings lie inside the band", pierced and pierced[0] > 7 and pierced[-1] < 23)
shapes = {tuple(openings(solid[y])) for y in pierced}
check("two rectangular openings",
      len(shapes) == 1 and len(next(iter(shapes))) == 2
      and pierced == list(range(pierced[0], pierced[-1] + 1)))
(first, second) = next(iter(shapes))
check("a post at the left edge", first[0] > 0)
check("a post in the middle",
      second[0] > first[1] + 1 and abs((first[1] + second[0]) / 2 - 15.5) <= 2)
check("the second opening runs out of the right edge", second[1] == 31)

check("pelk.png is what make_icon.py draws", rows == make_icon.pixels())

# The 48 x 48 picture for the icon theme: the same palette, and each pixel the colour of the
# 32 x 32 picture at the same place (where its centre falls).
width, height, depth, colour, interlace, chunks = read_png(os.path.join(res, "pelk-48.png"))
check("pelk-48.png: 48 x 48 pixels, 16 colours, the same palette",
      (width, height, depth, colour, interlace) == (48, 48, 4, 3, 0)
      and chunks[b"PLTE"] == b"".join(bytes(c) for c in make_icon.PALETTE))
raw = zlib.decompress(chunks[b"IDAT"])
rows48 = [[v for b in raw[y * 25 + 1:(y + 1) * 25] for v in (b >> 4, b & 15)] for y in range(48)]
check("pelk-48.png is the 32 x 32 picture scaled",
      all(rows48[y][x] == rows[(2 * y + 1) * 32 // 96][(2 * x + 1) * 32 // 96]
          for y in range(48) for x in range(48)))
check("pelk-48.png is what make_icon.py draws", rows48 == make_icon.pixels(48))
with open(os.path.join(res, "pelk.svg"), encoding="ascii") as f:
    check("pelk.svg is what make_icon.py draws", f.read() == make_icon.svg())

sys.exit(1 if failures else 0)
