#!/usr/bin/env python3
"""Reference vectors for the channel operations, filters and wave edits.

Run once with Debian's python3-numpy and python3-scipy:
    python3 filters_make_reference.py
It writes filters_reference.txt and edits_reference.txt beside itself. Each file holds
sections "# name" followed by whitespace-separated numbers; the tests read them back.
The computations here are independent formulations (scipy's Savitzky-Golay and window
designs, ndimage's mirrored convolution, freqz, a second-derivative spline system,
numpy's interpolation, polyfit and statistics), not transcriptions of the C++ code.
"""
import os
import numpy as np
from scipy import ndimage, signal

HERE = os.path.dirname(os.path.abspath(__file__))
RNG = np.random.default_rng(20261214)


def write(path, sections):
    with open(path, "w") as f:
        for name, values in sections:
            f.write(f"# {name}\n")
            values = np.asarray(values).ravel()
            for i in range(0, len(values), 6):
                f.write(" ".join(repr(float(v)) for v in values[i:i + 6]) + "\n")


def test_signal(n):
    # A slow random walk with a little oscillation, inside the 16-bit range.
    walk = np.cumsum(RNG.integers(-300, 301, n)).astype(float)
    walk -= walk.mean()
    x = walk + 4000.0 * np.sin(np.arange(n) * 0.05)
    return np.clip(np.round(x), -30000, 30000)


filters = []

# Quadratic Savitzky-Golay weights and their mirrored convolution.
SIG = test_signal(400)
filters.append(("signal400", SIG))
for points in (5, 9, 25, 301):
    w = signal.savgol_coeffs(points, 2)
    filters.append((f"sg_weights_{points}", w))
for points in (9, 25):
    w = signal.savgol_coeffs(points, 2)
    # ndimage's "mirror" reflects about the end sample without repeating it.
    y = ndimage.convolve1d(SIG, w[::-1], mode="mirror")
    filters.append((f"sg_smooth_{points}", y))
# Moving average of the same signal (mean over the mirrored window).
for points in (5, 51):
    y = ndimage.convolve1d(SIG, np.ones(points), mode="mirror") / points
    filters.append((f"moving_average_{points}", y))

# Hamming-windowed sinc designs: (half-length, cut-off, fs).
DESIGNS = [(50, 2.402, 100.0), (198, 5.017, 1000.0), (3, 0.3, 1.0), (1300, 44.477, 100000.0)]
for m, fc, fs in DESIGNS:
    taps = signal.firwin(2 * m + 1, fc, window="hamming", scale=False, fs=fs)
    filters.append((f"lowpass_{m}_{fc}_{fs}", taps))
HIGH = [(96, 0.79, 100.0), (48, 1.582, 100.0), (19, 7.897, 200.0)]
for m, fc, fs in HIGH:
    low = signal.firwin(2 * m + 1, fs / 2 - fc, window="hamming", scale=False, fs=fs)
    taps = low * (-1.0) ** (np.arange(2 * m + 1) - m)
    filters.append((f"highpass_{m}_{fc}_{fs}", taps))

# Responses of two designs: gain (dB) and phase (degrees, tap 0 as the time origin and the
# sign of e^{+j theta n}, which is the conjugate of freqz).
for name, (m, fc, fs), high in (("lowpass", DESIGNS[0], False), ("highpass", HIGH[0], True)):
    if high:
        low = signal.firwin(2 * m + 1, fs / 2 - fc, window="hamming", scale=False, fs=fs)
        taps = low * (-1.0) ** (np.arange(2 * m + 1) - m)
    else:
        taps = signal.firwin(2 * m + 1, fc, window="hamming", scale=False, fs=fs)
    freqs = np.array([0.0, 0.1, 0.5, 1.0, 2.0, 2.402, 5.0, 10.0, 25.0, 49.0])
    _, h = signal.freqz(taps, worN=freqs, fs=fs)
    gain = 20 * np.log10(np.abs(h))
    phase = np.degrees(np.angle(np.conj(h)))
    filters.append((f"response_{name}_freqs", freqs))
    filters.append((f"response_{name}_gain", gain))
    filters.append((f"response_{name}_phase", phase))

