#!/usr/bin/env python3
"""Writes the seed files of the file readers' fuzz targets, laid out by offsets."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(buf, offset, fmt, *values):
    data = struct.pack("<" + fmt, *values)
    buf[offset:offset + len(data)] = data


def text(buf, offset, s):
    data = s.encode("cp932")
    buf[offset:offset + len(data)] = data


def wave(frames, inputs):
    h = bytearray(11456)
    text(h, 0, "SigmontPro Wave")
    put(h, 40, "ii", 200, 0x5657)
    text(h, 52, "VoDozedu")
    text(h, 92, "SigmontPro")
    put(h, 1400, "iii", 1700000000, len(inputs), 16)
    put(h, 136, "ii", 1700000000, 1700000000)
    put(h, 1416, "ddii", 1.0, frames / 1000.0, frames, 2)
    for i in inputs:
        put(h, 1440 + 4 * i, "i", 1)
    for c in range(16):
        r = 1760 + 128 * c
        text(h, r, "CH%d" % (c + 1))
        text(h, r + 22, "mV")
        put(h, r + 40, "dddddddd", 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0, 0.0)
        put(h, r + 112, "dd", 10.0 / 32768, 3276.8)
    put(h, 8608, "iiii", 1, 5, 2, frames - 1)
    text(h, 9408, "開始")
    data = bytearray()
    for f in range(frames):
        for c in range(len(inputs)):
            data += struct.pack("<h", c * 100 + f)
    return bytes(h + data)


def calibration():
    b = bytearray(1280)
    for c in range(16):
        e = 80 * c
        text(b, e, "入力%d" % c)
        text(b, e + 22, "mV")
        put(b, e + 40, "ddddd", 0.0, 1.0, 0.0, c + 1.0, 0.0)
    return bytes(b)


def scales():
    b = bytearray(968)
    for c in range(16):
        r = 200 + 48 * c
        put(b, r, "dddiiii", -1.0, 1.0, 0.5, 1, 1, 1, 0)
        b[r + 40] = 0x6C
    return bytes(b)


def items():
    b = bytearray(3416)
    put(b, 4, "ii", 2, 16)
    put(b, 16, "d", 1.0)
    put(b, 24, "ii", 1, 1)
    b[88:88 + 1280] = calibration()
    return bytes(b) + scales()


def index_data():
    b = bytearray(66248)
    put(b, 0, "iiii", 2, 6, 8, 2)
    text(b, 16, "rec1")
    put(b, 56, "i", 2)
    put(b, 64, "d", 1.0)
    text(b, 240, "解析者")
    for r in range(2):
        put(b, 648 + 656 * r, "ddi", r * 1.0, r + 0.5, 1)
    return bytes(b)


def lines(rows):
    return b"".join(r.encode("cp932") + b"\r\r\n" for r in rows)


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


write("wave", "two_channels.wad", wave(40, [0, 3]))
write("wave", "short_data.wad", wave(40, [1])[:11456 + 31])
write("blocks", "items.bin", b"\x00" + items())
write("blocks", "calibration.bin", b"\x01" + calibration())
write("blocks", "scales.bin", b"\x02" + scales())
write("blocks", "index.bin", b"\x03" + index_data())
write("texts", "comments.bin", b"\x00" + lines(["開始", "ｱﾙｺｰﾙ", "", "終了"]))
names = ["Wv<チャンネル名>ファイル"] + ["%d,心拍%d" % (k, k) for k in range(1, 17)]
write("texts", "names.bin", b"\x01" + lines(names))
