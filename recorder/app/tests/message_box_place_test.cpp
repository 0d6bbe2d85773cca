// Where the running recorder's message boxes stand: asked from a job's bar (the frequency job's
// 解析実行 question, what ﾌｧｲﾙ > 波形読込 says about a bad waveform file in the waveform and the
// frequency job), each box stands centred over the main window the bar belongs to and lies whole
// on the screen's work area, not at the screen's top edge over the bar.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"
#include "recorder/app/tests/data_folder.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/files/testing/wave_image.h"
#include "recorder/files/wave_file_io.h"
#include "recorder/freq_job/freq_job_bars.h"
#include "recorder/freq_job/freq_job_ids.h"

namespace box_place_test {

constexpr int kFrames = 3000;
constexpr int kSlack = 3;  // pixels a centred box may be off by
constexpr char kRunQuestion[] =
    "<周波数表示>・<周波数解析>の設定条件に従い\n周波数解析・グラフ表示を行います。\n\n解析を実行しますか ？";

using wv::apptest::DataPath;

// A bad waveform file and what 波形読込 says about it.
struct BadFile {
  const char* name;
  std::string bytes;
  std::string text;
};

std::vector<BadFile> BadFiles() {
  const std::string good = MakeWaveImage(kFrames).Str();
  const std::size_t headerBytes = sizeof(WvWaveHeader);
  ByteImage negativeCount = MakeWaveImage(kFrames);
  negativeCount.I32(offsetof(WvWaveHeader, samplesPerChannel), -5);
  ByteImage oddPeriod = MakeWaveImage(kFrames);
  oddPeriod.F64(offsetof(WvWaveHeader, samplingPeriodMs), -1.0);  // no sampling rate
  const std::size_t frameBytes = 2 * sizeof(std::int16_t);
  return {
      {"short_header", good.substr(0, 100), wv::files::WaveShortHeaderText(100)},
      {"negative_sample_count", negativeCount.Str(), wv::files::WaveBadHeaderText("サンプル数")},
      {"data_ending_early", good.substr(0, headerBytes + 1000 * frameBytes),
       wv::files::WaveShortDataText(1000, kFrames)},
      {"odd_recording_conditions", oddPeriod.Str(), wv::files::WaveBadHeaderText("収録条件")},
  };
}

// What a test saw of a box while it was up.
struct SeenBox {
  bool shown = false;
  RECT rect{};
  HWND ownerTop = nullptr;  // the root of the box's chain of owners
};

class MessageBoxPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInWaveDisplay(run));
    wv::apptest::WriteDataFile("rec1.WAD", MakeWaveImage(kFrames).Str());
    wv::commdlg::ExpectFile(DataPath("rec1.WAD"));
    ChooseFromBarPopup(run.Driver(), WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kFileButton],
                       wv::bars::kReadWaveItem);
    ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, kFrames);
  }

  static HWND WaveBar() { return g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd; }
  static HWND FreqBar() { return g_pJobBar->Bar(wv::bars::kFrequencyBar)->m_hWnd; }
  static HWND GraphBar() { return g_pJobBar->Bar(wv::bars::kFrequencyGraphBar)->m_hWnd; }

  void EnterFrequencyJob() {
    ChooseFromBarPopup(run.Driver(), WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kAnalysisButton],
                       wv::bars::kFrequencyItem);
    ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobFrequencyDisplay);
  }

  // Expects the box `text` on the screen while `act` runs; once it is up it is looked at, shot
  // into `shot` (when given) and answered with a click on `answer`.
  SeenBox Watch(const std::string& text, int answer, const std::string& shot, const std::function<void()>& act) {
    // Shared with the idle action, which outlives this call when the box never comes.
    auto seen = std::make_shared<SeenBox>();
    run.Driver().ExpectMessageBoxOnScreen(text);
    run.Driver().WhenIdle([this, seen, answer, shot] {
      HWND box = wv::apptest::MessageBoxOnScreen();
      if (!box || !::IsWindowVisible(box)) return false;
      seen->shown = true;
      ::GetWindowRect(box, &seen->rect);
      seen->ownerTop = ::GetAncestor(box, GA_ROOTOWNER);
      if (!shot.empty()) run.Shot(shot);
      InjectClick(::GetDlgItem(box, answer));
      return true;
    });
    act();
    run.Driver().PumpUntilIdle();
    run.Driver().MessageBoxes().VerifyAllShown();
    return *seen;
  }

  // Clicks a bar's button and chooses item `n` of its popup with Down and Return, nothing more:
  // a key queued after them would go to the box that the item brings up.
  void ChooseFromPopup(HWND bar, int buttonId, int n) {
    run.Driver().WhenIdle([n] {
      if (!wv::win::OpenPopupMenuWindow()) return false;
      for (int i = 0; i <= n; ++i) {
        wv::win::InjectKey(VK_DOWN, true);
        wv::win::InjectKey(VK_DOWN, false);
      }
      wv::win::InjectKey(VK_RETURN, true);
      wv::win::InjectKey(VK_RETURN, false);
      return true;
    });
    run.Driver().ClickControl(wv::uitest::UiDriver::FindControl(bar, buttonId));
  }

  // The box stood centred over the main window and whole on the work area.
  void ExpectCentredOverTheMainWindow(const SeenBox& seen) {
    ASSERT_TRUE(seen.shown) << "the box came up on the screen";
    EXPECT_EQ(seen.ownerTop, run.FrameHwnd()) << "the box belongs to the main window";
    RECT frame{};
    ::GetWindowRect(run.FrameHwnd(), &frame);
    const RECT& box = seen.rect;
    EXPECT_NEAR((box.left + box.right) / 2, (frame.left + frame.right) / 2, kSlack) << "centred across";
    EXPECT_NEAR((box.top + box.bottom) / 2, (frame.top + frame.bottom) / 2, kSlack) << "centred up and down";
    const RECT work = wv::win::WorkArea();
    EXPECT_GE(box.left, work.left);
    EXPECT_GE(box.top, work.top);
    EXPECT_LE(box.right, work.right);
    EXPECT_LE(box.bottom, work.bottom);
  }

  RecorderRun run;
};

