// The user-mode side: opening a device interface, device-control requests in the
// caller's thread (synchronous or overlapped), cancel and close.
#include "platform/kernel/user_io.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/kernel/kernel_client.h"
#include "platform/kernel/ks_internal.h"
#include "platform/kernel/user_memory.h"
#include "platform/kernel/user_request.h"

namespace {

using ks::internal::UserRequest;
using Request = UserRequest;

// Implements the user-mode device calls over the in-process kernel host, handing each one to
// ks::remote when the remote host is active or the handle is remote. Each call builds a
// UserRequest that owns an IRP. Issue runs the driver in the calling thread under the handle's
// process id, and the IRP's completion hook copies buffered output, clipped, and then calls
// Finish. From issue until its result is collected, a request sits in its handle's pending list,
// so KsCancelIo and KsCloseHandle can reach it. Overlapped callers hold it through a
// KsOverlappedState until KsGetOverlappedResult consumes it. Whenever a handle's mutex and a
// request's mutex are both held, the handle's is taken first, and failures reach the caller
// through SetLastError.
BOOL Fail(ULONG error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

namespace ks::internal {

namespace {

// Requests still pending when their handle closes stay allocated until they complete.
void KeepForLateCompletion(const std::shared_ptr<UserRequest>& request) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<UserRequest>> orphans;
  std::lock_guard<std::mutex> lock(mutex);
  // Each call first drops orphans that have finished, so the list shrinks only when another orphan
  // arrives. Holding the shared_ptr keeps the request, and the raw pointer its completion hook
  // captured, valid until the driver completes it.
  orphans.erase(std::remove_if(orphans.begin(), orphans.end(),
                               [](const std::shared_ptr<UserRequest>& orphan) {
                                 std::lock_guard<std::mutex> orphanLock(orphan->mutex);
                                 return orphan->done;
                               }),
                orphans.end());
  orphans.push_back(request);
}

}  // namespace

UserRequest::~UserRequest() {
  // The request owns its IRP and frees it with itself.
  if (irp) IoFreeIrp(irp);
}

// Only the first completion counts; later calls change nothing. notify_all wakes both WaitDone and
// WaitDoneFor.
void UserRequest::Finish(NTSTATUS finalStatus, ULONG_PTR finalInformation) {
  std::lock_guard<std::mutex> lock(mutex);
  if (done) return;
  status = finalStatus;
  information = finalInformation;
  done = true;
  changed.notify_all();
}

void UserRequest::WaitDone() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return done; });
}

bool UserRequest::WaitDoneFor(unsigned milliseconds) {
  std::unique_lock<std::mutex> lock(mutex);
  // Returns true if the request finished within the time and false on timeout.
  return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return done; });
}

BOOL AnswerIssuedRequest(const std::shared_ptr<UserRequest>& request, KS_OVERLAPPED* overlapped, ULONG* bytesReturned) {
  if (overlapped) {
    std::unique_lock<std::mutex> lock(request->mutex);
    // An overlapped request that has already finished falls through and is answered synchronously,
    // leaving no State to collect. An unfinished one replaces any earlier State and reports
    // ERROR_IO_PENDING.
    if (!request->done) {
      lock.unlock();
      delete overlapped->State;
      overlapped->State = new KsOverlappedState{request};
      overlapped->Internal = static_cast<ULONG_PTR>(STATUS_PENDING);
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
    }
  }
  request->WaitDone();
  ForgetPending(request);
  if (overlapped) {
    // Casting through ULONG keeps the 32-bit status bits without sign extension: STATUS_CANCELLED,
    // 0xC0000120, is stored as 0x00000000C0000120 and truncates back exactly later on.
    overlapped->Internal = static_cast<ULONG_PTR>(static_cast<ULONG>(request->status));
    overlapped->InternalHigh = request->information;
  }
  if (bytesReturned) *bytesReturned = static_cast<ULONG>(request->information);
  if (NT_SUCCESS(request->status)) return TRUE;
  SetLastError(ErrorOfStatus(request->status));
  return FALSE;
}

