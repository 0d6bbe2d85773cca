// The class framework's common dialogs over the dialog calls.
#include "platform/commdlg/afx_dialogs.h"

#include "platform/afx/modal_owner.h"

using namespace wv::commdlg;

// ---- CFileDialog ----
CFileDialog::CFileDialog(BOOL open, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : open_(open), defExt_(defExt ? defExt : "") {
  // Each filter pair is appended as text, zero, patterns, zero, and the extra zero after the loop
  // ends the list with the double zero the dialog expects.
  for (const auto& [text, patterns] : SplitFilter(filter ? filter : "")) {
    filter_ += text;
    filter_ += '\0';
    filter_ += patterns;
    filter_ += '\0';
  }
  filter_ += '\0';
  if (fileName) wv::mbcs::CopyToField(file_, fileName);
  m_ofn.lStructSize = sizeof(OPENFILENAME);
  m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_ofn.lpstrFilter = filter_.c_str();
  m_ofn.nFilterIndex = 1;
  m_ofn.lpstrFile = file_;
  // nMaxFile is the whole 1024-byte buffer, so a chosen path must fit in it with its terminating
  // zero.
  m_ofn.nMaxFile = sizeof file_;
  m_ofn.Flags = flags;
  // An empty default extension is passed as nullptr rather than as an empty string.
  m_ofn.lpstrDefExt = defExt_.empty() ? nullptr : defExt_.c_str();
}

namespace {
// Runs a common dialog with the framework's modal owner in its owner field for the while.
template <typename Run>
INT_PTR RunOwned(HWND& ownerField, Run run) {
  // The caller's owner is saved and put back after the run, so m_ofn or m_pd still shows the owner
  // given at construction once DoModal returns.
  const HWND given = ownerField;
  const wv::afx::ModalOwner owner(given);
  ownerField = owner.Owner();
  const bool ok = run();
  ownerField = given;
  // The dialog call's true or false becomes IDOK or IDCANCEL, the values the framework's modal
  // calls return.
  return ok ? IDOK : IDCANCEL;
}
}  // namespace

INT_PTR CFileDialog::DoModal() {
  // m_ofn is public, so lpstrFile is pointed back at the own buffer before each run.
  m_ofn.lpstrFile = file_;
  return RunOwned(m_ofn.hwndOwner, [&] { return open_ ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn); });
}

CString CFileDialog::GetFileName() const { return CString(file_ + m_ofn.nFileOffset); }
CString CFileDialog::GetFileExt() const {
  const std::string p = file_;
  // An extension offset at or past the path's end, as when there is no extension, gives an empty
  // string.
  return m_ofn.nFileExtension < p.size() ? CString(p.substr(m_ofn.nFileExtension).c_str()) : CString("");
}
CString CFileDialog::GetFileTitle() const {
  std::string name = file_ + m_ofn.nFileOffset;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return CString(name.c_str());
}
CString CFileDialog::GetFolderPath() const {
  std::string p = file_;
  // Cutting one before the file name's offset drops the separator: for C:\data\a.txt the offset is
  // 8 and the folder is C:\data; an offset of 0 gives an empty string.
  p.resize(m_ofn.nFileOffset > 0 ? m_ofn.nFileOffset - 1 : 0);
  return CString(p.c_str());
}

// ---- CPrintDialog ----
CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) {
  m_pd.lStructSize = sizeof(PRINTDLG);
  m_pd.hwndOwner = parent ? parent->m_hWnd : nullptr;
  // Setup-only asks for the setup page; otherwise PD_RETURNDC has the dialog return a printer DC
  // in hDC.
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.devMode = wv::print::ToDevMode({});
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
  if (m_pd.hDC) DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
  // A DC from an earlier run or CreatePrinterDC is deleted first, since the dialog owns it and the
  // run may put a new one in hDC.
  if (m_pd.hDC) {
    DeleteDC(m_pd.hDC);
    m_pd.hDC = nullptr;
  }
  return RunOwned(m_pd.hwndOwner, [&] { return PrintDlg(&m_pd); });
}

HDC CPrintDialog::CreatePrinterDC() {
  // The dialog owns the DC it returns: it replaces any earlier one here and is deleted by the
  // destructor or the next DoModal.
  if (m_pd.hDC) DeleteDC(m_pd.hDC);
  wv::print::SetOutputFileAsker(wv::commdlg::AskPrintOutputFile);
  m_pd.hDC = wv::print::CreatePrinterDC(wv::print::FromDevMode(m_pd.devMode));
  return m_pd.hDC;
}

// ---- CColorDialog ----
CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) {
  m_cc.lStructSize = sizeof(CHOOSECOLOR);
  m_cc.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_cc.rgbResult = initial;
  m_cc.lpCustColors = custom_;
  // CC_RGBINIT is always added so the dialog starts from the initial colour given.
  m_cc.Flags = flags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  return RunOwned(m_cc.hwndOwner, [&] { return ChooseColor(&m_cc); });
}
