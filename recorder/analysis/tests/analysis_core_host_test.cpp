// The engine bound to the recorder core: analyses read the live record through the core,
// the sweep and the trend channels are written into the sample memory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/base/msgbox.h"
#include "recorder/analysis/analysis_core_host.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/core/analog_input_range.h"
#include "recorder/core/analysis_link.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/serial_port_settings.h"
#include "recorder/core/tests/core_fixture.h"
#include "recorder/core/view_link.h"

namespace {

class CoreBoundEngine : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    engine = std::make_unique<CWvAnalysisFunc>();
    g_pAnalysis = engine.get();
    wv::analysis::BindAnalysisEngineToCore(engine.get());
    engine->Initialize();
  }
  void TearDown() override {
    SetAnalysisLink(WvAnalysisLink{});
    g_pAnalysis = nullptr;
    CoreFixture::TearDown();
  }
  // A record on the given channels at 1 kHz (clock 15 is 1 ms) with samples from `f`.
  template <class F>
  void MakeRecord(std::initializer_list<int> channels, int frames, F f) {
    WvWaveHeader& h = rc->LiveHeader();
    for (int c = 0; c < wv::kChannelCount; ++c) h.inputFlags[c] = 0;
    for (int c : channels) h.inputFlags[c] = 1;
    h.samplingPeriodMs = 1.0;
    h.samplesPerChannel = frames;
    h.recordLengthSec = frames / 1000.0;
    rc->ApplyAfterChange();
    const int width = h.activeChannelCount;
    for (int i = 0; i < frames; ++i)
      for (int c : channels) mem->buffer[static_cast<std::int64_t>(i) * width + rc->Live().channelToSlot[c]] = f(c, i);
  }
  std::unique_ptr<CWvAnalysisFunc> engine;
};

TEST_F(CoreBoundEngine, ResetAfterARecordingChangeComesThroughTheCoresLink) {
  MakeRecord({0}, 4096, [](int, int) { return std::int16_t{0}; });
  // ApplyAfterChange reset the engine: the range is the whole 4.096 s record.
  EXPECT_DOUBLE_EQ(engine->m_freq.endSec, 4.096);
  EXPECT_EQ(engine->m_freq.intervalCount, 1);
}

TEST_F(CoreBoundEngine, SpectrumOfARecordedSine) {
  const double amplitude = 8000.0;  // counts
  MakeRecord({1}, 4096, [&](int, int i) {
    return static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * 64 * i / 1024.0));
  });
  engine->m_freq.channel = 1;
  engine->SetupFft(2, 0, 0, 64);
  engine->m_freq.intervalSamples = 4096;
  engine->PrepareFreqAnalysisQuiet();
  ASSERT_EQ(engine->RunFreqAnalysis(nullptr), 1);
  EXPECT_EQ(engine->m_freq.averages, 4);
  EXPECT_EQ(engine->m_nValuesRead, 1024);
  const double volts = amplitude * rc->LiveHeader().channels[1].voltsPerCount * rc->LiveHeader().channels[1].slope;
  EXPECT_NEAR(engine->IntervalRow(0)[64], volts * volts / 2, 1e-3 * volts * volts);
}

TEST_F(CoreBoundEngine, SweepIsWrittenIntoTheChannel) {
  MakeRecord({0, 2}, 2000, [](int c, int) { return static_cast<std::int16_t>(c == 0 ? 123 : 0); });
  WvChannelRecord& r = rc->LiveHeader().channels[2];
  r.inverseSlope = 2.0;
  r.inverseOffset = 0.5;
  r.countsPerVolt = 1000.0;
  engine->GenerateSweepSine(2, 0.0, 100.0, 2.5);
  // Worked out apart from the engine (python): v = sin(pi (f2 / n) i^2 / fs) with n = 2000 and
  // fs = 1 kHz, the sample trunc((2.5 v x 2 + 0.5) x 1000).
  struct Case {
    int sample, raw;
  };
  for (const Case& c : {Case{0, 500},        // v = 0
                        Case{1, 500},        // v = 0.000157: 500.79
                        Case{250, -1413},    // v = -0.382683: -1413.42
                        Case{1234, 2597},    // v = 0.419515: 2597.58
                        Case{1999, -2438}})  // v = -0.587658: -2438.29
    EXPECT_EQ(rc->GetRawSample(2, c.sample), c.raw) << c.sample;
  EXPECT_EQ(rc->GetRawSample(0, 1000), 123);
}

TEST_F(CoreBoundEngine, TrendChannelsBecomeRecordedChannels) {
  // 20 s of an RR-like series in channel 0 at 1 kHz, channel 1 beside it.
  MakeRecord({0, 1}, 20000, [](int c, int i) {
    return static_cast<std::int16_t>(c == 1 ? -(i % 100) : 3000 * std::sin(2 * std::numbers::pi * 5.0 * i / 1000.0));
  });
  engine->m_band.lfStartHz = 2.0;
  engine->m_band.lfhfEdgeHz = 8.0;
  engine->m_band.hfEndHz = 30.0;
  engine->m_gabor.lfChannel = 2;
  engine->m_gabor.hfChannel = 3;
  engine->m_gabor.ratioChannel = 4;
  ASSERT_EQ(engine->RunGaborLfHf(nullptr), 1);
  const WvWaveHeader& h = rc->LiveHeader();
  EXPECT_EQ(h.activeChannelCount, 5);
  EXPECT_STREQ(h.channels[2].name, "LF Power");
  EXPECT_STREQ(h.channels[4].name, "LF/HF");
  for (int c = 0; c <= 4; ++c) EXPECT_EQ(h.inputFlags[c], 1);
  // The recorded channels kept their samples through the re-packing.
  EXPECT_EQ(rc->GetRawSample(1, 1234), -34);
  EXPECT_EQ(rc->GetRawSample(0, 50),
            static_cast<int>(static_cast<std::int16_t>(3000 * std::sin(2 * std::numbers::pi * 0.25))));
  // The 5 Hz tone lies in the LF band: LF well above HF.
  EXPECT_GT(engine->m_gabor.maxLfSum, 10.0f * engine->m_gabor.maxHfSum);
  EXPECT_NEAR(h.channels[2].y2, 1.2 * engine->m_gabor.maxLfSum, 1e-3 * engine->m_gabor.maxLfSum);
  // Condition set 2 now holds the new layout.
  EXPECT_EQ(rc->GetSet(2).header.inputFlags[4], 1);
}

}  // namespace
