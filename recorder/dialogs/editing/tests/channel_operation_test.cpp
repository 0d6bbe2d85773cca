// The channel operations as a user runs them: an item of the wave bar's 演算処理 popup opens the
// smoothing, differentiation or integral dialog; the user ticks channels, picks the option and
// runs it in the runner "実行". The record afterwards is compared with the analysis engine's own
// result on the same data; cancelling anywhere leaves the record as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "recorder/analysis/analysis_func.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/editing/calc_execute_dlg.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/dialogs/editing/tests/editing_fixture.h"

namespace {

using wv::editing::ChannelCheckId;

class ChannelOperations : public EditingDialogs {
 protected:
  // Opens item `item` of 演算処理; `setUp` works the dialog captioned `caption` and returns the
  // button to press in it; then the runner captioned `runner` is answered with `runnerButton`.
  void RunFromPopup(int item, const char* caption, std::function<int(HWND)> setUp, const char* runner,
                    int runnerButton = IDOK, const std::string& shot = {}) {
    run.Driver().WhenIdle([=, this] {
      HWND d = DialogWith(caption, IDC_EDIT_COMBO);
      if (!d) return false;
      const int button = setUp(d);
      if (!shot.empty()) EditShot(d, shot);
      InjectClick(Item(d, button));
      return true;
    });
    run.Driver().WhenIdle([=, this] {
      HWND r = DialogWith(runner, IDC_EDIT_COMBO, false);
      if (!r) return false;
      runnerShown = true;
      if (!shot.empty()) EditShot(r, shot + "_runner");
      InjectClick(Item(r, runnerButton));
      return true;
    });
    ChooseFromPopup(wv::bars::kCalculationButton, item);
  }
  bool runnerShown = false;
};

// The engine's result for channel CH4 computed directly on the record as it was.
using DirectRun = void (*)(CWvAnalysisFunc& a);

TEST_F(ChannelOperations, EachDialogRunsItsOperationOnTheTickedChannelOnly) {
  struct Case {
    int item;
    const char* caption;
    const char* runnerCaption;
    int optionButton;  // 0: none
    int optionIndex;   // into the combo's list
    DirectRun direct;
  };
  const Case cases[] = {
      {wv::bars::kSmoothingItem, "スムージング処理", "スムージング演算", IDC_SMOOTH_AVERAGE, 3,
       [](CWvAnalysisFunc& a) { a.SmoothChannel(kFourth); }},
      {wv::bars::kDifferentiationItem, "微分演算", "微分演算", 0, 4,
       [](CWvAnalysisFunc& a) {
         // The derivative, then a quadratic smoothing over the span's points.
         a.PrepareDiffKernel();
         a.DifferentiateChannel(kFourth);
         a.m_smoothingType = 0;
         a.m_smoothingIndex = CWvAnalysisFunc::SmoothingIndexFromPoints(a.GetDiffPoints());
         a.SmoothChannel(kFourth);
       }},
      {wv::bars::kIntegralItem, "積分", "積分演算", IDC_INTEGRAL_MOVING_ABSOLUTE, 1,
       [](CWvAnalysisFunc& a) { a.IntegrateWithTimeConst(kFourth); }},
  };
  CWvAnalysisFunc& a = *g_pAnalysis;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const Record before = Keep();
    const int smoothingType = a.m_smoothingType, smoothingIndex = a.m_smoothingIndex;
    std::string optionText;
    RunFromPopup(
        c.item, c.caption,
        [&](HWND d) {
          // Only the recorded channels can be ticked.
          for (int ch = 0; ch < wv::kChannelCount; ++ch)
            EXPECT_EQ(::IsWindowEnabled(Item(d, ChannelCheckId(ch))) != 0, ch == kFirst || ch == kFourth) << ch;
          char name[32] = {};
          ::GetWindowText(Item(d, wv::editing::ChannelNameId(kFourth)), name, sizeof name);
          EXPECT_STREQ(name, "CH4");
          InjectClick(Item(d, ChannelCheckId(kFourth)));
          if (c.optionButton) InjectClick(Item(d, c.optionButton));
          char option[64] = {};
          ::SendMessage(Item(d, IDC_EDIT_COMBO), CB_GETLBTEXT, c.optionIndex, reinterpret_cast<LPARAM>(option));
          optionText = option;
          SelectOption(d, IDC_EDIT_COMBO, option);
          return IDOK;
        },
        c.runnerCaption, IDOK, std::string("operation_") + std::to_string(c.item));
    EXPECT_TRUE(runnerShown);
    runnerShown = false;
    EXPECT_EQ(run.Doc()->jobState.operationCode, wv::kOperationNone);
    EXPECT_EQ(DialogWith(c.caption, IDC_EDIT_COMBO), nullptr) << "the dialog closes after the run";
    EXPECT_EQ(a.m_opChannelFlags[kFourth], 1);
    EXPECT_EQ(a.m_opChannelFlags[kFirst], 0);
    const Record after = Keep();
    EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]) << "an unticked channel stays";
    EXPECT_NE(after.channels[kFourth], before.channels[kFourth]);

    // The same operation straight on the engine, from the same record and settings.
    PutBack(before);
    const int keptType = a.m_smoothingType, keptIndex = a.m_smoothingIndex;
    if (c.item == wv::bars::kDifferentiationItem)
      a.m_smoothingType = smoothingType, a.m_smoothingIndex = smoothingIndex;
    c.direct(a);
    const Record direct = Keep();
    EXPECT_EQ(after.channels[kFourth], direct.channels[kFourth]);
    EXPECT_EQ(0,
              std::memcmp(&after.header.channels[kFourth], &direct.header.channels[kFourth], sizeof(WvChannelRecord)))
        << "the new scale is the engine's";
    a.m_smoothingType = keptType, a.m_smoothingIndex = keptIndex;
    PutBack(before);
  }
}

