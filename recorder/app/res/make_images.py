#!/usr/bin/env python3
"""Writes the recorder's icon and the six lamp bitmaps (run once; the files are committed)."""
import math
import struct


def lamp(path, colour):
    w = h = 21
    palette = [(255, 255, 255), colour, (64, 64, 64)] + [(0, 0, 0)] * 253
    stride = (w + 3) & ~3
    rows = []
    for y in range(h):  # bottom-up
        row = bytearray()
        for x in range(w):
            d = math.hypot(x - 10, (h - 1 - y) - 10)
            row.append(1 if d <= 7.5 else (2 if d <= 8.6 else 0))
        row += b"\0" * (stride - w)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    open(path, "wb").write(header + info + table + pixels)


def icon(path):
    n = 32
    px = bytearray()
    for y in range(n - 1, -1, -1):  # bottom-up
        for x in range(n):
            inside = 2 <= x <= 29 and 3 <= y <= 28
            r, g, b, a = 0, 0, 0, 0
            if inside:
                r, g, b, a = 255, 255, 255, 255
                if x in (2, 29) or y in (3, 28):
                    r, g, b = 40, 40, 120
                trace = 15.5 - 8 * math.sin((x - 2) / 27 * 2 * math.pi * 1.5)
                if abs(y - trace) < 1.3 and 3 < x < 29:
                    r, g, b = 0, 0, 255
            px += bytes((b, g, r, a))
    mask = b"\0" * (4 * n)
    info = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(px) + len(mask), 0, 0, 0, 0)
    image = info + bytes(px) + mask
    header = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), 22)
    open(path, "wb").write(header + image)


icon("SigmontProVKM.ico")
for name, colour in [("lamp_grey", (160, 160, 160)), ("lamp_red", (230, 0, 0)), ("lamp_green", (0, 200, 0)),
                     ("lamp_blue", (0, 0, 230)), ("lamp_yellow", (240, 220, 0)), ("lamp_lightblue", (80, 200, 255))]:
    lamp(name + ".bmp", colour)
