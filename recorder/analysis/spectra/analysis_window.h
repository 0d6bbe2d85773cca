// Data windows of the spectrum analyses: periodic RECTANGLE, HANNING, HAMMING, BLACKMAN and
// BARTLET windows of length l, centred in an array of N values.
#pragma once

namespace wv::analysis {

enum WvWindowIndex { kWindowRectangle = 0, kWindowHanning, kWindowHamming, kWindowBlackman, kWindowBartlet };

// Value of window `index` at position n of a window of length l (n = 0 .. l-1). Any index
// outside 1..4 is the rectangle.
double WindowValue(int index, int n, int l);

// Fills window[0..n-1]: zeros, and the window of length clamp(l, 5, n) starting at
// (n - length) / 2. Returns the normaliser length / sum(w^2); 1.0 for the rectangle or a zero
// sum. `n` must be at least 5.
double BuildCentredWindow(int index, int n, int l, double* window);

// Start of a centred section of `length` values in an array of n values.
inline int CentredStart(int n, int length) { return length < n ? (n - length) / 2 : 0; }

}  // namespace wv::analysis