void TrackPending(KS_HANDLE handle, const std::shared_ptr<UserRequest>& request) {
  std::lock_guard<std::mutex> lock(handle->mutex);
  {
    std::lock_guard<std::mutex> requestLock(request->mutex);
    // owner is set under both locks, in handle-then-request order, matching ForgetPending and
    // DetachPending.
    request->owner = handle;
  }
  handle->pending.push_back(request);
}

void ForgetPending(const std::shared_ptr<UserRequest>& request) {
  KsDeviceHandle* owner;
  {
    // The owner is read under the request lock alone and then both locks are retaken in
    // handle-then-request order. A null owner means the request was already forgotten or detached,
    // so nothing is done.
    std::lock_guard<std::mutex> lock(request->mutex);
    owner = request->owner;
  }
  if (!owner) return;
  std::lock_guard<std::mutex> lock(owner->mutex);
  {
    std::lock_guard<std::mutex> requestLock(request->mutex);
    request->owner = nullptr;
  }
  owner->pending.erase(std::remove(owner->pending.begin(), owner->pending.end(), request), owner->pending.end());
}

void DetachPending(KS_HANDLE handle) {
  // Closing a handle cancels its requests; they end as cancelled. A driver that never
  // completes one leaves it to complete later, unobserved.
  constexpr unsigned kCancelPatienceMs = 5000;
  // The list is copied so that each wait of up to 5000 ms happens without the handle's mutex;
  // requests are waited for one after another. The second pass walks the current list, clears
  // every owner so a later ForgetPending does nothing, and keeps the unfinished requests alive as
  // orphans.
  std::vector<std::shared_ptr<UserRequest>> pending;
  {
    std::lock_guard<std::mutex> lock(handle->mutex);
    pending = handle->pending;
  }
  for (auto& request : pending) request->WaitDoneFor(kCancelPatienceMs);
  std::vector<std::shared_ptr<UserRequest>> unfinished;
  {
    std::lock_guard<std::mutex> lock(handle->mutex);
    for (auto& request : handle->pending) {
      std::lock_guard<std::mutex> requestLock(request->mutex);
      request->owner = nullptr;
      if (!request->done) unfinished.push_back(request);
    }
    handle->pending.clear();
  }
  for (auto& request : unfinished) KeepForLateCompletion(request);
}

ULONG ErrorOfStatus(NTSTATUS status) {
  switch (status) {
    case STATUS_SUCCESS: return ERROR_SUCCESS;
    case STATUS_CANCELLED: return ERROR_OPERATION_ABORTED;
    case STATUS_PENDING: return ERROR_IO_PENDING;
    case STATUS_INVALID_PARAMETER: return ERROR_INVALID_PARAMETER;
    case STATUS_BUFFER_TOO_SMALL: return ERROR_INSUFFICIENT_BUFFER;
    case STATUS_INSUFFICIENT_RESOURCES:
    case STATUS_NO_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    case STATUS_NO_SUCH_DEVICE:
    case STATUS_DEVICE_REMOVED: return ERROR_DEVICE_NOT_CONNECTED;
    case STATUS_NOT_SUPPORTED: return ERROR_NOT_SUPPORTED;
    // Other success codes map to ERROR_SUCCESS and every other failure maps to ERROR_GEN_FAILURE.
    default: return NT_SUCCESS(status) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
  }
}

}  // namespace ks::internal

using ks::internal::ErrorOfStatus;

