#include "tools/setup/install_undo.h"

#include "platform/base/files.h"

namespace {

// Beside the file it stands for, in the same folder, so that setting aside is a rename.
constexpr const char* kAsideSuffix = ".previous";

std::string AsideName(const std::string& path) { return path + kAsideSuffix; }

// Deletes `path` whatever its attributes; nothing when it is not there.
void Remove(const std::string& path) {
  if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFile(path.c_str());
}

}  // namespace

bool InstallUndo::KeptAside(const std::string& path) const {
  for (const Aside& aside : asides_)
    if (aside.path == path) return true;
  return false;
}

void InstallUndo::TakeOverEarlier(const std::string& path) {
  if (path.empty() || KeptAside(path)) return;
  const DWORD attributes = GetFileAttributes(AsideName(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  asides_.push_back({path, attributes});
}

void InstallUndo::SetAside(const std::string& path) {
  TakeOverEarlier(path);
  if (KeptAside(path)) return;
  const DWORD attributes = GetFileAttributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return;
  if (MoveFile(path.c_str(), AsideName(path).c_str())) asides_.push_back({path, attributes});
}

void InstallUndo::Undo() {
  for (auto file = made_.rbegin(); file != made_.rend(); ++file) DeleteFile(file->c_str());
  for (const Aside& aside : asides_) {
    Remove(aside.path);  // what this run copied there, complete or not
    if (MoveFile(AsideName(aside.path).c_str(), aside.path.c_str()))
      SetFileAttributes(aside.path.c_str(), aside.attributes);
  }
  if (!folder_.empty()) RemoveDirectory(folder_.c_str());
  made_.clear();
  asides_.clear();
  folder_.clear();
}

void InstallUndo::Keep() {
  for (const Aside& aside : asides_) Remove(AsideName(aside.path));
  made_.clear();
  asides_.clear();
  folder_.clear();
}
