/*
 * Builds and runs the filter-design job's button bar and its parameter panel.
 * RegisterFilterDesignJob binds the bar manager's two slots to the two factories. The bar switches
 * the shared line cursors off for the job, and also turns off mouse input when it goes. It empties
 * the record buffers when it opens. Its buttons and popup items do nothing themselves: each sends
 * a job code to the view for the manager to act on.
 */
#include "recorder/filter_job/filter_job_bar.h"

#include <array>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/view_state.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"
#include "recorder/filter_job/filter_job_ids.h"
#include "recorder/filter_job/make_filter_dlg.h"

namespace wv::filterjob {
namespace {
// The buttons with a caption are the ones that work.
constexpr std::array<bool, 12> kEnabled = [] {
  // Computed at compile time from the captions: an empty caption, such as at index 2, gives false.
  std::array<bool, 12> enabled{};
  for (int i = 0; i < 12; ++i) enabled[i] = kFilterBarCaptions[i][0] != '\0';
  return enabled;
}();
}  // namespace

// The bar is built and shown through the shared helper in the given stack slot.
CWnd* MakeFilterDesignBar(CWnd* view, int stackSlot) {
  return wv::bars::MakeShownBar<CJobBarMakeFilterDlg>(view, IDD_FILTER_JOB_BAR, stackSlot);
}

// The stack slot is not used. If Create fails, the panel object is deleted here and nullptr goes
// back to the manager.
CWnd* MakeFilterParameterPanel(CWnd* view, int) {
  auto* panel = new CWvMakeFilterInputParaDlg(view);
  if (!panel->Create(IDD_MAKE_FILTER_PARA, view)) {
    delete panel;
    return nullptr;
  }
  panel->ShowWindow(SW_SHOW);
  return panel;
}

void RegisterFilterDesignJob() {
  // After this, the manager's kFilterDesignBar and kFilterParameterDialog slots are built through
  // these two factories.
  wv::bars::SetBarFactory(wv::bars::kFilterDesignBar, MakeFilterDesignBar);
  wv::bars::SetBarFactory(wv::bars::kFilterParameterDialog, MakeFilterParameterPanel);
}
}  // namespace wv::filterjob

using namespace wv::filterjob;

CJobBarMakeFilterDlg::CJobBarMakeFilterDlg(CWnd* parent) : CWvButtonRowJobBar(IDD_FILTER_JOB_BAR, parent) {
  // Switches the shared cursors off, with no double-click, no right button and draw style 0, so
  // the job shows no cursors.
  if (g_pLineCursors) {
    g_pLineCursors->doubleClickEnable = 0;
    g_pLineCursors->rightButtonEnable = 0;
    g_pLineCursors->drawStyle = 0;
    g_pLineCursors->cursorsOn = 0;
  }
}

CJobBarMakeFilterDlg::~CJobBarMakeFilterDlg() {
  // Leaves the cursors off and also turns off their mouse input for whatever the view shows next.
  if (g_pLineCursors) {
    g_pLineCursors->mouseInputOn = 0;
    g_pLineCursors->doubleClickEnable = 0;
    g_pLineCursors->rightButtonEnable = 0;
    g_pLineCursors->cursorsOn = 0;
  }
}

BOOL CJobBarMakeFilterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The job draws filter characteristics, no waveform: what was in the sample memory is dropped.
  if (g_pADRecord) g_pADRecord->ClearRecordBuffers();
  return TRUE;
}

// Captions and enabled flags go in together, so every captionless button is disabled.
void CJobBarMakeFilterDlg::SetButtonCaptions() { SetButtonTexts(kFilterBarCaptions, kEnabled.data()); }

void CJobBarMakeFilterDlg::RunButton(int index) {
  CacheButtons();
  switch (index) {
    case 0:
      // The popup list is rebuilt from empty on each click, so print is item 0 and screen save is
      // item 1. OnPopupItem relies on these numbers.
      popup.count = 0;
      popup.SetFirst("印刷");
      popup.Add("画面保存");
      // The popup is placed under buttons[0], which CacheButtons has just gathered.
      popup.ShowUnderButtonGreyed(kFilePopup, buttons[0], this, 1, 1, 0, 0);
      return;
    case 1:  // ﾌｨﾙﾀ作成: the manager opens the parameter panel unless it is open
      wv::bars::SendToView(wv::job::kMsgJobInvalidate, wv::job::kOpenFilterParameters, wv::job::kNoSubCode);
      return;
    case 11:  // 終了
      wv::bars::SendToView(wv::job::kMsgJobSwitch, wv::job::kSwitchEndJob, 0);
      return;
    default: return;  // the captionless buttons carry no action
  }
}

// Items are numbered in the order RunButton adds them. Any other popup number is ignored.
void CJobBarMakeFilterDlg::OnPopupItem(int menuNumber, int n) {
  if (menuNumber != kFilePopup) return;
  if (n == 0) {  // 印刷: the manager prints the job at once
    wv::bars::SendToView(wv::job::kMsgJobDrawNow, wv::job::kPrint, wv::job::kNoSubCode);
  } else if (n == 1) {  // 画面保存
    wv::bars::SendToView(wv::job::kMsgJobOperation, wv::job::kOpBitmapSave, 0);
  }
}