// ﾌｧｲﾙ > 波形読込 of each kind of bad file, first in the waveform job from the wave bar, then in
// the frequency job from the frequency bar.
TEST_F(MessageBoxPlace, WhatTheWaveReadSaysOfABadFileStandsCentredOverTheMainWindow) {
  struct Job {
    const char* name;
    bool frequency;
  };
  for (const Job job : {Job{"wave", false}, Job{"frequency", true}}) {
    SCOPED_TRACE(job.name);
    if (job.frequency) {
      ASSERT_NO_FATAL_FAILURE(EnterFrequencyJob());
    }
    for (const BadFile& file : BadFiles()) {
      SCOPED_TRACE(file.name);
      wv::apptest::WriteDataFile("bad.WAD", file.bytes);
      const bool shoot = std::string(file.name) == "short_header";
      const SeenBox seen =
          Watch(file.text, IDOK, shoot ? std::string("read_refused_in_") + job.name + "_job" : "", [&] {
            wv::commdlg::ExpectFile(DataPath("bad.WAD"));
            if (job.frequency)
              ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[wv::freqjob::kFileButton],
                              wv::freqjob::kFreqReadWaveItem);
            else
              ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kFileButton], wv::bars::kReadWaveItem);
          });
      ExpectCentredOverTheMainWindow(seen);
    }
  }
}

// The frequency job's 解析実行 asks before it runs; the question stands over the main window and
// いいえ leaves the job as it was.
TEST_F(MessageBoxPlace, TheQuestionOfTheFrequencyRunStandsCentredOverTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(EnterFrequencyJob());
  const SeenBox seen = Watch(kRunQuestion, IDNO, "frequency_run_question",
                             [&] { run.Driver().ClickControl(::GetDlgItem(GraphBar(), IDC_FGRAPH_RUN)); });
  ExpectCentredOverTheMainWindow(seen);
  EXPECT_EQ(run.Doc()->jobState.jobKind, wv::kJobFrequencyDisplay);
}

}  // namespace box_place_test