namespace {

// The top of the device stack behind the link, or null once the device went away.
PDEVICE_OBJECT DeviceOf(KS_HANDLE handle) {
  // The interface is looked up on every call, so after removal creation fails with
  // ERROR_FILE_NOT_FOUND, control with ERROR_DEVICE_NOT_CONNECTED, and close sends no close IRP.
  PDEVICE_OBJECT pdo = ks::internal::FindEnabledInterface(handle->link);
  return pdo ? ks::internal::TopOfStack(pdo) : nullptr;
}

std::shared_ptr<Request> NewRequest(KS_HANDLE handle, PDEVICE_OBJECT device, UCHAR major) {
  auto request = std::make_shared<Request>();
  // The IRP gets one stack location per device in the stack. The parameters go into the next
  // location because IoCallDriver advances to it.
  request->irp = IoAllocateIrp(device->StackSize, FALSE);
  request->irp->RequestorMode = UserMode;
  request->irp->Ks->processId = handle->processId;
  request->irp->Ks->is32bit = handle->is32bit;
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(request->irp);
  next->MajorFunction = major;
  next->FileObject = handle;
  Request* raw = request.get();
  // A raw pointer is captured because a shared_ptr would make the request own itself through its
  // IRP. The pending list, an overlapped State or the orphan list keeps the request alive until
  // completion.
  request->irp->Ks->onComplete = [raw](PIRP irp) {
    // Buffered output goes back to the caller, never more than the caller's buffer holds.
    ULONG_PTR information = irp->IoStatus.Information;
    if (raw->buffered && raw->outBuffer && NT_SUCCESS(irp->IoStatus.Status)) {
      // The copy takes the smallest of the claimed count, the caller's length and the system
      // buffer. For example, claimed 8, outLength 4 and a 4-byte buffer copy 4 bytes.
      size_t bytes = std::min<size_t>({information, raw->outLength, raw->systemBuffer.size()});
      if (bytes) std::memcpy(raw->outBuffer, raw->systemBuffer.data(), bytes);
    }
    // The reported count is clipped for every method and every status, and notify sees it before
    // Finish wakes any waiter.
    const ULONG_PTR reported = std::min<ULONG_PTR>(information, raw->outLength);
    if (raw->notify) raw->notify(irp->IoStatus.Status, reported);
    raw->Finish(irp->IoStatus.Status, reported);
  };
  return request;
}

// Runs the request in this thread, as the process of the handle.
NTSTATUS Issue(KS_HANDLE handle, PDEVICE_OBJECT device, const std::shared_ptr<Request>& request) {
  ULONG previous = ks::internal::CurrentProcessId();
  // The previous id is restored after the call, so only the driver's synchronous work runs as the
  // handle's process.
  ks::internal::SetCurrentProcessId(handle->processId);
  NTSTATUS status = IoCallDriver(device, request->irp);
  ks::internal::SetCurrentProcessId(previous);
  return status;
}

void WaitDone(Request& request) { request.WaitDone(); }

}  // namespace

std::vector<std::u16string> KsListDeviceInterfaces(const GUID& interfaceClass) {
  if (ks::remote::Active()) return ks::remote::ListInterfaces(interfaceClass);
  return ks::internal::EnabledInterfaces(interfaceClass);
}

std::u16string KsGetInterfaceDeviceDescription(const std::u16string& symbolicLink) {
  if (ks::remote::Active()) return ks::remote::Describe(symbolicLink);
  PDEVICE_OBJECT pdo = ks::internal::FindEnabledInterface(symbolicLink);
  if (!pdo) return {};
  WCHAR text[256] = {};
  ULONG length = 0;
  if (!NT_SUCCESS(
          IoGetDeviceProperty(pdo, DevicePropertyDeviceDescription, sizeof text - sizeof(WCHAR), text, &length)))
    return {};
  return std::u16string(text);
}

