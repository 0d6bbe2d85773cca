/*
 * Builds the program-folder path and releases a mapped file view. Release goes on to close the
 * handles only after Unmap reports a mapped view.
 */
#include "recorder/app/file_mapping.h"

#include "platform/base/files.h"
#include "platform/base/threads.h"

std::string BuildFolderPath() {
  char windows[MAX_PATH] = {};
  ::GetWindowsDirectory(windows, MAX_PATH);
  // When GetWindowsDirectory writes nothing, the drive falls back to 'C'. With "C:\Windows" the
  // result is "C:\Program Files\VoDozedu" if that folder exists, otherwise "C:\VoDozedu".
  std::string path = std::string(1, windows[0] ? windows[0] : 'C') + ":";
  const DWORD attributes = ::GetFileAttributes((path + "\\Program Files").c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) path += "\\Program Files";
  return path + "\\VoDozedu";
}

CWvFolderFileList::CWvFolderFileList() : systemFolderPath(BuildFolderPath()) {}

bool CWvFileMappingFunc::Unmap() {
  if (!mapped) return false;
  view = kEmpty;
  return true;
}

void CWvFileMappingFunc::Release() {
  if (!mapped || !Unmap()) return;
  if (mappingHandle) ::CloseHandle(mappingHandle);
  if (fileHandle) ::CloseHandle(fileHandle);
  mapped = 0;
  size = 0;
  fileHandle = mappingHandle = nullptr;
  text = view = kEmpty;
}
