// The common dialogs answered from the script.
#include "platform/commdlg/commdlg.h"

#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"

namespace wv::commdlg {
namespace {

struct Script {
  std::mutex mutex;
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<print::PrinterSettings>> prints;
  std::deque<std::optional<COLORREF>> colors;
  std::vector<ShownFileDialog> shown;
};

Script& TheScript() {
  static auto* s = new Script;
  return *s;
}

template <typename T>
std::optional<T> Next(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;  // nobody to answer: cancelled
  auto v = queue.front();
  queue.pop_front();
  return v;
}

std::optional<std::string> NextFile() {
  std::lock_guard lock(TheScript().mutex);
  return Next(TheScript().files);
}

bool Exists(const std::string& windowsPath) {
  const auto linux = ToLinuxPath(windowsPath);
  std::error_code ec;
  return linux && std::filesystem::exists(*linux, ec);
}

BOOL RunFileDialog(LPOPENFILENAME ofn, bool save) {
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  ShownFileDialog shown;
  shown.save = save;
  for (const char* p = ofn->lpstrFilter; p && *p;) {
    const std::string text = p;
    p += text.size() + 1;
    const std::string patterns = p;
    p += patterns.size() + 1;
    shown.filters.emplace_back(text, patterns);
  }
  shown.initialName = ofn->lpstrFile;
  shown.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  shown.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  {
    std::lock_guard lock(TheScript().mutex);
    TheScript().shown.push_back(shown);
  }
  while (true) {
    auto answer = NextFile();
    if (!answer) return FALSE;
    std::string path = WithDefaultExtension(*answer, shown.defaultExtension);
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
      AfxMessageBox((path + "\nファイルが見つかりません。\nファイル名を確認してください。").c_str(), MB_OK | MB_ICONEXCLAMATION);
      continue;  // back to the dialog
    }
    if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
      const std::string name = mbcs::FileTitle(path).empty() ? path : path.substr(mbcs::FindLastPathSeparator(path) + 1);
      if (AfxMessageBox((name + " は既に存在します。\n上書きしますか?").c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        continue;
    }
    if (path.size() + 1 > ofn->nMaxFile) return FALSE;  // the caller's buffer is too small
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const size_t sep = mbcs::FindLastPathSeparator(path);
    ofn->nFileOffset = static_cast<WORD>(sep == std::string::npos ? 0 : sep + 1);
    const size_t dot = path.rfind('.');
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > ofn->nFileOffset ? dot + 1 : path.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
      mbcs::CopyToField(ofn->lpstrFileTitle, ofn->nMaxFileTitle, path.substr(ofn->nFileOffset));
    return TRUE;
  }
}

}  // namespace

void ExpectFile(std::optional<std::string> windowsPath) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().files.push_back(std::move(windowsPath));
}
void ExpectPrint(std::optional<print::PrinterSettings> settings) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().prints.push_back(std::move(settings));
}
void ExpectColor(std::optional<COLORREF> color) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().colors.push_back(color);
}
void ResetScript() {
  std::lock_guard lock(TheScript().mutex);
  TheScript().files.clear();
  TheScript().prints.clear();
  TheScript().colors.clear();
  TheScript().shown.clear();
}
std::vector<ShownFileDialog> FileDialogsShown() {
  std::lock_guard lock(TheScript().mutex);
  return TheScript().shown;
}

std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& bar) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < bar.size(); i += std::max<size_t>(1, mbcs::CharLength(bar, i))) {
    if (bar[i] == '|') {
      parts.push_back(current);
      current.clear();
    } else {
      current.append(bar, i, std::max<size_t>(1, mbcs::CharLength(bar, i)));
    }
  }
  if (!current.empty()) parts.push_back(current);
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;
    out.emplace_back(parts[i], parts[i + 1]);
  }
  return out;
}

std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
  if (ext.empty()) return path;
  const size_t sep = mbcs::FindLastPathSeparator(path);
  const size_t start = sep == std::string::npos ? 0 : sep + 1;
  if (path.find('.', start) != std::string::npos) return path;
  return path + "." + (ext[0] == '.' ? ext.substr(1) : ext);
}

}  // namespace wv::commdlg

using namespace wv::commdlg;

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, true); }

BOOL PrintDlg(LPPRINTDLG pd) {
  if (!pd) return FALSE;
  std::optional<wv::print::PrinterSettings> answer;
  {
    std::lock_guard lock(TheScript().mutex);
    answer = Next(TheScript().prints);
  }
  if (!answer) return FALSE;
  pd->devMode = wv::print::ToDevMode(*answer);
  pd->nCopies = static_cast<WORD>(answer->copies);
  pd->hDC = (pd->Flags & PD_RETURNDC) ? wv::print::CreatePrinterDC(*answer) : nullptr;
  return TRUE;
}

BOOL ChooseColor(CHOOSECOLOR* cc) {
  if (!cc) return FALSE;
  std::optional<COLORREF> answer;
  {
    std::lock_guard lock(TheScript().mutex);
    answer = Next(TheScript().colors);
  }
  if (!answer) return FALSE;
  cc->rgbResult = *answer;
  return TRUE;
}

// ---- CFileDialog ----
CFileDialog::CFileDialog(BOOL open, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : open_(open), defExt_(defExt ? defExt : "") {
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
  m_ofn.nMaxFile = sizeof file_;
  m_ofn.Flags = flags;
  m_ofn.lpstrDefExt = defExt_.empty() ? nullptr : defExt_.c_str();
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.lpstrFile = file_;
  return (open_ ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn)) ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileName() const { return CString(file_ + m_ofn.nFileOffset); }
CString CFileDialog::GetFileExt() const {
  const std::string p = file_;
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
  p.resize(m_ofn.nFileOffset > 0 ? m_ofn.nFileOffset - 1 : 0);
  return CString(p.c_str());
}

// ---- CPrintDialog ----
CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) {
  m_pd.lStructSize = sizeof(PRINTDLG);
  m_pd.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.devMode = wv::print::ToDevMode({});
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
  if (m_pd.hDC) DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
  if (m_pd.hDC) {
    DeleteDC(m_pd.hDC);
    m_pd.hDC = nullptr;
  }
  return PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (m_pd.hDC) DeleteDC(m_pd.hDC);
  m_pd.hDC = wv::print::CreatePrinterDC(wv::print::FromDevMode(m_pd.devMode));
  return m_pd.hDC;
}

// ---- CColorDialog ----
CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) {
  m_cc.lStructSize = sizeof(CHOOSECOLOR);
  m_cc.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_cc.rgbResult = initial;
  m_cc.lpCustColors = custom_;
  m_cc.Flags = flags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() { return ChooseColor(&m_cc) ? IDOK : IDCANCEL; }
