// A holder for one memory-mapped view of a file, with the folder list of the program folder.
// Nothing maps a file into it; the document builds and releases it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CWvFolderFileList {
  struct Entry {
    std::int32_t value = 0;
    std::string first;
    std::string second;
  };
  // Twenty empty entries, and the path of the program folder (see BuildFolderPath).
  CWvFolderFileList();
  std::array<Entry, 20> entries;
  std::string systemFolderPath;
  std::string extraText;
};

// The first letter of the Windows directory and a colon, then "\Program Files" when that folder
// exists on the drive, then "\VoDozedu".
std::string BuildFolderPath();

class CWvFileMappingFunc {
 public:
  CWvFileMappingFunc() = default;
  ~CWvFileMappingFunc() { Release(); }
  CWvFileMappingFunc(const CWvFileMappingFunc&) = delete;
  CWvFileMappingFunc& operator=(const CWvFileMappingFunc&) = delete;

  // When mapped: unmaps the view and, only when that succeeded, closes the handles and clears
  // the fields.
  void Release();
  // Unmaps the view; false when nothing is mapped.
  bool Unmap();

  std::int32_t mapped = 0;
  std::int64_t size = 0;
  void* fileHandle = nullptr;
  void* mappingHandle = nullptr;
  const char* text = kEmpty;
  const char* view = kEmpty;
  CWvFolderFileList folders;

  static constexpr const char* kEmpty = "";
};
