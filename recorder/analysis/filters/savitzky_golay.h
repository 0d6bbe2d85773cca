// Smoothing of 16-bit sample runs: quadratic least-squares weights and the moving average,
// both with the record ends mirrored about the first and the last sample.
#pragma once

#include <cstdint>

namespace wv::analysis {

// Quadratic least-squares smoothing weights of a window of 2m+1 points (m = points / 2),
// stored from offset -m upward into weights[0 .. 2m]. Returns the window length 2m+1, or 0
// when points < 3.
int BuildQuadraticWeights(int points, double* weights);

// y[i] = mean of the `points` samples of the mirrored window centred on x[i] (points odd),
// truncated toward zero. Refuses (false) when n < points or points < 1.
bool MovingAverageRun(const std::int16_t* x, int n, int points, std::int16_t* y);

}  // namespace wv::analysis
