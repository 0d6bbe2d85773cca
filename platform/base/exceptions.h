// The MFC exception classes. As in MFC they are thrown as heap pointers
// (`throw new CFileException(...)`, caught as `catch (CFileException* e)`) and released with
// e->Delete().
#pragma once

#include "platform/base/wintypes.h"

class CException {
 public:
  virtual ~CException() = default;
  // Frees a heap-allocated exception (the way every handler disposes of one).
  void Delete() { delete this; }
  // Copies the message (CP932, cut on a character boundary) into buffer; FALSE without one.
  virtual BOOL GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext = nullptr) const;
  // Shows the message in a message box (see msgbox.h) and returns the answer.
  virtual int ReportError(UINT type = 0x30 /*MB_ICONEXCLAMATION*/, UINT messageId = 0) const;

 protected:
  CException() = default;
};

class CMemoryException : public CException {
 public:
  BOOL GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext = nullptr) const override;
};

class CNotSupportedException : public CException {
 public:
  BOOL GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext = nullptr) const override;
};

class CInvalidArgException : public CException {
 public:
  BOOL GetErrorMessage(LPSTR buffer, UINT bufferMax, PUINT helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
