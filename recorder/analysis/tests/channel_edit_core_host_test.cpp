// Channel operations and the RRI wave bound to the recorder core: new units and scales land
// in the live channel records, and the RRI record is built through the core's link.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/msgbox.h"
#include "recorder/analysis/analysis_core_host.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/channel_edit_core_host.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/analysis/tests/synthetic_recording.h"
#include "recorder/core/analog_input_range.h"
#include "recorder/core/analysis_link.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/serial_port_settings.h"
#include "recorder/core/tests/core_fixture.h"
#include "recorder/core/view_link.h"

namespace {

// The graph engine's edit state for the detector: the ECG channel and the cursors.
class EditSeam : public wv::analysis::testing::SyntheticRecording {
 public:
  EditSeam() : SyntheticRecording(1, 1.0, 15) {}
};

class CoreBoundEdits : public CoreFixture {
 protected:
  CoreBoundEdits() { bufferBytes = 8 * 1024 * 1024; }
  void SetUp() override {
    CoreFixture::SetUp();
    engine = std::make_unique<CWvAnalysisFunc>();
    detector = std::make_unique<CWvRPointDetectFunc>();
    seam = std::make_unique<EditSeam>();
    g_pAnalysis = engine.get();
    g_pRPointDetect = detector.get();
    wv::analysis::BindAnalysisEngineToCore(engine.get());
    wv::analysis::BindChannelEditsToCore(engine.get(), seam.get());
    wv::analysis::BindRPointDetectorToCore(detector.get(), engine.get(), seam.get());
    engine->Initialize();
    detector->SetDefaults();
  }
  void TearDown() override {
    SetAnalysisLink(WvAnalysisLink{});
    g_pAnalysis = nullptr;
    g_pRPointDetect = nullptr;
    CoreFixture::TearDown();
  }
  // A 1 kHz record of one channel with samples from `f`.
  template <class F>
  void MakeRecord(int channel, int frames, F f) {
    WvWaveHeader& h = rc->LiveHeader();
    for (int c = 0; c < wv::kChannelCount; ++c) h.inputFlags[c] = 0;
    h.inputFlags[channel] = 1;
    h.samplingPeriodMs = 1.0;
    h.samplesPerChannel = frames;
    h.recordLengthSec = frames / 1000.0;
    std::strcpy(h.channels[channel].unit, "mV");
    rc->ApplyAfterChange();
    const int width = h.activeChannelCount;
    for (int i = 0; i < frames; ++i) {
      mem->buffer[static_cast<std::int64_t>(i) * width + rc->Live().channelToSlot[channel]] = f(i);
    }
  }
  std::unique_ptr<CWvAnalysisFunc> engine;
  std::unique_ptr<CWvRPointDetectFunc> detector;
  std::unique_ptr<EditSeam> seam;
};

TEST_F(CoreBoundEdits, DerivativeGetsItsUnitAndScale) {
  MakeRecord(2, 2000, [](int i) { return static_cast<std::int16_t>(10 * i - 10000); });
  const double slopeBefore = rc->SampleToValue(2, 1) - rc->SampleToValue(2, 0);  // per ms
  engine->DifferentiateChannel(2);
  EXPECT_STREQ(rc->LiveHeader().channels[2].unit, "mV/s");
  // Every sample holds the same slope, which the new calibration reads back in units per s.
  EXPECT_NEAR(rc->GetRawSample(2, 500), 32000, 1);
  EXPECT_NEAR(rc->SampleToValue(2, 500), slopeBefore * 1000.0, 1e-3 * std::fabs(slopeBefore * 1000.0));
}

TEST_F(CoreBoundEdits, FirFilterDropsTheOffset) {
  MakeRecord(0, 3000, [](int) { return std::int16_t{1000}; });
  rc->SetChannelCalibration(0, 0.0, 5.0, 10.0, 25.0);  // value = 2 V + 5
  engine->InitFilterCutoffTables();
  engine->m_filter.kind = 0;
  engine->PrepareFirFilter();
  engine->ApplyFirFilter(0);
  const WvChannelRecord& r = rc->LiveHeader().channels[0];
  EXPECT_EQ(r.x1, 0.0);
  EXPECT_EQ(r.y1, 0.0);
  EXPECT_NEAR(r.offset, 0.0, 1e-12);
  EXPECT_NEAR(rc->GetRawSample(0, 1500), 1000, 2);  // unit DC gain of the low-pass
}

TEST_F(CoreBoundEdits, RriWaveThroughTheCore) {
  // The ECG record (1 kHz, 40 s) is kept in condition set 2 during the ECG job.
  MakeRecord(0, 40000, [](int) { return std::int16_t{0}; });
  rc->SaveToSet(2);
  detector->m_list.count = 38;
  for (int i = 0; i < 38; ++i) detector->m_list.points[i] = 1500 + 1000 * i;
  detector->SelectRriOutputRate(1);
  ASSERT_EQ(rc->MakeRRIChannel(), 1);
  const int n = rc->LiveHeader().samplesPerChannel;
  EXPECT_EQ(rc->LiveHeader().samplingPeriodMs, 500.0);
  EXPECT_EQ(n, static_cast<int>(detector->GetRecordSpanSec() * 1000 / 500));
  detector->BuildRriWave();
  engine->MakeHeartRateChannel();
  for (int i : {0, n / 2, n - 1}) {
    EXPECT_NEAR(rc->SampleToValue(0, i), 1000.0, 1.0) << i;
    EXPECT_NEAR(rc->SampleToValue(1, i), 60.0, 0.1) << i;
  }
}

}  // namespace
