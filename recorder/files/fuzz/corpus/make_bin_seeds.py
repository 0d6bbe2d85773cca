#!/usr/bin/env python3
"""Writes the seed files of the big-endian import's fuzz target, laid out by offsets."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def binfile(rng, scales, rate, frames, m=40):
    n = len(rng)
    data_at = max(n + 16 + m, n + 67 + 59 * len(scales)) + 8
    b = bytearray(data_at)
    struct.pack_into(">ii", b, 0, data_at - 4, n)
    b[8:8 + n] = rng.encode()
    struct.pack_into(">i", b, 8 + n, m)
    for k, g in enumerate(scales):
        struct.pack_into(">ff", b, n + 67 + 59 * k, g, 1.0)
    struct.pack_into(">f", b, n + 12 + m, rate)
    for f in range(frames):
        for c in range(len(scales)):
            b += struct.pack(">h", f * 100 - c * 7 - 300)
    return bytes(b)


def main():
    out = os.path.join(HERE, "bin")
    os.makedirs(out, exist_ok=True)
    seeds = {
        "four_channels.bin": binfile("0:3", [0.5, 1.0, 0.01, 0.0], 1000.0, 20),
        "one_channel_50k.bin": binfile("15:15", [2.0], 50000.0, 9),
        "far_rate.bin": binfile("2:3", [1.0, 1.0], 2000.0, 5, m=944),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
