// The user-mode side of the kernel stand-in: how a program (the analog I/O library) finds
// a board's device interface, opens it, sends device-control requests and closes it.
//
// A request runs the driver's dispatch in the caller's thread. Synchronous requests
// return when the driver completed them; with an overlapped record a pended request
// returns FALSE with ERROR_IO_PENDING and completes later (a DPC, a cancel), which
// GetOverlappedResult waits for. Each open handle speaks for one process (its id and
// whether it is a 32-bit process), so one test can play several processes.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

struct KsDeviceHandle;
using KS_HANDLE = KsDeviceHandle*;

struct KsOverlappedState;
struct KS_OVERLAPPED {
  KsOverlappedState* State = nullptr;  // owned by the stand-in while a request is in flight
  ULONG_PTR Internal = 0;              // final status
  ULONG_PTR InternalHigh = 0;          // bytes transferred
};

// Symbolic links of the enabled interfaces of a class.
std::vector<std::u16string> KsListDeviceInterfaces(const GUID& interfaceClass);

// The description of the device behind an interface link (what the setup services answer
// for its device-description property), or empty when no such device is present.
std::u16string KsGetInterfaceDeviceDescription(const std::u16string& symbolicLink);

// Opens the device behind an interface link for a process; null (and last error) on failure.
KS_HANDLE KsCreateFile(const std::u16string& symbolicLink, ULONG processId, bool is32bitProcess = false);
BOOL KsDeviceIoControl(KS_HANDLE handle, ULONG ioControlCode, const void* inBuffer, ULONG inLength, void* outBuffer,
                       ULONG outLength, ULONG* bytesReturned, KS_OVERLAPPED* overlapped);
BOOL KsGetOverlappedResult(KS_HANDLE handle, KS_OVERLAPPED* overlapped, ULONG* bytesTransferred, BOOL wait);
// TRUE while the overlapped request has not completed.
BOOL KsIsPending(const KS_OVERLAPPED* overlapped);
// One request of a batch: what KsDeviceIoControl takes without an overlapped record, and
// its outcome.
struct KS_CONTROL_REQUEST {
  ULONG IoControlCode = 0;
  const void* InBuffer = nullptr;
  ULONG InLength = 0;
  void* OutBuffer = nullptr;
  ULONG OutLength = 0;
  BOOL Succeeded = FALSE;
  ULONG Error = 0;  // the Windows error code when not succeeded
  ULONG BytesReturned = 0;
};
// Sends buffered requests of one handle one after the other, each answered as
// KsDeviceIoControl without an overlapped record answers it (a request that pends holds the
// rest until it completes). Through the shared kernel host they travel as one message and
// their answers come back as one: a program's periodic poll costs one round trip. FALSE (and
// the last error) when the batch was not sent; otherwise TRUE and each outcome in its entry.
BOOL KsDeviceIoControlBatch(KS_HANDLE handle, KS_CONTROL_REQUEST* requests, ULONG count);
// Cancels every request of this handle that is still pending.
BOOL KsCancelIo(KS_HANDLE handle);
// Cancels what is still pending on the handle, then sends the close to the driver.
BOOL KsCloseHandle(KS_HANDLE handle);
// The Windows error code of the last failed call of this thread.
ULONG KsGetLastError();
