#include "recorder/acquisition/testing/demo_waveform_check.h"

#include "driver/board/demo_board.h"

namespace wv::rec_test {

namespace {

// Every frame the board steps each of its eight waveform columns one row on; channel c reads
// column c % 8, which shows shape c % 4.
constexpr int kColumns = 8;
constexpr int kShapes = 4;

}  // namespace

::testing::AssertionResult IsDemoWaveform(const std::int16_t* samples, long long frames,
                                          const std::vector<int>& channels) {
  const auto width = static_cast<long long>(channels.size());
  if (frames <= 0) return ::testing::AssertionFailure() << "no frames";
  for (std::size_t slot = 0; slot < channels.size(); ++slot) {
    const USHORT* shape = DemoShapes[channels[slot] % kColumns % kShapes];
    long long bestMatch = -1;
    for (int start = 0; start < DEMO_ROWS; ++start) {
      // The library re-centres the board's counts; the offset is the same for every sample.
      const int offset = shape[start] - samples[slot];
      long long f = 0;
      for (; f < frames; ++f) {
        const int row = static_cast<int>((start + f) % DEMO_ROWS);
        if (shape[row] - samples[f * width + static_cast<long long>(slot)] != offset) break;
      }
      if (f == frames) {
        bestMatch = frames;
        break;
      }
      bestMatch = std::max(bestMatch, f);
    }
    if (bestMatch != frames)
      return ::testing::AssertionFailure() << "channel " << channels[slot] << " (slot " << slot
                                           << ") leaves its waveform at frame " << bestMatch << " of " << frames;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace wv::rec_test