# FIR low-pass of a signal with mirrored ends (M = 50 at 100 Hz).
m, fc, fs = DESIGNS[0]
taps = signal.firwin(2 * m + 1, fc, window="hamming", scale=False, fs=fs)
filters.append(("fir_lowpass_50_output", ndimage.convolve1d(SIG, taps, mode="mirror")))

write(os.path.join(HERE, "filters_reference.txt"), filters)

edits = []


def fmm_spline(x, y):
    """Second derivatives M_i of the spline whose third derivative on the first and the last
    interval equals that of the cubic through the first and the last four knots."""
    n = len(x)
    h = np.diff(x)
    delta = np.diff(y) / h
    a = np.zeros((n, n))
    rhs = np.zeros(n)
    for i in range(1, n - 1):
        a[i, i - 1] = h[i - 1]
        a[i, i] = 2 * (h[i - 1] + h[i])
        a[i, i + 1] = h[i]
        rhs[i] = 6 * (delta[i] - delta[i - 1])

    def third_divided(xs, ys):
        return np.polyfit(xs, ys, 3)[0]  # leading coefficient = 3rd divided difference

    if n >= 4:
        a[0, 0], a[0, 1] = -1.0, 1.0
        rhs[0] = 6 * h[0] * third_divided(x[:4], y[:4])
        a[-1, -2], a[-1, -1] = -1.0, 1.0
        rhs[-1] = 6 * h[-1] * third_divided(x[-4:], y[-4:])
    else:
        a[0, 0], a[0, 1] = -1.0, 1.0
        a[-1, -2], a[-1, -1] = -1.0, 1.0
    mm = np.linalg.solve(a, rhs)
    b = delta - h * (2 * mm[:-1] + mm[1:]) / 6
    c = mm / 2
    d = np.diff(mm) / (6 * h)
    b_last = delta[-1] + h[-1] * (mm[-2] + 2 * mm[-1]) / 6
    return np.append(b, b_last), c, np.append(d, d[-1])


KX = np.array([0.0, 3.0, 7.0, 8.0, 15.0, 21.0, 22.5, 30.0, 41.0])
KY = np.sin(KX / 6.0) * 100 + KX * 2
for label, xs, ys in (("knots9", KX, KY), ("knots3", KX[:3], KY[:3]), ("knots4", KX[:4], KY[:4])):
    b, c, d = fmm_spline(xs, ys)
    edits.append((f"spline_{label}_x", xs))
    edits.append((f"spline_{label}_y", ys))
    edits.append((f"spline_{label}_b", b))
    edits.append((f"spline_{label}_c", c))
    edits.append((f"spline_{label}_d", d))

# Linear resampling: n values stretched (or shrunk) to m.
V = np.array([3.0, -1.5, 7.25, 10.0, 2.0, 0.0, -4.0, 8.5, 1.0, 6.0, 6.5])
for m in (31, 7, 101):
    t = np.arange(m) * (len(V) - 1) / (m - 1)
    edits.append((f"resample_{m}", np.interp(t, np.arange(len(V)), V)))
edits.append(("resample_input", V))

# Least-squares line over a slice.
LX = np.log10(np.arange(1, 41) * 0.5)
LY = -1.7 * LX + 0.3 + RNG.normal(0, 0.05, len(LX))
slope, intercept = np.polyfit(LX[5:31], LY[5:31], 1)
edits.append(("line_x", LX))
edits.append(("line_y", LY))
edits.append(("line_fit_5_30", [slope, intercept]))

# RR statistics of R points (samples at 1 ms): mean and SD (population) cut to 0.01 ms.
RP = np.cumsum(np.concatenate(([250], RNG.integers(700, 1100, 40))))
iv = np.diff(RP).astype(float)
edits.append(("rr_points", RP))
edits.append(("rr_mean_sd_1ms", [np.trunc(iv.mean() * 100) / 100, np.trunc(iv.std() * 100) / 100]))
edits.append(("rr_mean_sd_2ms", [np.trunc(iv.mean() * 2 * 100) / 100,
                                  np.trunc(iv.std() * 2 * 100) / 100]))

write(os.path.join(HERE, "edits_reference.txt"), edits)
