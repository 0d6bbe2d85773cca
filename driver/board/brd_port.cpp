// Port access of the board layer through the kernel's port calls.
#include "driver/board/brd_port.h"

#include "platform/kernel/port_io.h"

// Each wrapper turns the port number into the kernel's typed port pointer of the matching width
// and does exactly one read or write. The number is passed through unchecked.
UCHAR BrdPortIn8(ULONG port) { return READ_PORT_UCHAR(KS_PORT_UCHAR(port)); }
USHORT BrdPortIn16(ULONG port) { return READ_PORT_USHORT(KS_PORT_USHORT(port)); }
ULONG BrdPortIn32(ULONG port) { return READ_PORT_ULONG(KS_PORT_ULONG(port)); }
void BrdPortOut8(ULONG port, UCHAR value) { WRITE_PORT_UCHAR(KS_PORT_UCHAR(port), value); }
void BrdPortOut16(ULONG port, USHORT value) { WRITE_PORT_USHORT(KS_PORT_USHORT(port), value); }
void BrdPortOut32(ULONG port, ULONG value) { WRITE_PORT_ULONG(KS_PORT_ULONG(port), value); }
