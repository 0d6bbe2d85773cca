#!/usr/bin/env python3
"""Writes the recorder's icon, the six lamp bitmaps and the calibration page's picture (run once;
the files are committed)."""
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


def calibration_points(path):
    """Two calibration points on the line they define: P1 (red) near the origin, P2 (blue) at the
    far end, over a voltage axis and a scale axis."""
    w, h = 72, 36
    white, axis, line, p1, p2, face = 0, 1, 2, 3, 4, 5
    palette = [(255, 255, 255), (0, 0, 0), (90, 90, 90), (220, 0, 0), (0, 0, 220), (240, 240, 240)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    ox, oy = 8, 30  # the axes' crossing, in top-down rows
    a = (20, 24)    # P1
    b = (62, 6)     # P2
    grid = [[face] * w for _ in range(h)]
    for x in range(4, w - 2):
        grid[oy][x] = axis
    for y in range(2, h - 2):
        grid[y][ox] = axis
    for i in range(3):  # arrow heads
        grid[oy - i][w - 3 - i] = grid[oy + i][w - 3 - i] = axis
        grid[2 + i][ox - i] = grid[2 + i][ox + i] = axis
    for x in range(ox + 1, w - 4):
        y = round(a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))
        if 1 <= y < oy:
            grid[y][x] = line
    for (cx, cy), colour in ((a, p1), (b, p2)):
        for y in range(cy - 3, cy + 4):
            for x in range(cx - 3, cx + 4):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 10:
                    grid[y][x] = colour
    stride = (w + 3) & ~3
    pixels = b"".join(bytes(grid[y]) + b"\0" * (stride - w) for y in range(h - 1, -1, -1))  # bottom-up
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("<BBBB", b_, g, r, 0) for (r, g, b_) in palette)
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    open(path, "wb").write(header + info + table + pixels)


icon("SigmontProVKM.ico")
for name, colour in [("lamp_grey", (160, 160, 160)), ("lamp_red", (230, 0, 0)), ("lamp_green", (0, 200, 0)),
                     ("lamp_blue", (0, 0, 230)), ("lamp_yellow", (240, 220, 0)), ("lamp_lightblue", (80, 200, 255))]:
    lamp(name + ".bmp", colour)
calibration_points("cal_points.bmp")
