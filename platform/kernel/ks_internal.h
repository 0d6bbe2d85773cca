// Shared internals of the kernel stand-in (not for driver code).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/kernel/kernel.h"

namespace ks::internal {

// The process whose memory a buffer description names, as the memory calls take it.
int MdlProcess(const MDL* mdl);

// The dispatcher lock guards every signal state, the timer list and the clock; waiters
// sleep on the condition and are woken whenever any of these changes.
std::mutex& DispatcherLock();
std::condition_variable& DispatcherChanged();

// Runs queued DPCs unless another thread already does; called when a thread's IRQL
// drops below DISPATCH_LEVEL.
void DrainDpcs();

// IRQL changes that do not run DPCs (used while running them).
KIRQL RaiseIrqlRaw(KIRQL newIrql);
void LowerIrqlRaw(KIRQL irql);

// Spin lock primitive without IRQL changes (interrupt locks).
void AcquireRaw(PKSPIN_LOCK lock);
void ReleaseRaw(PKSPIN_LOCK lock);

// Process on whose behalf the current thread runs (user requests set it).
void SetCurrentProcessId(ULONG processId);
ULONG CurrentProcessId();

// Kernel handles: registry keys and threads share ZwClose.
struct KernelHandle {
  enum Kind { Key, Thread } kind;
  virtual ~KernelHandle() = default;
  explicit KernelHandle(Kind k) : kind(k) {}
};

// Bookkeeping that travels with a request.
struct IrpContext {
  ULONG processId = 4;
  bool is32bit = false;
  bool freeOnComplete = false;
  bool completed = false;
  std::function<void(PIRP)> onComplete;
};

// Properties of a physical device, filled by the Plug and Play harness.
struct PdoInfo {
  std::u16string description;
  std::u16string hardwareId;     // one id; answered as a multi-text
  std::u16string driverKeyName;  // "{class}\\0000"
  std::u16string instancePath;   // used for interface link names
};

// Registry path of a kernel key (CP932, relative to the local-machine hive) and helpers.
bool KernelPathToMachinePath(const std::u16string& kernelPath, std::string* machinePath);
std::u16string FromUnicodeString(PCUNICODE_STRING text);

// Top device above a physical device (no reference taken).
PDEVICE_OBJECT TopOfStack(PDEVICE_OBJECT device);

// Interface lookup for the user-mode side.
PDEVICE_OBJECT FindEnabledInterface(const std::u16string& symbolicLink);
std::vector<std::u16string> EnabledInterfaces(const GUID& interfaceClass);

}  // namespace ks::internal

// Stand-in bookkeeping type named in io.h.
struct KsIrpContext : ks::internal::IrpContext {};
