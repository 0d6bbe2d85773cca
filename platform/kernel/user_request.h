// Shared internals of the user-mode device calls: a request in flight and a device handle,
// for the in-process kernel (user_io.cpp) and the link to the shared kernel host
// (kernel_client.cpp).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/user_io.h"

namespace ks::internal {

// One request in flight: in-process, the request itself with its system buffer; through the
// host, only the caller's output buffer. Waiters sleep on `changed` until `done`.
struct UserRequest {
  PIRP irp = nullptr;
  std::vector<UCHAR> systemBuffer;
  MDL mdl{};
  void* outBuffer = nullptr;
  ULONG outLength = 0;
  bool buffered = true;
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  NTSTATUS status = STATUS_PENDING;
  ULONG_PTR information = 0;
  // Runs once when the request completes, before waiters see it done (the kernel host
  // forwards completions to its clients with it).
  std::function<void(NTSTATUS, ULONG_PTR)> notify;
  // The handle whose pending list holds the request; cleared when that handle closes, so that
  // the result can still be collected afterwards.
  KsDeviceHandle* owner = nullptr;
  ~UserRequest();

  // Marks the request done and wakes its waiters; a second call changes nothing.
  void Finish(NTSTATUS finalStatus, ULONG_PTR finalInformation);
  void WaitDone();
  // FALSE when the request is still not done after the time given.
  bool WaitDoneFor(unsigned milliseconds);
};

// Puts an overlapped request on its handle's pending list, and takes it off again.
void TrackPending(KS_HANDLE handle, const std::shared_ptr<UserRequest>& request);
void ForgetPending(const std::shared_ptr<UserRequest>& request);
// At close: waits (a bounded while) for what the close cancelled, then lets every pending
// request go from the handle, whose results stay collectable.
void DetachPending(KS_HANDLE handle);

// The end of a device-control call once the request is issued: with an overlapped record and
// the request not done yet, FALSE with ERROR_IO_PENDING (the record then holds the request);
// otherwise waits for it and answers its outcome as KsDeviceIoControl does.
BOOL AnswerIssuedRequest(const std::shared_ptr<UserRequest>& request, KS_OVERLAPPED* overlapped, ULONG* bytesReturned);

// The Windows error code of a final status.
ULONG ErrorOfStatus(NTSTATUS status);

// Like KsDeviceIoControl on an in-process handle with an overlapped record; `notify` runs
// when the request completes (also when it completes before this returns).
BOOL DeviceIoControlNotify(KS_HANDLE handle, ULONG ioControlCode, const void* inBuffer, ULONG inLength, void* outBuffer,
                           ULONG outLength, ULONG* bytesReturned, KS_OVERLAPPED* overlapped,
                           std::function<void(NTSTATUS, ULONG_PTR)> notify);

}  // namespace ks::internal

struct KsDeviceHandle {
  std::u16string link;
  ULONG processId = 0;
  bool is32bit = false;
  std::mutex mutex;
  std::vector<std::shared_ptr<ks::internal::UserRequest>> pending;
  // A handle of the shared kernel host: the host's number for it and the connection it
  // belongs to (a handle of a host that went away answers "device not connected").
  bool remote = false;
  std::uint32_t remoteHandle = 0;
  std::uint64_t connection = 0;
};

struct KsOverlappedState {
  std::shared_ptr<ks::internal::UserRequest> request;
};
