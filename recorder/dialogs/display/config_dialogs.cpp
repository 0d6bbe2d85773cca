/*
 * Two modal dialogs of the configuration menu and the runners that register them. The serial-port
 * dialog refills its combo with the port table each time it is shown, test-opens the chosen port
 * and shows a status text and a lamp bitmap taken from the shared bitmap-button object; its check
 * button also waits for the meter's frames. The board dialog copies the A/D recorder's name, kind,
 * channel and range texts into its fields, shows three guide pictures, sits offset from the view's
 * top-left corner and, on OK, has the condition set run SetBoardConversion.
 */
#include "recorder/dialogs/display/config_dialogs.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "platform/controls/afx_controls.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/serial_port_func.h"
#include "recorder/bars/bitmap_button_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/display/config_dialog_ids.h"
#include "recorder/dialogs/display/guide_pictures.h"

namespace {
// Lamps of the port status (slots of the bitmap-button object).
constexpr int kLampUsable = wv::bars::kLampGreen;
constexpr int kLampNotUsable = wv::bars::kLampRed;
constexpr int kLampChecking = wv::bars::kLampYellow;
// Pixels right of and below the view's top-left corner where the board dialog is placed.
constexpr int kPlacementOffset = 20;
}  // namespace

// ---- Serial port --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWvSerialPortConditionSetDlg, CDialogEx)
ON_WM_SHOWWINDOW()
ON_CBN_SELCHANGE(IDC_SERIAL_PORT_COMBO, &CWvSerialPortConditionSetDlg::OnSelchangePort)
ON_BN_CLICKED(IDC_SERIAL_PORT_CHECK, &CWvSerialPortConditionSetDlg::OnCheckConnection)
END_MESSAGE_MAP()

CWvSerialPortConditionSetDlg::CWvSerialPortConditionSetDlg(CWnd* parent)
    : CDialogEx(IDD_SERIAL_PORT_SETTINGS, parent), port_(g_pSerialPort) {}

CWvSerialPortConditionSetDlg::~CWvSerialPortConditionSetDlg() {
  if (g_pBitmapButton) g_pBitmapButton->ReleaseButtonDCs();
  // A port handle still held when the dialog goes is closed here.
  if (port_ && port_->portHandle) port_->ClosePort();
}

void CWvSerialPortConditionSetDlg::DoDataExchange(CDataExchange* dx) {
  CDialogEx::DoDataExchange(dx);
  DDX_Control(dx, IDC_SERIAL_PORT_COMBO, portCombo_);
  DDX_Control(dx, IDC_SERIAL_PORT_PICTURE, lampPicture_);
  DDX_Control(dx, IDC_SERIAL_PORT_DEVICES, devicesPicture_);
  DDX_CBString(dx, IDC_SERIAL_PORT_COMBO, portText);
  DDX_Text(dx, IDC_SERIAL_PORT_STATUS, statusText);
}

BOOL CWvSerialPortConditionSetDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ShowLamp(kLampNotUsable);
  wv::bars::ShowGuidePicture(devicesPicture_, devicesBitmap_, wv::bars::GuidePicture::kSerialDeviceList);
  return TRUE;
}

BOOL CWvSerialPortConditionSetDlg::PreTranslateMessage(MSG* msg) {
  // Keys other than Tab and Enter do nothing here (no Escape, no arrows through the list).
  if (msg->message == WM_KEYDOWN && msg->wParam != VK_TAB && msg->wParam != VK_RETURN) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

void CWvSerialPortConditionSetDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  // Each showing refills the list and tests the port again, so the lamp matches the port as it is
  // now; hiding does nothing.
  if (!show) return;
  FillPortCombo();
  TestOpenPort();
  UpdateData(FALSE);
}

void CWvSerialPortConditionSetDlg::FillPortCombo() {
  if (!portCombo_.m_hWnd || !port_) return;
  portCombo_.ResetContent();
  for (int i = 0; i < kSerialPortCount; ++i) portCombo_.AddString(port_->PortNameByIndex(i));
  portText = port_->GetPortName();  // an index outside the table reads "COM4" (index 3)
  // The selection is clamped into the table, so an out-of-range stored index selects the first or
  // last entry.
  portCombo_.SetCurSel(std::clamp(port_->settings.portIndex, 0, kSerialPortCount - 1));
}

void CWvSerialPortConditionSetDlg::TakeSelectedName() {
  if (!portCombo_.m_hWnd) return;
  const int selected = portCombo_.GetCurSel();
  // With no selection (GetCurSel gives -1) portText keeps its previous name.
  if (selected >= 0) portCombo_.GetLBText(selected, portText);
}

void CWvSerialPortConditionSetDlg::OnSelchangePort() {
  // A new choice clears the checking flag, then test-opens the newly chosen name.
  checking = 0;
  TakeSelectedName();
  TestOpenPort();
  UpdateData(FALSE);
}

