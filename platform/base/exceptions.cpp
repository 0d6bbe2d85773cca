/*
 * Gives the exception classes their messages and error reports. The memory, not-supported and
 * invalid-argument exceptions fill the caller's buffer with English text, or Japanese when the UI
 * language is 1041. The base class reports no message. The AfxThrow functions throw objects
 * allocated with new, so handlers catch a pointer.
 */
#include "platform/base/exceptions.h"

#include <string>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/base/systime.h"

namespace {

BOOL CopyMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext, const char* english, const char* japanese) {
  // helpContext is cleared even when the buffer cannot be written.
  if (helpContext) *helpContext = 0;
  if (buffer == nullptr || bufferMax == 0) return FALSE;
  wv::mbcs::CopyToField(buffer, bufferMax, GetUserDefaultUILanguage() == 1041 ? japanese : english);
  return TRUE;
}

}  // namespace

BOOL CException::GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext) const {
  if (helpContext) *helpContext = 0;
  if (buffer && bufferMax) buffer[0] = '\0';
  return FALSE;
}

// Falls back in order: the exception's own message, then the string-table text for a nonzero
// messageId, then a generic text.
int CException::ReportError(UINT type, UINT messageId) const {
  char message[512];
  if (GetErrorMessage(message, sizeof(message))) return AfxMessageBox(message, type);
  if (messageId != 0) return AfxMessageBox(messageId, type);
  return AfxMessageBox(
      GetUserDefaultUILanguage() == 1041 ? "不明なエラーが発生しました。" : "An unknown error has occurred.", type);
}

BOOL CMemoryException::GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext) const {
  return CopyMessage(buffer, bufferMax, helpContext, "Out of memory.", "メモリが不足しています。");
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext) const {
  return CopyMessage(buffer, bufferMax, helpContext, "The operation is not supported.",
                     "サポートされていない操作です。");
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext) const {
  return CopyMessage(buffer, bufferMax, helpContext, "An invalid argument was given.", "引数が正しくありません。");
}

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
