#include "recorder/bars/readout_bar.h"

#include <algorithm>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

namespace {
using namespace wv::bars;
constexpr int kHead1 = kReadoutChannelBoxes;
constexpr int kHead2 = kReadoutChannelBoxes + 1;
}  // namespace

BEGIN_MESSAGE_MAP(CWvDispBarDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CWvDispBarDlg::CWvDispBarDlg(int slot, CWnd* parent) : CDialog(IDD_READOUT_BAR, parent), stackSlot(slot) {}

BOOL CWvDispBarDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  head1.SubclassDlgItem(IDC_READOUT_HEAD1, this);
  head2.SubclassDlgItem(IDC_READOUT_HEAD2, this);
  for (int i = 0; i < kReadoutChannelBoxes; ++i) channelEdits[i].SubclassDlgItem(IDC_READOUT_CH1 + i, this);
  BindEdits();
  return TRUE;
}

void CWvDispBarDlg::BindEdits() {
  for (int i = 0; i < kReadoutChannelBoxes; ++i) boxes[i] = GetDlgItem(IDC_READOUT_CH1 + i);
  boxes[kHead1] = GetDlgItem(IDC_READOUT_HEAD1);
  boxes[kHead2] = GetDlgItem(IDC_READOUT_HEAD2);
}

void CWvDispBarDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) PlaceBar();
}

void CWvDispBarDlg::PlaceBar() {
  CRect own;
  GetWindowRect(&own);
  own.bottom = own.top + std::clamp(static_cast<int>(own.Height()), kReadoutMinHeight, kReadoutMaxHeight);
  if (!g_pWaveGraph) return;
  const CRect place(g_pWaveGraph->StackBarRect(stackSlot, own, 0));
  MoveWindow(&place, TRUE);
  LayoutReadoutBoxes(place);
}

void CWvDispBarDlg::LayoutReadoutBoxes(const CRect& bar) {
  BindEdits();
  const int w = (static_cast<int>(bar.Width()) - 20) / 9;
  int h = 20;
  if (boxes[kHead1]) {
    CRect client;
    boxes[kHead1]->GetClientRect(&client);
    h = std::max(static_cast<int>(client.Height()), 20);
  }
  auto place = [&](CWnd* box, int x, int y) {
    if (box) box->MoveWindow(x, y, w, h, TRUE);
  };
  place(boxes[kHead1], 4, 2);
  place(boxes[kHead2], 4, h + 3);
  for (int i = 0; i < 8; ++i) {
    place(boxes[i], w + 5 + i * (w + 1), 2);
    place(boxes[8 + i], w + 5 + i * (w + 1), h + 3);
  }
}

void CWvDispBarDlg::SetBox(int index, const CString& text) {
  BindEdits();
  if (boxes[index]) boxes[index]->SetWindowText(text);
}

void CWvDispBarDlg::ClearRecordTime() {
  CString text;
  text.Format("収録:%3dH:%2dM:%2dS", 0, 0, 0);
  SetBox(kHead2, text);
}

void CWvDispBarDlg::ShowRecordTime() {
  if (!g_pADRecord || g_pADRecord->newSecondFlag != 1) return;
  CString text;
  text.Format("収録:%3dH:%2dM:%2dS", g_pADRecord->elapsedHours, g_pADRecord->elapsedMinutes,
              g_pADRecord->elapsedSeconds);
  SetBox(kHead2, text);
}

void CWvDispBarDlg::ShowSetTime() {
  if (!g_pADRecord) return;
  g_pADRecord->SplitRecordTime();
  CString text;
  text.Format("設定:%3dH:%2dM:%2dS", g_pADRecord->lengthHours, g_pADRecord->lengthMinutes, g_pADRecord->lengthSeconds);
  SetBox(kHead1, text);
}

void CWvDispBarDlg::ClearReadouts() {
  for (int i = 0; i < kReadoutChannelBoxes + 2; ++i) SetBox(i, "");
}

void CWvDispBarDlg::ClearHeadings() {
  SetBox(kHead1, "");
  SetBox(kHead2, "");
}

void CWvDispBarDlg::ClearChannelBoxes() {
  for (int i = 0; i < kReadoutChannelBoxes; ++i) SetBox(i, "");
}

BOOL CWvDispBarDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvDispBarDlg::OnLButtonDown(UINT flags, CPoint point) {
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  CDialog::OnLButtonDown(flags, point);
}

void CWvDispBarDlg::OnRButtonDown(UINT flags, CPoint point) {
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  CDialog::OnRButtonDown(flags, point);
}

CWnd* CreateReadoutBar(CWnd* view, int stackSlot) {
  auto* bar = new CWvDispBarDlg(stackSlot, view);
  if (!bar->Create(IDD_READOUT_BAR, view)) {
    delete bar;
    return nullptr;
  }
  bar->ShowWindow(SW_SHOW);
  return bar;
}
