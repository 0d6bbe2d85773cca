// Caller memory: the user addresses that a request's pointer fields name.
//
// A driver runs a request in the caller's context, so a user address means memory of the
// process the request came from. In a program that hosts the kernel itself that is its own
// memory; in the shared kernel host it is the memory of the client process, reached through
// that process (the host binds the client's address space to the thread that runs the
// request). Either way a copy never faults: an address that is not mapped, not writable, or
// not user memory answers STATUS_ACCESS_VIOLATION, as a probe under an exception guard would.
#pragma once

#include "platform/kernel/kernel_types.h"

// Copies from the requestor's memory into kernel memory (or back). STATUS_SUCCESS, or
// STATUS_ACCESS_VIOLATION when any byte of the user range cannot be reached; what could not
// be reached is left untouched (a copy to the caller may have written a leading part).
NTSTATUS KsCopyFromUser(void* kernelDestination, const void* userSource, SIZE_T bytes);
NTSTATUS KsCopyToUser(void* userDestination, const void* kernelSource, SIZE_T bytes);
// TRUE when [address, address + bytes) lies in the user half of the address space and does
// not wrap. Says nothing about whether the memory is mapped.
BOOLEAN KsIsUserRange(const void* address, SIZE_T bytes);

namespace ks {
// The address space that user addresses of this thread's requests resolve in: 0 for this
// process (the default), else the id of the client process the kernel host serves.
void BindUserAddressSpace(int processId);
int BoundUserAddressSpace();
}  // namespace ks
