#include "recorder/app/later_members.h"

#include <cstdlib>

#include "platform/base/files.h"
#include "platform/base/systime.h"
#include "platform/base/threads.h"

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
