// The FIR filter dialog as a user runs it from 演算処理 > フィルター演算: the ticked channels are
// filtered low-pass, high-pass or by the notch filter in the runner, and the record afterwards
// equals the analysis engine's own filtering of the same data; 中止 changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "recorder/analysis/analysis_func.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/analysis/analysis_dialog_ids.h"
#include "recorder/dialogs/analysis/fir_filter_dlg.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/dialogs/editing/tests/editing_fixture.h"

namespace {

using wv::apptest::Text;

using wv::editing::ChannelCheckId;

// Caption used to find the filter dialog among open windows.
constexpr const char* kCaption = "ＦＩＲデジタルフィルタ";

// Adds nothing; the driver, record and window helpers come from EditingDialogs.
class FirFilter : public EditingDialogs {
 protected:
};

// Each case runs the dialog and its runner, then checks that the fourth channel equals the
// engine's own filtering of the saved data.
TEST_F(FirFilter, TheTickedChannelIsFilteredAsTheEngineFiltersIt) {
  CWvAnalysisFunc& a = *g_pAnalysis;
  double width50 = 0.0;
  // Precondition: the fixture's clock allows the 50 Hz base; width50 is the width the dialog must
  // show for it.
  ASSERT_TRUE(wv::analysisdlg::NotchDesign(1, width50)) << "50 Hz divides 1 kHz";
  // option is the list index picked, so 2 is the third cut-off; runner is the caption of the
  // dialog that follows; kind is the engine filter kind expected after OK.
  struct Case {
    int typeButton;
    int combo;  // the cut-off list used, 0 for the notch
    int option;
    const char* runner;
    int kind;
  };
  const Case cases[] = {
      {IDC_FIR_LOW_PASS, IDC_FIR_LOW_CUTOFF, 2, "フィルタ演算", 0},
      {IDC_FIR_HIGH_PASS, IDC_FIR_HIGH_CUTOFF, 1, "フィルタ演算", 1},
      {IDC_FIR_NOTCH, 0, 0, "ハムフィルタ演算", 2},
  };
  // Index 1 is unrecorded, so the dialog must show it unticked and disabled, and Store must write
  // 0 over the stale 1.
  a.m_opChannelFlags[1] = 1;  // a stale flag of CH2, which is not recorded
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runner);
    // The record is kept so it can be restored for the comparison and for the next case.
    const Record before = Keep();
    bool runnerShown = false;
    std::string width;
    bool baseStates[3] = {};
    // Idle callbacks return false until their window appears. c is captured by value because the
    // callback may run after the loop variable moves on.
    run.Driver().WhenIdle([&, c] {
      HWND d = DialogWith(kCaption, IDC_FIR_LOW_PASS);
      if (!d) return false;
      EXPECT_FALSE(::IsWindowEnabled(Item(d, ChannelCheckId(1))));
      EXPECT_FALSE(Checked(d, ChannelCheckId(1)));
      EXPECT_EQ(Text(Item(d, wv::editing::ChannelNameId(1))), "") << "no name for a channel not recorded";
      const int bases[3] = {IDC_FIR_BASE_QUARTER, IDC_FIR_BASE_50, IDC_FIR_BASE_60};
      // The enabled state of each base button is saved and later compared with NotchDesign's
      // answer.
      for (int b = 0; b < 3; ++b) baseStates[b] = ::IsWindowEnabled(Item(d, bases[b]));
      // A click toggles the box, so the fourth channel is clicked only when it is still unticked.
      if (!Checked(d, ChannelCheckId(kFourth))) InjectClick(Item(d, ChannelCheckId(kFourth)));
      InjectClick(Item(d, c.typeButton));
      if (c.combo) {
        char option[64] = {};
        ::SendMessage(Item(d, c.combo), CB_GETLBTEXT, c.option, reinterpret_cast<LPARAM>(option));
        SelectOption(d, c.combo, option);
      } else {
        ::SendMessage(Item(d, IDC_FIR_BASE_50), BM_CLICK, 0, 0);
        width = Text(Item(d, IDC_FIR_WIDTH));
        ::SetWindowText(Item(d, IDC_FIR_HALF_WIDTH), "123");  // shown only
        EditShot(d, "fir_filter_notch");
      }
      InjectClick(Item(d, IDOK));
      return true;
    });
    run.Driver().WhenIdle([&, c] {
      // The runner dialog is found by its own caption and confirmed with OK.
      HWND r = DialogWith(c.runner, IDC_FIR_LOW_PASS, false);
      if (!r) return false;
      runnerShown = true;
      InjectClick(Item(r, IDOK));
      return true;
    });
    // Returns once both callbacks have run and the dialogs have closed.
    ChooseFromPopup(wv::bars::kCalculationButton, wv::bars::kFilterItem);
    EXPECT_TRUE(runnerShown);
    EXPECT_EQ(DialogWith(kCaption, IDC_FIR_LOW_PASS), nullptr);
    EXPECT_EQ(a.m_opChannelFlags[1], 0) << "the stale flag is stored as 0";
    EXPECT_EQ(a.m_filter.kind, c.kind);
    for (int b = 0; b < 3; ++b) {
      double w = 0.0;
      // Base buttons are enabled exactly where NotchDesign allows the base.
      EXPECT_EQ(baseStates[b], wv::analysisdlg::NotchDesign(b, w)) << b;
    }
    if (c.kind == 2) {
      EXPECT_EQ(a.m_filter.humBaseType, 1);
      EXPECT_NEAR(std::stod(width), width50, 1e-6);
    }
    const Record after = Keep();
    // The first channel was never ticked, so only the fourth channel may change.
    EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]);
    EXPECT_NE(after.channels[kFourth], before.channels[kFourth]);
    PutBack(before);
    // The saved record is restored and the same filter is applied directly; the FIR path needs
    // PrepareFirFilter before ApplyFirFilter.
    if (c.kind == 2) {
      a.ApplyHumFilter(kFourth);
    } else {
      a.PrepareFirFilter();
      a.ApplyFirFilter(kFourth);
    }
    EXPECT_EQ(after.channels[kFourth], Keep().channels[kFourth]);
    // Each case starts from the same data.
    PutBack(before);
  }
}

