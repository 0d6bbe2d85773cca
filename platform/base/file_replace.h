// Saving a file in the place of another only once the new one is whole.
//
// A writer that opens its target with modeCreate empties it at once, so a save that fails midway
// (a full disk, the program killed) leaves a cut-off file where the good one was. A
// FileReplacement gives the writer a temporary file in the target's folder instead; Commit puts
// it in the target's place with one rename once every byte is on the disk. Until then the target
// stays as it was, and a replacement that is not committed removes its temporary file.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/base/files.h"

namespace wv {

class FileReplacement {
 public:
  // Throws a CFileException* naming the target when it cannot be replaced: a path that does not
  // map, a folder, or a read-only file (which a write-open refuses too).
  explicit FileReplacement(LPCSTR target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Windows paths: the temporary file to open the writer's file on, and the target (full form).
  LPCSTR TemporaryPath() const { return temporaryWindows_.c_str(); }
  LPCSTR TargetPath() const { return targetWindows_.c_str(); }
  // Writes out what `written` (open on the temporary file) still holds, syncs it, gives it the
  // replaced file's permissions, closes it and renames it over the target. Throws a
  // CFileException* naming the target; the target is then as it was.
  void Commit(CFile& written);

 private:
  [[noreturn]] void Throw(int errnoValue) const;

  std::string targetWindows_;
  std::string targetLinux_;
  std::string temporaryLinux_;
  std::string temporaryWindows_;
  mode_t keptMode_ = 0;
  bool replacesFile_ = false;
  bool committed_ = false;
};

// Opens a `File` with `openFlags` on a temporary file beside `target`, lets `write` fill it and,
// when `write` returns true, puts it in the target's place (false: the target is not touched).
// Every CFileException* on the way is thrown on with the target's name.
template <class File, class Write>
bool SaveReplacing(LPCSTR target, UINT openFlags, Write write) {
  FileReplacement replacement(target);
  try {
    File file(replacement.TemporaryPath(), openFlags);
    if (!write(file)) return false;
    replacement.Commit(file);
    return true;
  } catch (CFileException* e) {
    e->m_strFileName = replacement.TargetPath();
    throw;
  }
}

}  // namespace wv