// 中止 in the dialog stores the choice and runs nothing; 中止 in the runner goes back to the
// dialog with the choice stored; Enter and Escape do nothing in either dialog.
TEST_F(ChannelOperations, CancellingLeavesTheRecordButKeepsTheChoice) {
  CWvAnalysisFunc& a = *g_pAnalysis;
  const Record before = Keep();
  const CString eleven = CWvAnalysisFunc::GetSmoothingPointsText(10);
  bool stillOpenAfterKeys = false, runnerStopped = false, backInDialog = false;
  run.Driver().WhenIdle([&] {
    HWND d = Dialog("スムージング処理");
    if (!d) return false;
    InjectClick(Item(d, ChannelCheckId(kFirst)));
    InjectClick(Item(d, IDC_SMOOTH_AVERAGE));
    SelectOption(d, IDC_EDIT_COMBO, eleven);
    InjectKey(Item(d, IDC_EDIT_COMBO), VK_RETURN);
    InjectKey(Item(d, IDC_EDIT_COMBO), VK_ESCAPE);
    return true;
  });
  run.Driver().WhenIdle([&] {
    HWND d = Dialog("スムージング処理");
    if (!d || !Checked(d, ChannelCheckId(kFirst))) return false;
    stillOpenAfterKeys = true;
    InjectClick(Item(d, IDOK));
    return true;
  });
  run.Driver().WhenIdle([&] {
    HWND r = Dialog("スムージング演算");
    if (!r) return false;
    InjectKey(Item(r, IDCANCEL), VK_ESCAPE);  // the runner has no key filter: Escape is 中止
    runnerStopped = true;
    return true;
  });
  run.Driver().WhenIdle([&] {
    HWND d = Dialog("スムージング処理");
    if (!d || Dialog("スムージング演算") || !runnerStopped) return false;
    backInDialog = a.m_smoothingType == 1 && a.m_smoothingIndex == 10;
    InjectClick(Item(d, IDCANCEL));
    return true;
  });
  ChooseFromPopup(wv::bars::kCalculationButton, wv::bars::kSmoothingItem);
  EXPECT_TRUE(stillOpenAfterKeys);
  EXPECT_TRUE(backInDialog) << "the runner's 中止 returns to the dialog with the choice stored";
  EXPECT_EQ(Dialog("スムージング処理"), nullptr);
  EXPECT_TRUE(SameRecord(Keep(), before));
  EXPECT_EQ(a.m_opChannelFlags[kFirst], 1);
  EXPECT_EQ(run.Doc()->jobState.operationCode, wv::kOperationNone);

  // The next opening shows the kept choice; the differentiation dialog clears the ticks.
  bool shownAgain = false;
  run.Driver().WhenIdle([&] {
    HWND d = Dialog("スムージング処理");
    if (!d) return false;
    char text[64] = {};
    ::GetWindowText(Item(d, IDC_EDIT_COMBO), text, sizeof text);
    shownAgain = Checked(d, ChannelCheckId(kFirst)) && Checked(d, IDC_SMOOTH_AVERAGE) && eleven == text;
    InjectClick(Item(d, IDCANCEL));
    return true;
  });
  ChooseFromPopup(wv::bars::kCalculationButton, wv::bars::kSmoothingItem);
  EXPECT_TRUE(shownAgain);
  bool cleared = false;
  run.Driver().WhenIdle([&] {
    HWND d = Dialog("微分演算");
    if (!d) return false;
    cleared = !Checked(d, ChannelCheckId(kFirst));
    InjectClick(Item(d, IDCANCEL));
    return true;
  });
  ChooseFromPopup(wv::bars::kCalculationButton, wv::bars::kDifferentiationItem);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(a.m_opChannelFlags[kFirst], 0);
  EXPECT_TRUE(SameRecord(Keep(), before));
}

