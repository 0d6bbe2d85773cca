// LF/HF trend channels: block hold, ratio, frame re-packing and the whole run, including the
// refusal when the sample memory cannot hold the work arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/base/msgbox.h"
#include "recorder/analysis/spectra/gabor_trend.h"
#include "recorder/analysis/tests/spectral_test_support.h"

namespace wv::analysis {
namespace {

using testing::FakeRecording;
using testing::MakeEngine;

TEST(TrendArrays, BlockHoldKeepsEveryHthValue) {
  std::vector<float> v(45);
  for (int i = 0; i < 45; ++i) v[i] = static_cast<float>(i);
  EXPECT_EQ(HoldBlocks(v.data(), 45, 20), 40.0f);
  EXPECT_EQ(v[19], 0.0f);
  EXPECT_EQ(v[20], 20.0f);
  EXPECT_EQ(v[39], 20.0f);
  EXPECT_EQ(v[44], 40.0f);  // the last block is shorter
  std::vector<float> w = {3, 1, 2};
  EXPECT_EQ(HoldBlocks(w.data(), 3, 1), 3.0f);
  EXPECT_EQ(w[1], 1.0f);
}

TEST(TrendArrays, RatioIsCappedAndZeroWithoutHf) {
  const float lf[4] = {2, 5000, 1, -4};
  const float hf[4] = {4, 1, 0, 2};
  float r[4];
  EXPECT_EQ(RatioSeries(lf, hf, 4, r), 1000.0f);
  EXPECT_EQ(r[0], 0.5f);
  EXPECT_EQ(r[1], 1000.0f);
  EXPECT_EQ(r[2], 0.0f);
  EXPECT_EQ(r[3], -2.0f);
}

TEST(TrendArrays, RepackMakesRoomForNewChannelsInPlace) {
  // Channels 0 and 1 recorded; 2, 3 and 4 become trend channels. The tail copy lies behind
  // the new frames in the same buffer.
  const int frames = 6;
  std::vector<std::int16_t> buffer(frames * 5 + frames * 2);
  std::int16_t* tail = buffer.data() + frames * 5;
  for (int i = 0; i < frames; ++i) {
    tail[2 * i] = static_cast<std::int16_t>(100 + i);
    tail[2 * i + 1] = static_cast<std::int16_t>(200 + i);
  }
  bool oldRec[16] = {true, true}, newRec[16] = {true, true, true, true, true},
       trend[16] = {false, false, true, true, true};
  RepackFrames(tail, oldRec, buffer.data(), newRec, trend, frames);
  for (int i = 0; i < frames; ++i) {
    EXPECT_EQ(buffer[5 * i], 100 + i);
    EXPECT_EQ(buffer[5 * i + 1], 200 + i);
    EXPECT_EQ(buffer[5 * i + 2], 0);
    EXPECT_EQ(buffer[5 * i + 4], 0);
  }
  // A trend channel that was recorded keeps its slot and gets 0; channel 3 between.
  bool old2[16] = {true, false, true, true}, new2[16] = {true, false, true, true}, trend2[16] = {false, false, true};
  std::vector<std::int16_t> b2 = {1, 2, 3, 4, 5, 6};
  RepackFrames(b2.data(), old2, b2.data(), new2, trend2, 2);
  EXPECT_EQ(b2, (std::vector<std::int16_t>{1, 0, 3, 4, 0, 6}));
}

class LfHfRun : public ::testing::Test {
 protected:
  // 5 minutes of an RR-like series at 10 Hz: an LF wave (0.1 Hz) and a smaller HF wave
  // (0.3 Hz). Channels 0 and 1 recorded; trends into 2, 3 and 4.
  static constexpr int kSamples = 3000;
  FakeRecording rec{kSamples, 100.0};
  std::unique_ptr<CWvAnalysisFunc> e = MakeEngine(rec);