// 中止 stores the choice and filters nothing; Enter and Escape do nothing; a cut-off stored
// beyond the current clock's list shows as its last entry.
TEST_F(FirFilter, CancelKeepsTheChoiceAndTheRecord) {
  CWvAnalysisFunc& a = *g_pAnalysis;
  // Index 99 lies beyond any cut-off list, so the dialog must show the list's last entry.
  a.m_filter.kind = 0;
  a.m_filter.lowIndex = 99;
  const Record before = Keep();
  std::string shownCutoff, lastEntry;
  int step = 0;
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith(kCaption, IDC_FIR_LOW_PASS);
    // step keeps this callback from acting more than once.
    if (!d || step != 0) return false;
    EditShot(d, "fir_filter");
    shownCutoff = Text(Item(d, IDC_FIR_LOW_CUTOFF));
    HWND box = Item(d, IDC_FIR_LOW_CUTOFF);
    // The last entry sits at count minus 1.
    const int n = static_cast<int>(::SendMessage(box, CB_GETCOUNT, 0, 0));
    char text[64] = {};
    ::SendMessage(box, CB_GETLBTEXT, n - 1, reinterpret_cast<LPARAM>(text));
    lastEntry = text;
    // Ticks the first channel and switches to high-pass; after cancel both choices are expected in
    // the engine.
    InjectClick(Item(d, ChannelCheckId(kFirst)));
    InjectClick(Item(d, IDC_FIR_HIGH_PASS));
    // Neither key may close the dialog.
    InjectKey(Item(d, IDC_FIR_HIGH_PASS), VK_RETURN);
    InjectKey(Item(d, IDC_FIR_HIGH_PASS), VK_ESCAPE);
    step = 1;
    return true;
  });
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith(kCaption, IDC_FIR_LOW_PASS);
    // The first sighting after the keys only moves step to 2 and waits one more idle turn, so the
    // dialog is proved still open after Enter and Escape were handled.
    if (step == 1 && d) {
      step = 2;
      return false;
    }
    if (step != 2 || !d) return false;
    InjectClick(Item(d, IDCANCEL));
    step = 3;
    return true;
  });
  ChooseFromPopup(wv::bars::kCalculationButton, wv::bars::kFilterItem);
  EXPECT_EQ(step, 3) << "the dialog stayed open through Enter and Escape";
  EXPECT_FALSE(lastEntry.empty());
  EXPECT_EQ(shownCutoff, lastEntry);
  EXPECT_EQ(a.m_filter.kind, 1);
  EXPECT_EQ(a.m_opChannelFlags[kFirst], 1);
  EXPECT_TRUE(SameRecord(Keep(), before));
  // Closing the dialog leaves no pending operation.
  EXPECT_EQ(run.Doc()->jobState.operationCode, wv::kOperationNone);
}

}  // namespace
