// The class framework's common dialogs: file, print and colour, over the common dialog calls.
#pragma once

#include <string>

#include "platform/afx/afxwin.h"
#include "platform/base/mbcs.h"
#include "platform/commdlg/commdlg.h"

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, LPCSTR defaultExt = nullptr, LPCSTR fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr, CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;
  virtual INT_PTR DoModal();
  // file_ holds the full path the dialog filled in; the other getters cut pieces of it at the
  // offsets the dialog set in m_ofn.
  CString GetPathName() const { return CString(file_); }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  // Public so callers can adjust the structure before DoModal; lpstrFile and the owner are reset
  // or restored by DoModal.
  OPENFILENAME m_ofn{};

 private:
  BOOL open_;
  // The filter list in the dialog's form, pointed at by m_ofn.lpstrFilter, so it must live as long
  // as the dialog.
  std::string filter_;  // zero-separated
  std::string defExt_;
  char file_[1024] = {};
};

class CPrintDialog {
 public:
  explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES, CWnd* parent = nullptr);
  virtual ~CPrintDialog();
  virtual INT_PTR DoModal();
  // Points into m_pd, so the pointer is valid only while this dialog lives.
  LPDEVMODE GetDevMode() { return &m_pd.devMode; }
  CString GetDeviceName() const { return CString(wv::mbcs::CopyFromField(m_pd.devMode.dmDeviceName).c_str()); }
  // The DC stays owned by the dialog; the caller must not delete it.
  HDC GetPrinterDC() const { return m_pd.hDC; }
  HDC CreatePrinterDC();
  int GetCopies() const { return m_pd.nCopies; }
  PRINTDLG m_pd{};
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  virtual ~CColorDialog() = default;
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
  CHOOSECOLOR m_cc{};

 private:
  // The 16 custom colours that m_cc.lpCustColors points at, kept across runs of the same dialog.
  COLORREF custom_[16] = {};
};
