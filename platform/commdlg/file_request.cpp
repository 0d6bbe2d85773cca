// The caller's record of a file dialog: reading what it asks for, writing what was chosen.
#include "platform/commdlg/file_request.h"

#include <cstring>

#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/base/registry.h"
#include "platform/commdlg/folder_listing.h"
#include "platform/shell/shlobj.h"

namespace wv::commdlg {
namespace {

bool Exists(const std::string& windowsPath) {
  return GetFileAttributes(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder part of a path ("C:\\a\\b.txt" -> "C:\\a\\"), "" for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t sep = mbcs::FindLastPathSeparator(path);
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// Where the file dialogs keep, per program, the folder they last took a file from.
constexpr char kLastFolderKey[] = "Software\\VoDozedu\\FileDialogs\\LastFolder";

// The program's file name ("SIGMONTPROVKM"), which names its entry.
std::string ProgramName() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  const std::string full(path, n < sizeof path ? n : 0);
  const size_t sep = mbcs::FindLastPathSeparator(full);
  return sep == std::string::npos ? full : full.substr(sep + 1);
}

// The folder this program's file dialogs used last, when it still exists; else the documents
// folder; else C:\.
std::string DefaultFolder() {
  const auto last = Registry::Instance().GetString(Hive::CurrentUser, kLastFolderKey, ProgramName());
  if (last && !last->empty() && IsExistingFolder(*last)) return ResolveName(*last, "");
  char documents[MAX_PATH] = {};
  if (SHGetSpecialFolderPath(nullptr, documents, CSIDL_PERSONAL, TRUE) && IsExistingFolder(documents))
    return ResolveName(documents, "");
  return "C:\\";
}

void RememberFolder(std::string folder) {
  // A folder is kept without its closing separator, a drive's root with it.
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  if (folder.empty()) return;
  Registry::Instance().SetString(Hive::CurrentUser, kLastFolderKey, ProgramName(), folder);
}

}  // namespace

std::string FileDialogCaption(const OPENFILENAME& ofn, bool save) {
  if (ofn.lpstrTitle && *ofn.lpstrTitle) return ofn.lpstrTitle;
  return save ? "名前を付けて保存" : "ファイルを開く";
}

std::vector<std::pair<std::string, std::string>> FiltersOf(const OPENFILENAME& ofn) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const char* p = ofn.lpstrFilter; p && *p;) {
    std::string text = p;
    p += text.size() + 1;
    std::string patterns = p;
    p += patterns.size() + 1;
    out.emplace_back(std::move(text), std::move(patterns));
  }
  return out;
}

StartPoint StartOf(const OPENFILENAME& ofn) {
  StartPoint start;
  start.name = ofn.lpstrFile ? ofn.lpstrFile : "";
  if (IsAbsolutePath(start.name)) {
    const std::string folder = FolderOf(start.name);
    start.name = start.name.substr(folder.size());
    if (IsExistingFolder(folder)) {
      start.folder = ResolveName(folder, "");
      return start;
    }
  }
  if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir && IsExistingFolder(ofn.lpstrInitialDir)) {
    start.folder = ResolveName(ofn.lpstrInitialDir, "");
    if (!start.folder.empty()) return start;
  }
  // Without a folder of its own the dialog opens where this program's dialogs took a file last.
  start.folder = DefaultFolder();
  if (start.folder.empty()) start.folder = "C:\\";
  return start;
}

Acceptance AcceptFileName(LPOPENFILENAME ofn, bool save, const std::string& windowsPath, HWND owner) {
  const std::string caption = FileDialogCaption(*ofn, save);
  const std::string path = WithDefaultExtension(windowsPath, ofn->lpstrDefExt ? ofn->lpstrDefExt : "");
  const auto tell = [&](const std::string& text, UINT type) {
    return MessageBox(owner, text.c_str(), caption.c_str(), type);
  };
  const std::string folder = FolderOf(path);
  if ((ofn->Flags & OFN_PATHMUSTEXIST) && !folder.empty() && !IsExistingFolder(folder)) {
    tell(path + "\nパスが存在しません。\nパスが正しいかどうか確認してください。", MB_OK | MB_ICONEXCLAMATION);
    return Acceptance::kStayOpen;
  }
  if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
    tell(path + "\nファイルが見つかりません。\nファイル名を確認してください。", MB_OK | MB_ICONEXCLAMATION);
    return Acceptance::kStayOpen;
  }
  const size_t sep = mbcs::FindLastPathSeparator(path);
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
    if (tell(path.substr(nameStart) + " は既に存在します。\n上書きしますか?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return Acceptance::kStayOpen;
  }
  if (path.size() + 1 > ofn->nMaxFile) return Acceptance::kFailed;
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  ofn->nFileOffset = static_cast<WORD>(nameStart);
  const size_t dot = path.rfind('.');
  ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > nameStart ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
    mbcs::CopyToField(ofn->lpstrFileTitle, ofn->nMaxFileTitle, path.substr(nameStart));
  RememberFolder(FolderOf(path));
  return Acceptance::kAccepted;
}

}  // namespace wv::commdlg
