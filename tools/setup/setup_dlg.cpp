#include "tools/setup/setup_dlg.h"

#include "platform/afx/dialog_icon.h"
#include "platform/shell/shlobj.h"
#include "tools/setup/shortcut_maker.h"

namespace {

void Inform(LPCSTR text) { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION); }
BOOL Stop(LPCSTR text) {
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  return FALSE;
}

bool Exists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

BEGIN_MESSAGE_MAP(CSetUpDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_MESSAGE(WM_QUERYDRAGICON, &CSetUpDlg::OnQueryDragIcon)
END_MESSAGE_MAP()

CSetUpDlg::CSetUpDlg(CWnd* parent) : CDialog(IDD_SETUP_DIALOG, parent) {
  icon_ = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

BOOL CSetUpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CMenu* menu = GetSystemMenu(FALSE)) {
    CString about;
    about.LoadString(IDS_ABOUTBOX);
    if (!about.IsEmpty()) {
      menu->AppendMenu(MF_SEPARATOR);
      menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  wv::afx::SetWindowIcons(*this, icon_);
  return TRUE;
}

void CSetUpDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
  } else {
    CDialog::OnSysCommand(id, lParam);
  }
}

void CSetUpDlg::OnPaint() {
  if (!wv::afx::PaintMinimizedIcon(*this, icon_)) CDialog::OnPaint();
}

LRESULT CSetUpDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(icon_); }

// "開始": the dialog stays open for another run.
void CSetUpDlg::OnOK() {
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
  InstallProgram(kLinkName, kProgramFile, kLibraryFile);
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
}

BOOL CSetUpDlg::InstallProgram(LPCSTR linkName, LPCSTR programFile, LPCSTR libraryFile) {
  CWaitCursor wait;
  const std::string programTarget = std::string(kInstallFolder) + "\\" + programFile;
  const std::string libraryTarget = std::string(kInstallFolder) + "\\" + libraryFile;

  // The installed program is replaced only when there is one to replace it with: without
  // the source the copy below fails and the installed program stays usable.
  const bool replacing = Exists(programTarget) && Exists(programFile);
  if (replacing) {
    if (GetFileAttributes(programTarget.c_str()) & FILE_ATTRIBUTE_READONLY)
      SetFileAttributes(programTarget.c_str(), FILE_ATTRIBUTE_NORMAL);
    Inform("既存プログラムを削除します。");
    DeleteFile(programTarget.c_str());
  }
  if (!CreateDirectory(kInstallFolder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return Stop("ディレクトリが作成できない為、インストールを中止します。");
  if (replacing) Inform("プログラムをコピーします。");
  if (!CopyFile(programFile, programTarget.c_str(), FALSE)) return Stop("プログラムファイルのコピーに失敗しました。");
  if (!CopyFile(libraryFile, libraryTarget.c_str(), FALSE)) return Stop("ライブラリファイルのコピーに失敗しました。");
  if (!CShortcutMaker::CreateShortcut(CSIDL_DESKTOP, m_hWnd, linkName, programTarget.c_str()))
    return Stop("ディスクトップへのショートカットの作成に失敗しました。");
  if (!CShortcutMaker::CreateShortcut(CSIDL_PROGRAMS, m_hWnd, linkName, programTarget.c_str()))
    return Stop("スタートメニューへのショートカットの登録に失敗しました。");
  Inform("インストールが完了しました。");
  return TRUE;
}
