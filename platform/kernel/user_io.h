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
// Cancels every request of this handle that is still pending.
BOOL KsCancelIo(KS_HANDLE handle);
// Cancels what is still pending on the handle, then sends the close to the driver.
BOOL KsCloseHandle(KS_HANDLE handle);
// The Windows error code of the last failed call of this thread.
ULONG KsGetLastError();
