#include "recorder/filter_job/filter_job_bar.h"

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/display/line_cursor_set.h"
#include "recorder/display/wave_graph.h"
#include "recorder/filter_job/filter_job_ids.h"
#include "recorder/filter_job/make_filter_dlg.h"

namespace wv::filterjob {
namespace {
CWnd* View() { return g_pViewWnd; }

void SendToView(UINT message, WPARAM wParam, LPARAM lParam) {
  if (View() && ::IsWindow(View()->m_hWnd)) View()->SendMessage(message, wParam, lParam);
}
}  // namespace

CWnd* MakeFilterDesignBar(CWnd* view, int stackSlot) {
  return wv::bars::MakeShownBar<CJobBarMakeFilterDlg>(view, IDD_FILTER_JOB_BAR, stackSlot);
}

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
  wv::bars::SetBarFactory(wv::bars::kFilterDesignBar, MakeFilterDesignBar);
  wv::bars::SetBarFactory(wv::bars::kFilterParameterDialog, MakeFilterParameterPanel);
}
}  // namespace wv::filterjob

using namespace wv::filterjob;

BEGIN_MESSAGE_MAP(CJobBarMakeFilterDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_MESSAGE(wv::bars::kMsgPlaceBar, &CJobBarMakeFilterDlg::OnPlaceBar)
END_MESSAGE_MAP()

CJobBarMakeFilterDlg::CJobBarMakeFilterDlg(CWnd* parent) : CDialog(IDD_FILTER_JOB_BAR, parent) {
  popup.Init();
  stackSlot = 0;
  if (g_pLineCursors) {
    g_pLineCursors->doubleClickEnable = 0;
    g_pLineCursors->rightButtonEnable = 0;
    g_pLineCursors->drawStyle = 0;
    g_pLineCursors->cursorsOn = 0;
  }
}

CJobBarMakeFilterDlg::~CJobBarMakeFilterDlg() {
  if (g_pLineCursors) {
    g_pLineCursors->mouseInputOn = 0;
    g_pLineCursors->doubleClickEnable = 0;
    g_pLineCursors->rightButtonEnable = 0;
    g_pLineCursors->cursorsOn = 0;
  }
  popup.Release();
}

BOOL CJobBarMakeFilterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The job draws filter characteristics, no waveform: what was in the sample memory is dropped.
  if (g_pADRecord) g_pADRecord->ClearRecordBuffers();
  return TRUE;
}

void CJobBarMakeFilterDlg::CacheButtons() {
  for (int i = 0; i < 12; ++i) buttons[i] = GetDlgItem(kFilterBarButtonIds[i]);
}

void CJobBarMakeFilterDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) {
    if (g_pWaveGraph)
      for (int i = 0; i < wv::graph::kBarCount; ++i) g_pWaveGraph->ClearBarRect(i);
    PlaceBar();
    SetButtonCaptions();
  }
  SetFocus();
}

void CJobBarMakeFilterDlg::PlaceBar() { PlaceButtonRowBar(*this, stackSlot, kFilterBarButtonIds, buttons); }

LRESULT CJobBarMakeFilterDlg::OnPlaceBar(WPARAM, LPARAM) {
  PlaceBar();
  return 0;
}

void CJobBarMakeFilterDlg::SetButtonCaptions() {
  CacheButtons();
  for (int i = 0; i < 12; ++i) {
    if (!buttons[i]) continue;
    buttons[i]->SetWindowText(kFilterBarCaptions[i]);
    buttons[i]->EnableWindow(kFilterBarCaptions[i][0] != '\0' ? TRUE : FALSE);
  }
}

BOOL CJobBarMakeFilterDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
    CacheButtons();
    if (id == 1113) {
      popup.count = 0;
      popup.SetFirst("印刷");
      popup.Add("画面保存");
      popup.ShowUnderButtonGreyed(kFilePopup, buttons[0], this, 1, 1, 0, 0);
      return TRUE;
    }
    if (id == 1114) {  // ﾌｨﾙﾀ作成: the manager opens the parameter panel unless it is open
      SendToView(wv::job::kMsgJobInvalidate, wv::job::kOpenFilterParameters, 0);
      return TRUE;
    }
    if (id == 1125) {  // 終了
      SendToView(wv::job::kMsgJobSwitch, wv::job::kSwitchEndJob, 0);
      return TRUE;
    }
    if (id >= 1115 && id <= 1124) return TRUE;
  }
  if (HIWORD(wParam) == 0 && id >= wv::bars::kPopupFirstCommand) {
    const int menu = popup.pendingMenu;
    popup.pendingMenu = kNoPopup;
    popup.count = 0;
    OnPopupCommand(menu, id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CJobBarMakeFilterDlg::OnPopupCommand(int menuNumber, UINT command) {
  if (menuNumber != kFilePopup) return;
  if (command == wv::bars::kPopupFirstCommand) {  // 印刷: the manager prints the job at once
    SendToView(wv::job::kMsgJobDrawNow, wv::job::kPrint, 0);
  } else if (command == wv::bars::kPopupFirstCommand + 2) {  // 画面保存
    SendToView(wv::job::kMsgJobOperation, wv::job::kOpBitmapSave, 0);
  }
}

BOOL CJobBarMakeFilterDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_TAB || msg->wParam == VK_RETURN) return CDialog::PreTranslateMessage(msg);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}
