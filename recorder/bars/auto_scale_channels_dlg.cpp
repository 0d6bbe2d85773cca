/*
 * Keeps one check box per channel for the graph engine's per-pane auto-scale flags
 * (graphScale.inputEnabled); a box is enabled only when its channel's input flag in the live
 * recording header is 1. On show, the boxes are filled from the graph's flags and the dialog moves
 * under its owner button, which is held pressed. Each box click and OK write the boxes back
 * through StoreFlags, and OK also releases the button. All and Reset change only the boxes; the
 * flags follow at the next box click or OK.
 */
#include "recorder/bars/auto_scale_channels_dlg.h"

#include "platform/controls/commctrl.h"
#include "recorder/bars/wave_side_bar_ids.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"

using namespace wv::bars;

namespace {
// True only when the channel's input flag is 1; false when there are no recording conditions.
bool InputEnabled(int channel) { return g_pRecCondition && g_pRecCondition->LiveHeader().inputFlags[channel] == 1; }
}  // namespace

// The boxes are mapped as two ranges, one id and then fifteen consecutive ids, covering the
// sixteen ids of kAutoScaleBoxIds, whose first id stands apart from the run of the rest.
BEGIN_MESSAGE_MAP(CJobBarSetAutoScaleDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_CONTROL_RANGE(BN_CLICKED, IDC_AUTOCH_BOX1, IDC_AUTOCH_BOX1, &CJobBarSetAutoScaleDlg::OnBox)
ON_CONTROL_RANGE(BN_CLICKED, IDC_AUTOCH_BOX2, IDC_AUTOCH_BOX2 + 14, &CJobBarSetAutoScaleDlg::OnBox)
ON_BN_CLICKED(IDC_AUTOCH_ALL, &CJobBarSetAutoScaleDlg::OnAll)
ON_BN_CLICKED(IDC_AUTOCH_RESET, &CJobBarSetAutoScaleDlg::OnReset)
END_MESSAGE_MAP()

CJobBarSetAutoScaleDlg::CJobBarSetAutoScaleDlg(CWnd* parent, CWnd* owner)
    : CDialog(IDD_AUTO_SCALE_CHANNELS, parent), ownerButton(owner) {}

void CJobBarSetAutoScaleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < wv::kChannelCount; ++i) DDX_Check(dx, kAutoScaleBoxIds[i], checks[i]);
}

BOOL CJobBarSetAutoScaleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The channel order is rebuilt for the current mode before the boxes appear. Overlay mode
  // reloads the channel selection and orders the selected channels; other modes order all
  // channels.
  if (CWvWaveGraphFunc* graph = g_pWaveGraph) {
    if (graph->DisplayMode() == wv::graph::kOverlay) {
      graph->LoadChannelSelection();
      graph->BuildOrderSelectedChannels();
    } else {
      graph->BuildOrderAllChannels();
    }
  }
  // A channel whose input is off keeps a disabled box, so it cannot be ticked by hand, and All
  // leaves it unticked.
  for (int i = 0; i < wv::kChannelCount; ++i)
    if (CWnd* box = GetDlgItem(kAutoScaleBoxIds[i])) box->EnableWindow(InputEnabled(i) ? TRUE : FALSE);
  return TRUE;
}

void CJobBarSetAutoScaleDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  // The dialog's top-left goes to the button's bottom-left corner, both in screen coordinates.
  if (ownerButton && ::IsWindow(ownerButton->m_hWnd)) {
    ownerButton->SendMessage(BM_SETSTATE, 1, 0);
    CRect button;
    ownerButton->GetWindowRect(&button);
    SetWindowPos(nullptr, button.left, button.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  // Without a graph engine the checks keep their previous values.
  if (g_pWaveGraph)
    for (int i = 0; i < wv::kChannelCount; ++i) checks[i] = g_pWaveGraph->graphScale.inputEnabled[i] == 1 ? 1 : 0;
  UpdateData(FALSE);
}

void CJobBarSetAutoScaleDlg::StoreFlags() {
  UpdateData(TRUE);
  if (g_pWaveGraph)
    for (int i = 0; i < wv::kChannelCount; ++i) g_pWaveGraph->graphScale.inputEnabled[i] = checks[i] ? 1 : 0;
}

// Each click is stored at once, so the graph follows a box without waiting for OK.
void CJobBarSetAutoScaleDlg::OnBox(UINT) { StoreFlags(); }

void CJobBarSetAutoScaleDlg::OnAll() {
  for (int i = 0; i < wv::kChannelCount; ++i) checks[i] = InputEnabled(i) ? 1 : 0;
  UpdateData(FALSE);
}

void CJobBarSetAutoScaleDlg::OnReset() {
  for (int& check : checks) check = 0;
  UpdateData(FALSE);
}

void CJobBarSetAutoScaleDlg::OnOK() {
  StoreFlags();
  if (ownerButton && ::IsWindow(ownerButton->m_hWnd)) ownerButton->SendMessage(BM_SETSTATE, 0, 0);
  CDialog::OnOK();
}
