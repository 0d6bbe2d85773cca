/*
 * The print object's destructor deletes its print dialog through the deletion callback, when both
 * are set.
 */
#include "recorder/app/later_members.h"

#include <cstdlib>

#include "platform/base/files.h"
#include "platform/base/systime.h"
#include "platform/base/threads.h"

CWvPrintFunc::~CWvPrintFunc() {
  if (printDialog && deletePrintDialog) deletePrintDialog(printDialog);
  printDialog = nullptr;
}
