/*
 * Lets the user choose the processing channel with radio buttons, restricted to recorded channels.
 * The choice is saved in the wave graph's kept state, and the display may be limited to that
 * channel.
 */
#include "recorder/dialogs/editing/channel_select_dlg.h"

#include <algorithm>

#include "recorder/bars/pending_jobs.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/display/wave_graph.h"

namespace {
constexpr const char* kUnusableText = "設定された処理ＣＨは、使用出来ません。";
}

// For example, c = 20 is clamped to 15. If channel 15 is not recorded and channel 2 is the lowest
// recorded one, the result is 2. With no channel recorded, the result is 15.
int wv::editing::FirstUsableChannel(int c) {
  c = std::clamp(c, 0, kTableRows - 1);
  if (IsRecorded(c)) return c;
  for (int i = 0; i < kTableRows; ++i)
    if (IsRecorded(i)) return i;
  return c;
}

INT_PTR wv::editing::RunChannelSelectDialog(CWnd* parent) {
  CWvChannelSelectDlg dialog(parent);
  const wv::bars::ChannelSelectTexts& texts = wv::bars::PendingChannelSelectTexts();
  // An empty pending caption keeps the default one. An empty confirm text is still copied and
  // leaves the template's button text.
  if (!texts.caption.IsEmpty()) dialog.caption = texts.caption;
  dialog.confirmText = texts.confirm;
  return dialog.DoModal();
}

BEGIN_MESSAGE_MAP(CWvChannelSelectDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvChannelSelectDlg::CWvChannelSelectDlg(CWnd* parent) : CDialog(IDD_CHANNEL_SELECT, parent) {}

void CWvChannelSelectDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_SELECT_FIRST, selected);
  table.Exchange(dx);
}

BOOL CWvChannelSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.Bind(this);
  for (int c = 0; c < wv::editing::kTableRows; ++c)
    if (table.checks[c]) table.checks[c]->EnableWindow(wv::editing::IsRecorded(c) ? TRUE : FALSE);
  LoadSettings();
  UpdateData(FALSE);
  return TRUE;
}

void CWvChannelSelectDlg::LoadSettings() {
  // The radio starts on the kept edit channel, or on the first recorded channel if that one is not
  // usable.
  selected = wv::editing::FirstUsableChannel(g_pWaveGraph ? g_pWaveGraph->kept.editChannel : 0);
  for (int c = 0; c < wv::editing::kTableRows; ++c) table.checked[c] = wv::editing::IsRecorded(c) ? 1 : 0;
  table.LoadTexts();
}

void CWvChannelSelectDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  table.Bind(this);
  if (!show) return;
  SetWindowText(caption);
  if (!confirmText.IsEmpty()) SetDlgItemText(IDOK, confirmText);
}

void CWvChannelSelectDlg::OnOK() {
  UpdateData(TRUE);
  const int s = selected;
  // A negative value means no radio is selected. Any s that FirstUsableChannel would change is a
  // channel that is not recorded.
  if (s < 0 || wv::editing::FirstUsableChannel(s) != s) {
    AfxMessageBox(kUnusableText, MB_OK | MB_ICONERROR);
    return;
  }
  if (g_pWaveGraph) g_pWaveGraph->kept.editChannel = wv::ClampChannel(s);
  if (displayOnlyChosen == 1) ShowOnlyChannel(s);
  EndDialog(IDOK);
}

void CWvChannelSelectDlg::ShowOnlyChannel(int s) {
  if (!g_pWaveGraph) return;
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  std::fill(std::begin(g.displayOrder.displayOn), std::end(g.displayOrder.displayOn), 0);
  g.displayOrder.displayOn[wv::ClampChannel(s)] = 1;
  // In separate-pane mode the order is rebuilt over all channels. Otherwise the channel selection
  // is reloaded first and the order is built from it.
  if (g.DisplayMode() == wv::graph::kSeparatePanes) {
    g.BuildOrderAllChannels();
  } else {
    g.LoadChannelSelection();
    g.BuildOrderSelectedChannels();
  }
}

void CWvChannelSelectDlg::OnCancel() {
  // Clearing editKind makes cancelling the choice also cancel the pending edit.
  if (g_pWaveGraph) g_pWaveGraph->kept.editKind = wv::kEditNone;  // no edit starts
  EndDialog(IDCANCEL);
}

BOOL CWvChannelSelectDlg::PreTranslateMessage(MSG* msg) {
  if (wv::editing::IsKeyDownOf(msg, {VK_ESCAPE})) return TRUE;
  // Enter is turned into Tab, so it moves the focus instead of closing the dialog.
  if (wv::editing::IsKeyDownOf(msg, {VK_RETURN})) msg->wParam = VK_TAB;
  return CDialog::PreTranslateMessage(msg);
}
