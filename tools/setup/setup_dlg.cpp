#include "tools/setup/setup_dlg.h"

#include <string>

#include "platform/afx/dialog_icon.h"
#include "platform/base/mbcs.h"
#include "platform/shell/shlobj.h"
#include "tools/setup/install_undo.h"
#include "tools/setup/shortcut_maker.h"

namespace {

void Inform(LPCSTR text) { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION); }
BOOL Stop(LPCSTR text) {
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  return FALSE;
}

bool Exists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder of this program's file (without the closing separator); empty when it is unknown.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileName(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  const std::size_t separator = wv::mbcs::FindLastPathSeparator(path);
  return separator == std::string::npos ? std::string() : std::string(path, separator);
}

// A failed copy names both ends, so the user sees which file is missing or where it could not go.
std::string CopyFailure(LPCSTR what, const std::string& source, const std::string& target) {
  return std::string(what) + "\n\nコピー元：" + source + "\nコピー先：" + target;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSetUpDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_MESSAGE(WM_QUERYDRAGICON, &CSetUpDlg::OnQueryDragIcon)
END_MESSAGE_MAP()

CSetUpDlg::CSetUpDlg(CWnd* parent, LPCSTR packageFolder)
    : CDialog(IDD_SETUP_DIALOG, parent), packageFolder_(packageFolder ? packageFolder : ProgramFolder()) {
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
  const std::string from = packageFolder_.empty() ? std::string() : packageFolder_ + "\\";
  const std::string programSource = from + programFile;
  const std::string librarySource = from + libraryFile;
  const std::string programTarget = std::string(kInstallFolder) + "\\" + programFile;
  const std::string libraryTarget = std::string(kInstallFolder) + "\\" + libraryFile;
  const bool programThere = Exists(programTarget);
  const bool libraryThere = Exists(libraryTarget);
  // Until the installation is complete the earlier one is only set aside: a failure on the
  // way (a full disk, a link that cannot be saved) puts it back, runnable as it was.
  InstallUndo undo;
  const auto abandon = [&undo](const std::string& failure) {
    undo.Undo();
    return Stop(failure.c_str());
  };
  struct Link {
    int folder;
    LPCSTR failure;
    std::string file;
  };
  Link links[] = {{CSIDL_DESKTOP, "ディスクトップへのショートカットの作成に失敗しました。", {}},
                  {CSIDL_PROGRAMS, "スタートメニューへのショートカットの登録に失敗しました。", {}}};
  for (Link& link : links) link.file = CShortcutMaker::ShortcutFile(link.folder, m_hWnd, linkName);
  // Files set aside by an installation that was cut short are the earlier installation: they
  // stay until this one is complete and come back if it fails.
  for (const std::string& target : {programTarget, libraryTarget, links[0].file, links[1].file})
    undo.TakeOverEarlier(target);

  // The installed program is replaced only when there is one to replace it with: without
  // the source the copy below fails and the installed program stays usable.
  const bool replacing = programThere && Exists(programSource);
  if (replacing) {
    if (GetFileAttributes(programTarget.c_str()) & FILE_ATTRIBUTE_READONLY)
      SetFileAttributes(programTarget.c_str(), FILE_ATTRIBUTE_NORMAL);
    Inform("既存プログラムを削除します。");
    undo.SetAside(programTarget);
  }
  if (CreateDirectory(kInstallFolder, nullptr))
    undo.MadeFolder(kInstallFolder);
  else if (GetLastError() != ERROR_ALREADY_EXISTS)
    return abandon(std::string("ディレクトリが作成できない為、インストールを中止します。\n\n") + kInstallFolder);
  if (replacing) Inform("プログラムをコピーします。");

  if (!CopyFile(programSource.c_str(), programTarget.c_str(), FALSE))
    return abandon(CopyFailure("プログラムファイルのコピーに失敗しました。", programSource, programTarget));
  undo.MadeFileUnlessThere(programTarget, programThere);
  if (libraryThere) undo.SetAside(libraryTarget);
  if (!CopyFile(librarySource.c_str(), libraryTarget.c_str(), FALSE))
    return abandon(CopyFailure("ライブラリファイルのコピーに失敗しました。", librarySource, libraryTarget));
  undo.MadeFileUnlessThere(libraryTarget, libraryThere);

  for (const Link& link : links) {
    const bool there = Exists(link.file);
    undo.SetAside(link.file);
    if (!CShortcutMaker::CreateShortcut(link.folder, m_hWnd, linkName, programTarget.c_str()))
      return abandon(link.failure);
    undo.MadeFileUnlessThere(link.file, there);
  }
  undo.Keep();
  Inform("インストールが完了しました。");
  return TRUE;
}
