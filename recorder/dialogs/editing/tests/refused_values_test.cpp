// A value that is no number stops the command of the waveform job's editing panels and dialogs:
// letters typed as the constant of 定数四則演算, the half width of the FIR filter or the time of
// 時間軸補正, then a button. The box asks for a number, the panel stays with the focus on the
// field, and nothing is stored, run or closed.
#include <gtest/gtest.h>

#include <string>

#include "recorder/analysis/analysis_func.h"
#include "recorder/app/tests/refused_field.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/analysis/analysis_dialog_ids.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/dialogs/editing/tests/editing_fixture.h"
#include "recorder/dialogs/editing/waveform_dialog_ids.h"
#include "recorder/dialogs/monitor/operation_monitor_ids.h"
#include "recorder/display/wave_graph.h"

namespace {

using wv::apptest::BytesOf;
using wv::apptest::RefusedField;

constexpr char kNumberText[] = "数値を入力してください。";
constexpr char kFourOperations[] = " 指定CH波形に定数値の四則演算を実行";
constexpr char kFirFilter[] = "ＦＩＲデジタルフィルタ";
constexpr char kTimeBase[] = "時間軸補正処理";

class RefusedValues : public EditingDialogs {
 protected:
  // Everything the panels may store or change: the record, the graph engine's kept settings,
  // the engine's filter and channel flags, the time-base correction.
  static std::string State() {
    const Record r = Keep();
    std::string s = BytesOf(r.header) + BytesOf(g_pWaveGraph->kept) + BytesOf(g_pAnalysis->m_filter) +
                    BytesOf(g_pAnalysis->m_opChannelFlags) + BytesOf(g_pChannelList->correctionFlags) +
                    BytesOf(g_pChannelList->correctionValue);
    for (const auto& samples : r.channels)
      s.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof samples[0]);
    return s;
  }
  static HWND Monitor() { return WindowWithControl(IDC_MONITOR_PROGRESS); }
  // The runner of the channel operations, whatever operation it shows.
  static HWND Runner() {
    for (const char* caption : {"フィルタ演算", "ハムフィルタ演算"})
      if (HWND w = DialogWith(caption, IDC_FIR_LOW_PASS, false)) return w;
    return nullptr;
  }
  static HWND ChannelChoice() { return DialogWith("CH選択", IDC_SELECT_FIRST); }
};

// A panel or dialog of the job: how it is opened and the field that takes a number.
struct EditingPanel {
  const char* caption;
  int marker;  // a control only it has
  int field;
  int popupButton, popupItem;
};
constexpr EditingPanel kConstantPanel{kFourOperations, IDC_ARITH_SELECT_CHANNEL, IDC_EDIT_VALUE,
                                      wv::bars::kCalculationButton, wv::bars::kFourOperationsItem};
constexpr EditingPanel kFirDialog{kFirFilter, IDC_FIR_LOW_PASS, IDC_FIR_HALF_WIDTH, wv::bars::kCalculationButton,
                                  wv::bars::kFilterItem};
constexpr EditingPanel kTimeBasePanel{kTimeBase, IDC_TIME_BASE_SECONDS, IDC_TIME_BASE_SECONDS, wv::bars::kOptionsButton,
                                      wv::bars::kTimeBaseCorrectionItem};

TEST_F(RefusedValues, LettersForANumberStopTheCommandAndKeepThePanelOnTheField) {
  struct Case {
    const char* name;
    EditingPanel panel;
    int button;
    HWND (*command)();  // the window the command would bring up
    int commandAnswer;  // what the test presses there
  };
  const Case cases[] = {
      {"calculate", kConstantPanel, IDOK, Monitor, IDOK},
      {"end", kConstantPanel, IDCANCEL, nullptr, 0},
      {"choose-channel", kConstantPanel, IDC_ARITH_SELECT_CHANNEL, ChannelChoice, IDCANCEL},
      {"interval-max", kConstantPanel, IDC_READ_SECTION_MAX, nullptr, 0},
      {"fir-run", kFirDialog, IDOK, Runner, IDOK},
      {"fir-stop", kFirDialog, IDCANCEL, nullptr, 0},
      {"time-base-end", kTimeBasePanel, IDCANCEL, nullptr, 0},
  };
  g_pWaveGraph->kept.arithmeticConstant = 2.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RefusedField dialog{c.panel.caption, c.panel.marker, c.panel.field, c.button};
    run.Driver().ExpectMessageBox(kNumberText, IDOK);
    const auto seen = wv::apptest::RefuseWhenUp(run.Driver(), dialog, "abc", State, c.command, c.commandAnswer,
                                                std::string(WV_EDITING_SHOTS) + "/refused_" + c.name + ".png");
    ChooseFromPopup(c.panel.popupButton, c.panel.popupItem);
    run.Driver().PumpUntilIdle();
    run.Driver().MessageBoxes().VerifyAllShown();
    ASSERT_TRUE(seen->opened);
    wv::apptest::ExpectRefused(*seen, "abc");
    EXPECT_EQ(g_pWaveGraph->kept.arithmeticConstant, 2.5);
    // Afterwards, with its own text back, the panel closed as usual.
    EXPECT_FALSE(wv::apptest::VisibleDialog(c.panel.caption, c.panel.marker));
  }
}

}  // namespace
