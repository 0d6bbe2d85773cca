// Checks recorded frames against the demo board's fixed waveforms: every channel must step
// through its waveform row by row, so a frame lost or stored twice anywhere shows as a mismatch.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wv::rec_test {

// `samples` holds `frames` interleaved frames of `channels` (slot order, as recorded).
::testing::AssertionResult IsDemoWaveform(const std::int16_t* samples, long long frames,
                                          const std::vector<int>& channels);

}  // namespace wv::rec_test
