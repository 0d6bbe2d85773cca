// Guarded access to caller memory named by a block's pointer fields.
#include "driver/frame/drv_frame.h"
#include "platform/kernel/user_memory.h"

namespace {

// Touching caller memory above APC level is a bug check on the real system: it may be paged out.
void CheckLevel(const void* address) {
  if (KeGetCurrentIrql() > APC_LEVEL)
    KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, reinterpret_cast<ULONG_PTR>(address), KeGetCurrentIrql(), 1, 0);
}

}  // namespace

BOOLEAN DrvCopyToCaller(PVOID callerDestination, const void* source, SIZE_T bytes) {
  if (bytes == 0) return TRUE;
  CheckLevel(callerDestination);
  return NT_SUCCESS(KsCopyToUser(callerDestination, source, bytes)) ? TRUE : FALSE;
}

BOOLEAN DrvCopyFromCaller(PVOID destination, const void* callerSource, SIZE_T bytes) {
  if (bytes == 0) return TRUE;
  CheckLevel(callerSource);
  return NT_SUCCESS(KsCopyFromUser(destination, callerSource, bytes)) ? TRUE : FALSE;
}
