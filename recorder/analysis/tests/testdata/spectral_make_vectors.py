#!/usr/bin/python3
"""Reference vectors of the spectrum analyses, computed once with NumPy and SciPy.

Every reference here uses the exact pi of NumPy; the engine uses 3.141592654, so the
comparisons allow relative differences of about 1e-9 (the constant's relative error is
1.3e-10, grown by the transform's stages). Run from this folder:
    /usr/bin/python3 spectral_make_vectors.py
"""
import numpy as np
from scipy import signal

rng = np.random.default_rng(20261214)


def write(name, header, rows):
    with open(name, "w") as f:
        f.write("# " + header + "\n")
        for row in rows:
            f.write(" ".join(repr(float(v)) for v in np.atleast_1d(row)) + "\n")


# 1. FFT of random data: rows j: x_j, Re X_j, Im X_j.
for n in (256, 2048):
    x = rng.standard_normal(n)
    X = np.fft.fft(x)
    write(f"spectral_fft_{n}.txt", f"x Re(X) Im(X), N={n}", zip(x, X.real, X.imag))

# 2. Periodic windows of length 200: columns hann hamming blackman bartlett.
L = 200
wins = [signal.get_window(w, L, fftbins=True) for w in ("hann", "hamming", "blackman", "bartlett")]
write("spectral_windows_200.txt", "periodic hann hamming blackman bartlett, l=200", zip(*wins))

# 3. Segment power spectra by formula: N = 256, L = 200 values centred at (N-L)/2, the mean of
# the L values removed, window of length L at the same place, P_k = L/sum(w^2) * 2 |X_k/N|^2
# for k >= 1 (window index 0 uses no window and no normaliser), P_0 = 0.
N = 256
seg = rng.standard_normal(L) * 3.0 + 1.5
start = (N - L) // 2
k = np.arange(N // 2 + 1)
n_idx = np.arange(N)
dft = np.exp(-2j * np.pi * np.outer(k, n_idx) / N)
cols = [seg]
spectra = []
for idx, w in enumerate([np.ones(L)] + wins):
    arr = np.zeros(N)
    arr[start:start + L] = seg - seg.mean()
    win = np.zeros(N)
    win[start:start + L] = w
    Xk = dft @ (arr * win)
    p = 2.0 * np.abs(Xk / N) ** 2
    if idx > 0:
        p *= L / np.sum(w ** 2)
    p[0] = 0.0
    spectra.append(p)
write("spectral_segment_input.txt", "L=200 input values", seg)
write("spectral_segment_power.txt", "N=256 L=200 bins 0..128: rect hann hamming blackman bartlett", zip(*spectra))


# 4. Burg estimate with the final-prediction-error order choice, written independently as
# the lattice recursion on whole vectors.
def burg(x, max_order):
    x = np.asarray(x, float) - np.mean(x)
    n = len(x)
    f = x.copy()
    b = x.copy()
    p = np.dot(x, x) / n
    a = np.array([1.0])
    best = (1, p, np.zeros(1))
    best_fpe = (n + 1) / (n - 1) * p
    for j in range(1, min(max_order, n - 2) + 1):
        ff = f[j:]
        bb = b[j - 1:-1]
        den = np.dot(ff, ff) + np.dot(bb, bb)
        kj = -2.0 * np.dot(ff, bb) / den if den != 0 else 0.0
        p = abs(p * (1 - kj * kj))
        a = np.concatenate([a, [0.0]])
        a = a + kj * a[::-1]
        f_new = ff + kj * bb
        b_new = bb + kj * ff
        f[j:] = f_new
        b[j:] = b_new
        fpe = (n + 1 + j) / (n - 1 - j) * p
        if fpe < best_fpe:
            best_fpe = fpe
            best = (j, p, a[1:].copy())
    return best


# AR(4) process of 1000 values.
ar = [1.0, -2.7607, 3.8106, -2.6535, 0.9238]
e = rng.standard_normal(1000 + 200)
y = signal.lfilter([1.0], ar, e)[200:]
order, power, coeffs = burg(y, 32)
write("spectral_burg_input.txt", "AR(4) input, 1000 values", y)
write("spectral_burg_result.txt", f"chosen order, power, then coefficients 1..order (max order 32)",
      [order, power] + list(coeffs))
# MEM spectrum of that model on a 1024-point grid, dt = 1 ms: bins 0..512, before the
# normalisation to the segment's mean square.
ts = 0.001
theta = 2 * np.pi * np.arange(513) / 1024
A = 1 + sum(coeffs[j - 1] * np.exp(-1j * j * theta) for j in range(1, order + 1))
write("spectral_mem_spectrum.txt", "ts*P/|A|^2 at bins 0..512 of N=1024", ts * power / np.abs(A) ** 2)

# 5. Transfer function and coherence from SciPy's averaged spectra: x random, y = x filtered;
# 8 segments of 256 without overlap, periodic Hann window, the mean of each segment removed.
x = rng.standard_normal(2048)
y = signal.lfilter([0.3, 0.5, 0.2], [1.0, -0.4], x) + 0.3 * rng.standard_normal(2048)
f, sxy = signal.csd(x, y, window="hann", nperseg=256, noverlap=0, detrend="constant")
_, sxx = signal.welch(x, window="hann", nperseg=256, noverlap=0, detrend="constant")
_, coh = signal.coherence(x, y, window="hann", nperseg=256, noverlap=0, detrend="constant")
h = sxy / sxx
gain = 20 * np.log10(np.abs(h))
# The engine gives the phase of X relative to Y: the opposite sign of the usual H = Sxy/Sxx.
phase = -np.degrees(np.angle(h))
write("spectral_transfer_input.txt", "x y, 2048 values", zip(x, y))
write("spectral_transfer_result.txt", "bins 0..128: gain dB, phase deg, coherence", zip(gain, phase, coh))

# 6. Gabor kernel of length 89 at dt = 1 ms, G = 5.5, and the powers of that kernel over
# random data at 12 window positions with pitch 3.
M = 89
G = 5.5
e_idx = np.arange(M) - M // 2
s = np.sqrt((M - 1) * ts / (2 * np.pi))
g = np.exp(-(5.2 * e_idx / (M - 1)) ** 2 / 2) / (np.sqrt(2 * np.pi) * s)
c = np.cos(2 * np.pi * G * e_idx / (M - 1))
sn = np.sin(2 * np.pi * G * e_idx / (M - 1))
E = (np.sum(c * c) / M) ** 2 / (np.sum(g * c * c) / M) ** 2
data = rng.standard_normal(M + 3 * 11)
powers = []
for t in range(12):
    w = data[3 * t:3 * t + M]
    w = w - w.mean()
    re = np.sum(w * g * c)
    im = np.sum(w * -g * sn)
    powers.append(2 * E * ((re / M) ** 2 + (im / M) ** 2))
write("spectral_gabor_kernel.txt", "M=89: cos part, sin part", zip(g * c, -g * sn))
write("spectral_gabor_data.txt", "data", data)
write("spectral_gabor_power.txt", "power factor, then powers of 12 lines (pitch 3)", [E] + powers)
