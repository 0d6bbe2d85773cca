// Port sequences shared by the register routines of the older families.
#pragma once

#include "platform/base/wintypes.h"

void RegCmdA(USHORT base, UCHAR command);
void RegCmdOutA(USHORT base, UCHAR command, ULONG value, int bytes);
ULONG RegCmdInA(USHORT base, UCHAR command, int bytes);
void RegCmdB(USHORT base, UCHAR command);

// Counted polling loops: the counter is raised and compared before each read, so a limit
// of L allows L - 1 reads. Answer 0 when the bit reached the wanted state, 1 at the limit.
ULONG RegWaitSet(ULONG port, UCHAR bit, ULONG limit);
ULONG RegWaitClear(ULONG port, UCHAR bit, ULONG limit);
