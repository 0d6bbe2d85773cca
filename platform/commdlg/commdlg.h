// The common dialogs: file open and save, print, colour. A scripted answer, when one is
// queued, answers a dialog (tests and headless runs); otherwise the real dialog is shown when
// there is a screen (or a test asks for it), and without either the dialog is cancelled.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/print/winspool.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of zero-terminated texts, ending in an empty one
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based
  LPSTR lpstrFile;     // in: initial name; out: the full path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
};
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAME = OPENFILENAME*;
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);

constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  DEVMODE devMode;  // in and out (the platform keeps it in the record itself)
  HDC hDC;          // with PD_RETURNDC
  DWORD Flags;
  WORD nFromPage, nToPage, nMinPage, nMaxPage, nCopies;
};
using PRINTDLG = PRINTDLGA;
using LPPRINTDLG = PRINTDLG*;
BOOL PrintDlg(LPPRINTDLG pd);

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
struct CHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
};
using CHOOSECOLOR = CHOOSECOLORA;
BOOL ChooseColor(CHOOSECOLOR* cc);

namespace wv::commdlg {

// One scripted answer: nullopt cancels the dialog.
struct FileAnswer {
  std::optional<std::string> path;  // Windows path (CP932) as the user would pick it
};
// What the tests learn of each dialog shown.
struct ShownFileDialog {
  bool save = false;
  std::vector<std::pair<std::string, std::string>> filters;  // (text, patterns)
  std::string initialName, initialDir, defaultExtension;
};

void ExpectFile(std::optional<std::string> windowsPath);
void ExpectPrint(std::optional<print::PrinterSettings> settings);
void ExpectColor(std::optional<COLORREF> color);
// Shows the real dialogs even without the screen's presenter (tests drive them headless).
void UseRealDialogs(bool on);
// Forgets unused answers and the record of shown dialogs.
void ResetScript();
std::vector<ShownFileDialog> FileDialogsShown();

// The PDF printer's question for the file a document becomes (print::SetOutputFileAsker): the
// save dialog captioned kPrintOutputCaption, proposing the document's name as a ".pdf" file in
// the document's folder; the Windows path chosen, or nullopt when cancelled. Every printer DC
// the print dialog returns asks it.
inline constexpr char kPrintOutputCaption[] = "印刷結果を名前を付けて保存";
std::optional<std::string> AskPrintOutputFile(const std::string& documentName);

// Splits a "text|patterns|text|patterns||" filter into pairs.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& barFilter);
// Adds the default extension to a name that has none ("data" + "csv" -> "data.csv").
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension);

}  // namespace wv::commdlg
