// Pool allocation with tags. Every allocation is counted under its tag so that a test can
// check that a scenario gave back everything it took (see kernel_host.h).
#pragma once

#include "platform/kernel/kernel_types.h"

enum POOL_TYPE { NonPagedPool = 0, PagedPool = 1, NonPagedPoolNx = 512 };

// Uninitialised memory of the given size, or null when the pool refuses (a test can make
// it refuse). Paged pool may not be asked for above APC_LEVEL.
PVOID ExAllocatePoolWithTag(POOL_TYPE type, SIZE_T bytes, ULONG tag);
// The same, zero-filled. A large block comes zeroed from the system, so pages nobody writes
// are never touched (a device extension of megabytes costs nothing until used).
PVOID ExAllocatePoolZero(POOL_TYPE type, SIZE_T bytes, ULONG tag);
// Frees memory of ExAllocatePoolWithTag; a tag that differs from the allocation's is a bug check.
void ExFreePoolWithTag(PVOID memory, ULONG tag);
void ExFreePool(PVOID memory);