// The runner itself: only channels both recorded and flagged count; the 16-bit negation of the
// polarity and rectification codes leaves -32768 as it is; outside the waveform job nothing runs.
TEST_F(ChannelOperations, TheRunnerProcessesRecordedFlaggedChannelsOnly) {
  CWvAnalysisFunc& a = *g_pAnalysis;
  struct Case {
    int code;
    const char* caption;
  };
  const Case cases[] = {{wv::kOperationPolarity, "極性反転演算"}, {wv::kOperationRectification, "整流演算処理"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const Record before = Keep();
    std::fill(std::begin(a.m_opChannelFlags), std::end(a.m_opChannelFlags), 0);
    a.m_opChannelFlags[kFourth] = 1;
    a.m_opChannelFlags[1] = 1;  // CH2 is not recorded: neither processed nor counted
    EXPECT_EQ(a.CountProcessChannels(), 1);
    run.Driver().WhenIdle([&] {
      HWND r = Dialog(c.caption);
      if (!r) return false;
      InjectClick(Item(r, IDOK));
      return true;
    });
    EXPECT_EQ(wv::editing::RunChannelOperation(run.View(), c.code), IDOK);
    EXPECT_EQ(run.Doc()->jobState.operationCode, wv::kOperationNone);
    const Record after = Keep();
    EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]);
    for (std::size_t f = 0; f < before.channels[kFourth].size(); ++f) {
      const int s = before.channels[kFourth][f];
      const int expected = s == -32768 ? -32768 : (c.code == wv::kOperationPolarity || s < 0 ? -s : s);
      ASSERT_EQ(after.channels[kFourth][f], expected) << f;
    }
    PutBack(before);
  }
  // Outside the waveform job the start button only closes the runner.
  const Record before = Keep();
  run.Doc()->jobState.jobKind = wv::kJobFrequencyDisplay;
  run.Driver().WhenIdle([&] {
    HWND r = Dialog("極性反転演算");
    if (!r) return false;
    InjectClick(Item(r, IDOK));
    return true;
  });
  EXPECT_EQ(wv::editing::RunChannelOperation(run.View(), wv::kOperationPolarity), IDOK);
  run.Doc()->jobState.jobKind = wv::kJobWaveDisplay;
  EXPECT_TRUE(SameRecord(Keep(), before));
}

// The runner stands in the middle of the screen with its template's size, however often it is
// placed there.
TEST_F(ChannelOperations, CentringOnTheScreenKeepsTheSize) {
  RECT first{}, second{};
  run.Driver().WhenIdle([&] {
    HWND r = Dialog("スムージング演算");
    if (!r) return false;
    CWnd* w = CWnd::FromHandle(r);
    ::GetWindowRect(r, &first);
    wv::editing::CenterWindowOnScreen(w);
    wv::editing::CenterWindowOnScreen(w);
    ::GetWindowRect(r, &second);
    InjectClick(Item(r, IDCANCEL));
    return true;
  });
  EXPECT_EQ(wv::editing::RunChannelOperation(run.View(), wv::kOperationSmoothing), IDCANCEL);
  EXPECT_EQ(second.right - second.left, first.right - first.left);
  EXPECT_EQ(second.bottom - second.top, first.bottom - first.top);
  EXPECT_EQ(second.left, (::GetSystemMetrics(SM_CXSCREEN) - (first.right - first.left)) / 2);
  EXPECT_EQ(second.top, (::GetSystemMetrics(SM_CYSCREEN) - (first.bottom - first.top)) / 2);
  EXPECT_EQ(first.left, second.left) << "shown centred already";
}

}  // namespace

namespace {

// A differentiation over one sample is not smoothed afterwards, and the smoothing settings stay;
// a run with nothing ticked (the dialog opens with no ticks) changes nothing.
TEST_F(ChannelOperations, ADerivativeOverOneSampleIsNotSmoothedAndNoTickRunsNothing) {
  CWvAnalysisFunc& a = *g_pAnalysis;
  a.m_smoothingType = 1;
  a.m_smoothingIndex = 7;
  std::fill(std::begin(a.m_opChannelFlags), std::end(a.m_opChannelFlags), 1);
  for (const bool tick : {false, true}) {
    SCOPED_TRACE(tick ? "CH4 ticked" : "nothing ticked");
    const Record before = Keep();
    RunFromPopup(
        wv::bars::kDifferentiationItem, "微分演算",
        [&](HWND d) {
          EXPECT_FALSE(Checked(d, ChannelCheckId(kFirst))) << "opened with the ticks cleared";
          if (tick) InjectClick(Item(d, ChannelCheckId(kFourth)));
          SelectOption(d, IDC_EDIT_COMBO, a.GetDiffTimeText(0));
          return IDOK;
        },
        "微分演算");
    EXPECT_TRUE(runnerShown);
    runnerShown = false;
    ASSERT_EQ(a.m_diffSpanIndex, 0);
    ASSERT_LT(a.GetDiffPoints(), 2);
    EXPECT_EQ(a.m_smoothingType, 1);
    EXPECT_EQ(a.m_smoothingIndex, 7);
    const Record after = Keep();
    if (!tick) {
      EXPECT_TRUE(SameRecord(after, before));
      continue;
    }
    EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]);
    PutBack(before);
    a.PrepareDiffKernel();
    a.DifferentiateChannel(kFourth);
    EXPECT_EQ(after.channels[kFourth], Keep().channels[kFourth]);
    PutBack(before);
  }
}

}  // namespace
