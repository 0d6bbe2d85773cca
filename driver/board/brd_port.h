// Port access of the board layer: plain x86 in/out of bytes, 16-bit and 32-bit words.
#pragma once

#include "platform/base/wintypes.h"

UCHAR BrdPortIn8(ULONG port);
USHORT BrdPortIn16(ULONG port);
ULONG BrdPortIn32(ULONG port);
void BrdPortOut8(ULONG port, UCHAR value);
void BrdPortOut16(ULONG port, USHORT value);
void BrdPortOut32(ULONG port, ULONG value);
