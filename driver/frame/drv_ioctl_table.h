// The control codes the driver serves and the handler of each.
//
// A row without a handler belongs to a function this build of the driver does not carry:
// the dispatch answers it the way a board without that function is answered (the device
// error state, else "not supported" in the block's result).
#pragma once

#include "driver/kvsa_types.h"

typedef enum _VSA_REQUEST_KIND {
  VsaKindDevice,   // device family: the system buffer, fixed reply size
  VsaKindDigital,  // digital I/O: the system buffer, 24 bytes
  VsaKindAi,       // analog input with its block
  VsaKindAo,       // analog output with its block
  VsaKindCnt,      // counter with its block
  VsaKindTm,       // timer with its block
  VsaKindAiWait,   // event waits that pend
  VsaKindAoWait,
  VsaKindCntWait,
  VsaKindTmWait,
  VsaKindBmRelease,  // release of a bus-master buffer (no block)
  VsaKindDirect,     // direct-I/O request handed to the bus-master engine
  VsaKindModule,     // module board: the system buffer
  VsaKindModuleWait
} VSA_REQUEST_KIND;

typedef NTSTATUS (*PVSA_MODULE_WAIT_HANDLER)(PDEVICE_EXTENSION, PVOID systemBuffer, PIRP);

// The handler of a row: the one member its kind calls is set, the others stay null. (A
// struct, not a union: the dispatch asks whether the kind's member is there, and reading a
// member other than the one written is not defined for a union.)
typedef struct _VSA_HANDLER {
  PVSA_DEVICE_HANDLER Device = nullptr;  // device, digital and module requests
  PVSA_AI_HANDLER Ai = nullptr;
  PVSA_AO_HANDLER Ao = nullptr;
  PVSA_CNT_HANDLER Cnt = nullptr;
  PVSA_TM_HANDLER Tm = nullptr;
  PVSA_DIRECT_HANDLER Direct = nullptr;
  PVSA_MODULE_WAIT_HANDLER ModuleWait = nullptr;
} VSA_HANDLER;

typedef struct _VSA_IOCTL_ENTRY {
  ULONG Code;
  VSA_REQUEST_KIND Kind;
  VSA_HANDLER Handler;
  ULONG ReplyBytes;    // device, digital and module requests: bytes answered
  ULONG ResultOffset;  // where the system-buffer requests keep their result
  USHORT Direction;    // bus-master release: 1 input, 2 output
} VSA_IOCTL_ENTRY;

// The row of a control code, or null when the code is not served. Rows are indexed by
// their function code: the lookup costs the same for every code.
const VSA_IOCTL_ENTRY* DrvFindIoctl(ULONG code);
// TRUE when the row carries the handler its kind calls (FALSE: a function this build lacks).
BOOLEAN DrvHasHandler(const VSA_IOCTL_ENTRY* entry);
// Number of served codes.
ULONG DrvIoctlCount();
// Row by index (0 .. DrvIoctlCount() - 1).
const VSA_IOCTL_ENTRY* DrvIoctlAt(ULONG index);

// The analog-input rows, kept in their own file (ai_request_table.cpp) so that the
// analog-input handlers are plugged in there.
extern const VSA_IOCTL_ENTRY VsaAiIoctls[];
extern const ULONG VsaAiIoctlCount;

#define VSA_ROW(code, kind, handlerField, handler) \
  { (code), (kind), {.handlerField = (handler)}, 0, 0, 0 }