  void SetUp() override {
    rec.Record(0);
    rec.Record(1);
    for (int i = 0; i < kSamples; ++i) {
      rec.Values(0)[i] = 800 + 50 * std::sin(2 * std::numbers::pi * 0.1 * i / 10.0) +
                         10 * std::sin(2 * std::numbers::pi * 0.3 * i / 10.0);
      rec.Values(1)[i] = -i % 100;
    }
    e->m_band.lfStartHz = 0.04;
    e->m_band.lfhfEdgeHz = 0.15;
    e->m_band.hfEndHz = 0.4;
    e->m_gabor.channel = 0;
  }
};

TEST_F(LfHfRun, BuildsThreeTrendChannels) {
  rec.AllocateMemory(3100 * 13);  // 3100 places per work area with 5 channels
  testing::RecordingMonitor monitor;
  e->PrepareGaborLfHfMonitor(&monitor);
  int lo, mid, hi;
  lo = e->GetGaborLevelForFreq(0.04);
  mid = e->GetGaborLevelForFreq(0.15);
  hi = e->GetGaborLevelForFreq(0.4);
  EXPECT_EQ(monitor.counters[2], lo - hi + 1);
  ASSERT_EQ(e->RunGaborLfHf(&monitor), 1);
  EXPECT_EQ(monitor.title, std::string("LF/HF比解析実行中"));
  EXPECT_EQ(e->m_gabor.doneBlocks, (lo - mid + 1) + (mid - hi));
  EXPECT_EQ(rec.names_[2], std::string("LF Power"));
  EXPECT_EQ(rec.names_[3], std::string("HF Power"));
  EXPECT_EQ(rec.names_[4], std::string("LF/HF"));
  for (int c = 0; c <= 4; ++c) EXPECT_TRUE(rec.recorded_[c]) << c;
  EXPECT_EQ(rec.tailMoves_, 1);
  // The frames were re-packed: (x0, x1, 0, 0, 0).
  EXPECT_EQ(rec.memory_[5 * 7], 800 + static_cast<int>(50 * std::sin(2 * std::numbers::pi * 0.07) +
                                                       10 * std::sin(2 * std::numbers::pi * 0.21)));
  EXPECT_EQ(rec.memory_[5 * 7 + 1], -7);
  EXPECT_EQ(rec.memory_[5 * 7 + 3], 0);
  // Held in blocks of 20, LF above HF, full scale at 1.2 times the largest value.
  const auto& lfRaw = rec.Values(2);
  for (int k = 0; k < kSamples; k += 20)
    for (int i = k; i < k + 20 && i < kSamples; ++i) ASSERT_EQ(lfRaw[i], lfRaw[k]) << i;
  EXPECT_GT(e->m_gabor.maxLfSum, 5.0f * e->m_gabor.maxHfSum);
  double largestRaw = 0;
  for (double v : lfRaw) largestRaw = std::fmax(largestRaw, v);
  EXPECT_NEAR(largestRaw, 32768.0 / 1.2, 2.0);
  // The ratio channel holds lf / hf of the two trend channels.
  const auto s2 = rec.scales_[2], s3 = rec.scales_[3], s4 = rec.scales_[4];
  const int k = 1500;
  const double lf = rec.Values(2)[k] * s2.voltsPerCount * s2.slope + s2.offset;
  const double hf = rec.Values(3)[k] * s3.voltsPerCount * s3.slope + s3.offset;
  const double ratio = rec.Values(4)[k] * s4.voltsPerCount * s4.slope + s4.offset;
  EXPECT_NEAR(ratio, lf / hf, 0.01 * lf / hf);
}

TEST_F(LfHfRun, LevelsVisitedByEachCombination) {
  const int lo = e->GetGaborLevelForFreq(0.04), mid = e->GetGaborLevelForFreq(0.15), hi = e->GetGaborLevelForFreq(0.4);
  ASSERT_GT(lo, mid);
  ASSERT_GT(mid, hi);
  struct Case {
    int lf, hf, r, total;
  } cases[] = {{2, -1, -1, lo - mid + 1},
               {-1, 3, -1, mid - hi + 1},
               {2, 3, -1, lo - hi + 1},
               {2, 3, 4, lo - hi + 1},
               {-1, -1, 4, 0},
               {2, -1, 4, 0},
               {-1, -1, -1, 0}};
  for (const auto& c : cases) {
    e->m_gabor.lfChannel = c.lf;
    e->m_gabor.hfChannel = c.hf;
    e->m_gabor.ratioChannel = c.r;
    testing::RecordingMonitor monitor;
    e->PrepareGaborLfHfMonitor(&monitor);
    EXPECT_EQ(monitor.counters[2], c.total) << c.lf << " " << c.hf << " " << c.r;
    EXPECT_EQ(e->m_gabor.totalBlocks, c.total);
  }
}

TEST_F(LfHfRun, RefusesWhenTheWorkArraysWouldReachTheRecordedFrames) {
  // With five channels a work area would hold 2000 places, fewer than the 3000 samples.
  rec.AllocateMemory(2000 * 13);
  wv::ScriptedMessageBoxes boxes;
  boxes.ExpectContaining("サンプルメモリが不足", IDOK);
  EXPECT_EQ(e->RunGaborLfHf(nullptr), 0);
  boxes.VerifyAllShown();
  EXPECT_TRUE(boxes.Pending().empty());
  EXPECT_EQ(rec.tailMoves_, 0);
  EXPECT_FALSE(rec.recorded_[2]);
  EXPECT_EQ(rec.names_[2], std::string());
}

TEST_F(LfHfRun, InvalidCombinationEndsTheRunAfterTheSetUp) {
  rec.AllocateMemory(3100 * 13);
  e->m_gabor.lfChannel = -1;
  e->m_gabor.hfChannel = -1;
  e->m_gabor.ratioChannel = 4;
  EXPECT_EQ(e->RunGaborLfHf(nullptr), 0);
  EXPECT_EQ(e->m_gabor.ratioChannel, -1);
}

TEST_F(LfHfRun, CopyChannelToWorkFillsTheFifthArea) {
  rec.AllocateMemory(100000);
  std::int16_t* area = e->CopyChannelToWork(1);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area, rec.WorkArea(4));
  EXPECT_EQ(area[7], -7);
  EXPECT_EQ(e->m_gabor.workCopyFlag, 1);
  e->ClearWorkArea();
  EXPECT_EQ(area[7], 0);
  EXPECT_EQ(e->m_gabor.workCopyFlag, 0);
}

}  // namespace
}  // namespace wv::analysis
