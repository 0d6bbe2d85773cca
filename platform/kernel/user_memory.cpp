// Guarded copies to and from the requestor's memory. Both directions go through the
// cross-process memory calls, also for this process's own memory: the kernel checks every
// page, so a bad address comes back as an error instead of a fault.
#include "platform/kernel/user_memory.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

thread_local int t_userSpace = 0;

pid_t TargetProcess() { return t_userSpace != 0 ? static_cast<pid_t>(t_userSpace) : getpid(); }

// The user half of the caller's address space: below the top bit (a 32-bit caller's pointers
// arrive sign-extended, so its upper half lands there too).
constexpr std::uintptr_t kUserLimit = static_cast<std::uintptr_t>(INTPTR_MAX);

template <typename Transfer>
NTSTATUS Copy(Transfer transfer, void* local, const void* remote, SIZE_T bytes) {
  if (bytes == 0) return STATUS_SUCCESS;
  if (!KsIsUserRange(remote, bytes)) return STATUS_ACCESS_VIOLATION;
  SIZE_T done = 0;
  while (done < bytes) {
    iovec mine{static_cast<char*>(local) + done, bytes - done};
    iovec theirs{const_cast<char*>(static_cast<const char*>(remote)) + done, bytes - done};
    ssize_t moved = transfer(TargetProcess(), &mine, 1, &theirs, 1, 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) return STATUS_ACCESS_VIOLATION;  // a page that cannot be reached, or no such process
    done += static_cast<SIZE_T>(moved);
  }
  return STATUS_SUCCESS;
}

}  // namespace

BOOLEAN KsIsUserRange(const void* address, SIZE_T bytes) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(address);
  if (start == 0) return FALSE;
  if (bytes == 0) return start <= kUserLimit;
  const std::uintptr_t last = start + (bytes - 1);
  return last >= start && last <= kUserLimit;
}

NTSTATUS KsCopyFromUser(void* kernelDestination, const void* userSource, SIZE_T bytes) {
  return Copy(process_vm_readv, kernelDestination, userSource, bytes);
}

NTSTATUS KsCopyToUser(void* userDestination, const void* kernelSource, SIZE_T bytes) {
  return Copy(process_vm_writev, const_cast<void*>(kernelSource), userDestination, bytes);
}

namespace ks {
void BindUserAddressSpace(int processId) { t_userSpace = processId; }
int BoundUserAddressSpace() { return t_userSpace; }
}  // namespace ks