KS_HANDLE KsCreateFile(const std::u16string& symbolicLink, ULONG processId, bool is32bitProcess) {
  // Through the shared host the driver sees this process's real id.
  if (ks::remote::Active()) return ks::remote::Create(symbolicLink, is32bitProcess);
  // The handle exists before the create IRP because the IRP's FileObject points at it; on any
  // failure it is deleted.
  auto* handle = new KsDeviceHandle;
  handle->link = symbolicLink;
  handle->processId = processId;
  handle->is32bit = is32bitProcess;
  PDEVICE_OBJECT device = DeviceOf(handle);
  if (!device) {
    delete handle;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto request = NewRequest(handle, device, IRP_MJ_CREATE);
  // The status returned by Issue is not used; the result comes from the completed request.
  Issue(handle, device, request);
  WaitDone(*request);
  if (!NT_SUCCESS(request->status)) {
    delete handle;
    SetLastError(ErrorOfStatus(request->status));
    return nullptr;
  }
  return handle;
}

BOOL KsDeviceIoControl(KS_HANDLE handle, ULONG ioControlCode, const void* inBuffer, ULONG inLength, void* outBuffer,
                       ULONG outLength, ULONG* bytesReturned, KS_OVERLAPPED* overlapped) {
  if (handle && handle->remote)
    return ks::remote::Control(handle, ioControlCode, inBuffer, inLength, outBuffer, outLength, bytesReturned,
                               overlapped);
  // No notify callback is passed, and a null handle fails inside with ERROR_INVALID_HANDLE.
  return ks::internal::DeviceIoControlNotify(handle, ioControlCode, inBuffer, inLength, outBuffer, outLength,
                                             bytesReturned, overlapped, nullptr);
}

BOOL KsDeviceIoControlBatch(KS_HANDLE handle, KS_CONTROL_REQUEST* requests, ULONG count) {
  if (!handle) return Fail(ERROR_INVALID_HANDLE);
  // Every code is checked before any is sent, so one entry that is not buffered stops the whole
  // batch.
  for (ULONG i = 0; i < count; ++i)
    if (METHOD_FROM_CTL_CODE(requests[i].IoControlCode) != METHOD_BUFFERED) return Fail(ERROR_INVALID_PARAMETER);
  if (handle->remote) return ks::remote::ControlBatch(handle, requests, count);
  // Entries run synchronously in order. The batch returns TRUE even when entries fail, with each
  // entry's own Succeeded and Error; a count of zero returns TRUE at once.
  for (ULONG i = 0; i < count; ++i) {
    KS_CONTROL_REQUEST& r = requests[i];
    r.BytesReturned = 0;
    r.Succeeded = KsDeviceIoControl(handle, r.IoControlCode, r.InBuffer, r.InLength, r.OutBuffer, r.OutLength,
                                    &r.BytesReturned, nullptr);
    r.Error = r.Succeeded ? ERROR_SUCCESS : KsGetLastError();
  }
  return TRUE;
}

BOOL ks::internal::DeviceIoControlNotify(KS_HANDLE handle, ULONG ioControlCode, const void* inBuffer, ULONG inLength,
                                         void* outBuffer, ULONG outLength, ULONG* bytesReturned,
                                         KS_OVERLAPPED* overlapped, std::function<void(NTSTATUS, ULONG_PTR)> notify) {
  if (!handle) return Fail(ERROR_INVALID_HANDLE);
  PDEVICE_OBJECT device = DeviceOf(handle);
  if (!device) return Fail(ERROR_DEVICE_NOT_CONNECTED);
  auto request = NewRequest(handle, device, IRP_MJ_DEVICE_CONTROL);
  request->notify = std::move(notify);
  PIRP irp = request->irp;
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
  next->Parameters.DeviceIoControl.IoControlCode = ioControlCode;
  next->Parameters.DeviceIoControl.InputBufferLength = inLength;
  next->Parameters.DeviceIoControl.OutputBufferLength = outLength;
  const ULONG method = METHOD_FROM_CTL_CODE(ioControlCode);
  if (method == METHOD_BUFFERED) {
    // One zero-filled buffer of max(inLength, outLength) serves both ways: input 4 and output 6
    // give 6 bytes, with bytes 4 and 5 zero. When both lengths are zero the buffer is empty and
    // SystemBuffer is null.
    request->systemBuffer.assign(std::max(inLength, outLength), 0);
    if (inBuffer && inLength) std::memcpy(request->systemBuffer.data(), inBuffer, inLength);
    irp->AssociatedIrp.SystemBuffer = request->systemBuffer.empty() ? nullptr : request->systemBuffer.data();
    request->outBuffer = outBuffer;
    request->outLength = outLength;
  } else if (method == METHOD_IN_DIRECT || method == METHOD_OUT_DIRECT) {
    request->systemBuffer.assign(inLength, 0);
    if (inBuffer && inLength) std::memcpy(request->systemBuffer.data(), inBuffer, inLength);
    irp->AssociatedIrp.SystemBuffer = request->systemBuffer.empty() ? nullptr : request->systemBuffer.data();
    if (outBuffer && outLength) {
      request->mdl.StartVa = outBuffer;
      request->mdl.ByteCount = outLength;
      // Served for a program by the shared kernel host: the pages are that program's.
      request->mdl.Process = static_cast<ULONG>(ks::BoundUserAddressSpace());
      irp->MdlAddress = &request->mdl;
    }
    request->buffered = false;
    request->outLength = outLength;
  } else {
    // With any other method the driver gets the caller's own pointers for input and output.
    next->Parameters.DeviceIoControl.Type3InputBuffer = const_cast<void*>(inBuffer);
    irp->UserBuffer = outBuffer;
    request->buffered = false;
    request->outLength = outLength;
  }
  // The request is tracked before it is issued, so a cancel or close on another thread can reach
  // it while the driver still holds it.
  ks::internal::TrackPending(handle, request);
  Issue(handle, device, request);
  return ks::internal::AnswerIssuedRequest(request, overlapped, bytesReturned);
}

BOOL KsIsPending(const KS_OVERLAPPED* overlapped) {
  // Without a State, the request never pended or its result was already collected.
  if (!overlapped->State) return FALSE;
  Request& request = *overlapped->State->request;
  std::lock_guard<std::mutex> lock(request.mutex);
  return request.done ? FALSE : TRUE;
}

BOOL KsGetOverlappedResult(KS_HANDLE, KS_OVERLAPPED* overlapped, ULONG* bytesTransferred, BOOL wait) {
  // With no State, the answer comes from Internal and InternalHigh as stored earlier, so a second
  // call repeats the first result.
  if (!overlapped->State) {
    if (bytesTransferred) *bytesTransferred = static_cast<ULONG>(overlapped->InternalHigh);
    NTSTATUS status = static_cast<NTSTATUS>(overlapped->Internal);
    return NT_SUCCESS(status) ? TRUE : Fail(ErrorOfStatus(status));
  }
  std::shared_ptr<Request> request = overlapped->State->request;
  if (wait) {
    WaitDone(*request);
  } else {
    std::lock_guard<std::mutex> lock(request->mutex);
    if (!request->done) return Fail(ERROR_IO_INCOMPLETE);
  }
  // Collecting consumes the State: the request leaves its handle's list and the overlapped
  // structure keeps only the status and the count.
  ks::internal::ForgetPending(request);
  delete overlapped->State;
  overlapped->State = nullptr;
  overlapped->Internal = static_cast<ULONG_PTR>(static_cast<ULONG>(request->status));
  overlapped->InternalHigh = request->information;
  if (bytesTransferred) *bytesTransferred = static_cast<ULONG>(request->information);
  return NT_SUCCESS(request->status) ? TRUE : Fail(ErrorOfStatus(request->status));
}

BOOL KsCancelIo(KS_HANDLE handle) {
  if (!handle) return Fail(ERROR_INVALID_HANDLE);
  if (handle->remote) return ks::remote::Cancel(handle);
  std::vector<std::shared_ptr<Request>> pending;
  {
    std::lock_guard<std::mutex> lock(handle->mutex);
    // The snapshot lets IoCancelIrp run the drivers' cancel routines without the handle's mutex
    // held. Locally this always returns TRUE.
    pending = handle->pending;
  }
  for (auto& request : pending) {
    bool done;
    {
      std::lock_guard<std::mutex> lock(request->mutex);
      done = request->done;
    }
    if (!done) IoCancelIrp(request->irp);
  }
  return TRUE;
}

BOOL KsCloseHandle(KS_HANDLE handle) {
  if (!handle) return Fail(ERROR_INVALID_HANDLE);
  if (handle->remote) return ks::remote::Close(handle);
  // Cancelling and detaching come before the close IRP and the delete, so no request still names
  // this handle as its owner once it is freed.
  KsCancelIo(handle);
  ks::internal::DetachPending(handle);
  if (PDEVICE_OBJECT device = DeviceOf(handle)) {
    auto request = NewRequest(handle, device, IRP_MJ_CLOSE);
    Issue(handle, device, request);
    WaitDone(*request);
  }
  delete handle;
  return TRUE;
}

// Returns the calling thread's last error as set through SetLastError.
ULONG KsGetLastError() { return GetLastError(); }
