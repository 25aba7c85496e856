#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the web app's icons, web/icons/pelk-192.png and pelk-512.png, from the program's icon.

The picture is res/make_icon.py's 32 x 32 pixels, each drawn as a square of 6 (192 px) or 16
(512 px) pixels, so the icon on a phone's home screen is the program's own, edge for edge.
The output is the same bytes on every run: python3 web/make_icons.py [output folder].
"""

import os
import struct
import sys
import zlib

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "res"))
import make_icon  # noqa: E402


def png(scale):
    size = make_icon.SIZE * scale
    raw = bytearray()
    for row in make_icon.pixels():
        line = bytearray([0])  # no filter
        for colour in row:
            line += bytes([colour]) * scale
        raw += bytes(line) * scale
    header = struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in make_icon.PALETTE)
    trns = bytes([0 if i == make_icon.TRANSPARENT else 255
                  for i in range(make_icon.TRANSPARENT + 1)])
    return (b"\x89PNG\r\n\x1a\n" + make_icon.chunk(b"IHDR", header)
            + make_icon.chunk(b"PLTE", plte) + make_icon.chunk(b"tRNS", trns)
            + make_icon.chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + make_icon.chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "icons")
    os.makedirs(out, exist_ok=True)
    for scale in (6, 16):
        with open(os.path.join(out, f"pelk-{make_icon.SIZE * scale}.png"), "wb") as f:
            f.write(png(scale))


if __name__ == "__main__":
    main()
