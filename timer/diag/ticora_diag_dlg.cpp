/*
 * Runs the diagnostic program's main dialog. OnInitDialog calls TimInit once and keeps the device
 * and product names it returns; the dialog shows them and, unless the product is the system timer,
 * starts a 100 ms timer whose ticks show the raw count in hex. The Report button asks for a file
 * name, builds the report from the names kept at start, writes it there and asks the shell to open
 * it. If TimInit fails, the dialog still opens after an error box, with empty name fields and no
 * ticking count.
 */
#include "timer/diag/ticora_diag_dlg.h"

#include "platform/afx/dialog_icon.h"
#include "platform/commdlg/afx_dialogs.h"
#include "platform/shell/shellapi.h"
#include "timer/diag/diag_report.h"
#include "timer/library/ticoraw.h"

namespace {

// The id separates the count tick from any other timer that reaches OnTimer; at 100 ms the count
// is updated ten times a second.
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickPeriodMs = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CTicoraDiagDlg, CDialog)
ON_WM_PAINT()
ON_MESSAGE(WM_QUERYDRAGICON, &CTicoraDiagDlg::OnQueryDragIcon)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_REPORT, &CTicoraDiagDlg::OnReport)
ON_BN_CLICKED(IDC_EXIT, &CTicoraDiagDlg::OnExit)
END_MESSAGE_MAP()

CTicoraDiagDlg::CTicoraDiagDlg(CWnd* parent) : CDialog(IDD_TICORADIAG_DIALOG, parent) {
  // When there is no application object, the icon comes from the plain API instead of CWinApp.
  icon_ = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

BOOL CTicoraDiagDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  wv::afx::SetWindowIcons(*this, icon_);

  deviceBuffer_[0] = '\0';
  // The names are copied out of the buffers even when TimInit fails, so the report still gets
  // whatever the buffers hold.
  const LONG result = TimInit(deviceBuffer_, productBuffer_);
  deviceName_ = deviceBuffer_;
  productName_ = productBuffer_;
  if (result != TIM_SUCCESS) {
    char text[TIM_NAME_SIZE] = {};
    TimGetErrorString(result, text);
    MessageBox(ticoradiag::InitFailureText(result, text).c_str(), "Error", MB_OK);
    return TRUE;
  }
  SetDlgItemText(IDC_DEVICE_NAME, deviceName_.c_str());
  SetDlgItemText(IDC_PRODUCT_NAME, productName_.c_str());
  // The system timer gets no tick, so the count field is never filled for it.
  if (productName_ != ticoradiag::kSystemTimerProduct) SetTimer(kTickTimer, kTickPeriodMs);
  return TRUE;
}

void CTicoraDiagDlg::OnPaint() {
  if (!wv::afx::PaintMinimizedIcon(*this, icon_)) CDialog::OnPaint();
}

LRESULT CTicoraDiagDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(icon_); }

void CTicoraDiagDlg::OnTimer(UINT_PTR id) {
  if (id != kTickTimer) {
    CDialog::OnTimer(id);
    return;
  }
  DWORD count = 0;
  if (TimReadTickCount(&count) != TIM_SUCCESS) return;  // the last count stays shown
  CString text;
  // Shown as lowercase hex with no prefix; for example, 0x12340 is shown as 12340.
  text.Format("%x", static_cast<unsigned>(count));
  SetDlgItemText(IDC_TICK_COUNT, text);
}

void CTicoraDiagDlg::OnReport() {
  CFileDialog dialog(FALSE, "txt", "TicoraWRep.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "text(*.txt)|*.txt|All files(*.*)|*.*||", this);
  // A cancelled file dialog writes nothing.
  if (dialog.DoModal() != IDOK) return;
  WriteReport(dialog.GetPathName());
}

void CTicoraDiagDlg::WriteReport(const CString& path) {
  const std::string report = ticoradiag::BuildReport(deviceName_, productName_);
  CStdioFile file;
  // modeCreate empties an existing file; the file dialog has already asked before overwriting,
  // through OFN_OVERWRITEPROMPT.
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
    MessageBox("Open error!");
    return;
  }
  file.WriteString(report.c_str());
  file.Close();
  const INT_PTR opened = reinterpret_cast<INT_PTR>(ShellExecute(m_hWnd, "open", path, nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute returns a value above 32 on success; 32 or less is an error code.
  if (opened > 32) return;
  // Nothing here opens a text file: the user learns where the report went instead.
  CString saved;
  saved.LoadString(IDS_REPORT_SAVED);
  CString text;
  // The loaded resource string is the format, and the path is its only argument.
  text.Format(saved, static_cast<LPCSTR>(path));
  MessageBox(text, nullptr, MB_OK | MB_ICONINFORMATION);
}

void CTicoraDiagDlg::OnExit() { EndDialog(IDOK); }