int CWvSerialPortConditionSetDlg::TestOpenPort() {
  if (!port_) return 0;
  // The port object is given the edited name before it is opened.
  port_->SetPortName(portText);
  int usable = 0;
  if (port_->OpenPort(0, kOpenErrorPlain)) {
    // Only whether it opens matters here; it is closed at once so the port stays free.
    port_->ClosePort();
    usable = 1;
  } else {
    MessageBeep(MB_OK);
  }
  ShowPortStatus(usable);
  return usable;
}

void CWvSerialPortConditionSetDlg::OnCheckConnection() { RunConnectionCheck(); }

void CWvSerialPortConditionSetDlg::RunConnectionCheck() {
  // A second press while a check runs, or no port object, only beeps.
  if (checking == 1 || !port_) {
    MessageBeep(MB_OK);
    return;
  }
  CWaitCursor wait;
  // The flag, the status text and the yellow lamp are set and shown before the check, which runs
  // under the wait cursor.
  checking = 1;
  statusText = "(チェック中？)";
  ShowLamp(kLampChecking);
  UpdateData(FALSE);
  TakeSelectedName();
  port_->SetPortName(portText);
  // The check shows no box of its own: a port that does not open reads "(使用不可)".
  int kind = 0;
  if (port_->OpenPort(0, kOpenErrorPlain)) {
    // Kind 1 when a frame arrives, 2 when the port opens but nothing is received.
    kind = port_->WaitForFrame() ? 1 : 2;
    port_->ClosePort();
  } else {
    MessageBeep(MB_OK);
  }
  ShowPortStatus(kind);
  UpdateData(FALSE);
}

void CWvSerialPortConditionSetDlg::ShowPortStatus(int kind) {
  statusText = kind == 1 ? "(使用可)" : kind == 2 ? "(データ受信不可)" : "(使用不可)";
  ShowLamp(kind == 1 ? kLampUsable : kLampNotUsable);
  // Every status shown ends a check, so the button works again.
  checking = 0;
}

void CWvSerialPortConditionSetDlg::ShowLamp(int slot) {
  CBitmap* bitmap =
      g_pBitmapButton ? g_pBitmapButton->Bitmap(std::clamp(slot, 0, wv::bars::kLampBitmapCount - 1)) : nullptr;
  if (lampPicture_.m_hWnd && bitmap) lampPicture_.SetBitmap(static_cast<HBITMAP>(bitmap->GetSafeHandle()));
}

// ---- Board information --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWvRegistryDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvRegistryDlg::CWvRegistryDlg(CWnd* parent) : CDialog(IDD_BOARD_INFO, parent) {}

void CWvRegistryDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_BOARD_RANGE, rangeText);
  DDX_Text(dx, IDC_BOARD_CHANNELS, channelText);
  DDX_Text(dx, IDC_BOARD_NAME, deviceName);
  DDX_Text(dx, IDC_BOARD_KIND, deviceKind);
  DDX_Control(dx, IDC_BOARD_DEVICES, pictures_[0]);
  DDX_Control(dx, IDC_BOARD_PROPERTIES, pictures_[1]);
  DDX_Control(dx, IDC_BOARD_MONITOR, pictures_[2]);
}

BOOL CWvRegistryDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowBoardInfo();
  UpdateData(FALSE);
  using wv::bars::GuidePicture;
  const GuidePicture steps[3] = {GuidePicture::kBoardDeviceList, GuidePicture::kBoardProperties,
                                 GuidePicture::kBoardMonitor};
  for (int i = 0; i < 3; ++i) wv::bars::ShowGuidePicture(pictures_[i], bitmaps_[i], steps[i]);
  return TRUE;
}

void CWvRegistryDlg::ShowBoardInfo() {
  if (!g_pADRecord) return;
  deviceName = g_pADRecord->deviceName;
  deviceKind = g_pADRecord->deviceKind;
  channelText = g_pADRecord->GetMaxChannelText();
  rangeText = g_pADRecord->GetRangeText();
}

void CWvRegistryDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show || !g_pViewWnd || !g_pViewWnd->m_hWnd) return;
  RECT view{};
  ::GetWindowRect(g_pViewWnd->m_hWnd, &view);
  SetWindowPos(nullptr, view.left + kPlacementOffset, view.top + kPlacementOffset, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWvRegistryDlg::OnOK() {
  UpdateData(TRUE);
  // OK also has the condition set run SetBoardConversion before the dialog closes.
  if (g_pRecCondition) g_pRecCondition->SetBoardConversion();
  CDialog::OnOK();
}

// ---- Runners ------------------------------------------------------------------------------------

INT_PTR wv::bars::RunSerialPortDialog(CWnd* parent) {
  // The serial dialog is owned by the parent's parent, not by the window passed in.
  CWvSerialPortConditionSetDlg dialog(parent ? parent->GetParent() : nullptr);
  return dialog.DoModal();
}

INT_PTR wv::bars::RunBoardInfoDialog(CWnd* parent) {
  CWvRegistryDlg dialog(parent);
  return dialog.DoModal();
}

void wv::bars::RegisterConfigDialogs() {
  SetDialogRunner(kSerialPortDialog, RunSerialPortDialog);
  SetDialogRunner(kBoardInfoDialog, RunBoardInfoDialog);
}
