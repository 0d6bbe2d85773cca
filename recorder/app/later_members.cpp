#include "recorder/app/later_members.h"

#include <cstdlib>

#include "platform/base/files.h"
#include "platform/base/systime.h"
#include "platform/base/threads.h"

void CWvSerialPortFunc::SetDefaults() {
  settings = WvSerialPortSettings{};
  baudRate = 19200;
}

void CWvSerialPortFunc::ClosePort() {
  if (portHandle) {
    portHandle = nullptr;
    ::Sleep(100);
  }
  portHandle = nullptr;
  openFlag = 0;
}

void CWvThreadFunc::StopThread() {
  running = 0;
  thread = nullptr;
}

CWvPrintFunc::~CWvPrintFunc() {
  if (printDialog && deletePrintDialog) deletePrintDialog(printDialog);
  printDialog = nullptr;
}

CWvBmpCaptureFunc::~CWvBmpCaptureFunc() {
  if (bufferFlag) std::free(pixels);
  pixels = nullptr;
  bufferFlag = 0;
}

CWvClipboardBitmapFunc::~CWvClipboardBitmapFunc() {
  bitmapFlag = 0;
  bitmapHandle = nullptr;
  if (globalBlock) std::free(globalBlock);
  globalBlock = nullptr;
}

void CWvDataFileFunc::PrepareFolders() {
  char windows[MAX_PATH] = {};
  ::GetWindowsDirectory(windows, MAX_PATH);
  const std::string drive = std::string(1, windows[0] ? windows[0] : 'C') + ":";
  const std::string programFiles = drive + "\\Program Files";
  const DWORD attributes = ::GetFileAttributes(programFiles.c_str());
  const bool hasProgramFiles = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  systemFolder = (hasProgramFiles ? programFiles : drive) + "\\VoDozedu";
  tempFolder = systemFolder + "\\WvTmpData";
  for (const std::string& folder : {systemFolder, tempFolder})
    if (::GetFileAttributes(folder.c_str()) == INVALID_FILE_ATTRIBUTES) ::CreateDirectory(folder.c_str(), nullptr);
}
