// x86 port I/O over a pluggable port space.
//
// Driver code reads and writes ports with the kernel's calls; the stand-in routes every
// access to the installed port space. Without one, reads give all ones (an empty bus) and
// writes go nowhere. Tests install a recording port space (kernel_host.h).
#pragma once

#include "platform/kernel/kernel_types.h"

UCHAR READ_PORT_UCHAR(PUCHAR port);
USHORT READ_PORT_USHORT(PUSHORT port);
ULONG READ_PORT_ULONG(PULONG port);
void WRITE_PORT_UCHAR(PUCHAR port, UCHAR value);
void WRITE_PORT_USHORT(PUSHORT port, USHORT value);
void WRITE_PORT_ULONG(PULONG port, ULONG value);

// Port address helpers: a port number as the pointer the calls above take.
#define KS_PORT_UCHAR(address) reinterpret_cast<PUCHAR>(static_cast<ULONG_PTR>(address))
#define KS_PORT_USHORT(address) reinterpret_cast<PUSHORT>(static_cast<ULONG_PTR>(address))
#define KS_PORT_ULONG(address) reinterpret_cast<PULONG>(static_cast<ULONG_PTR>(address))
