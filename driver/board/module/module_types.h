// The counter module of board type 38: its description record, its register-level state,
// its channels and the per-process event logs filled at interrupt time. The area lives at
// the head of the device extension, zero-filled with it.
#pragma once

#include "platform/kernel/kernel.h"

#define MODULE_MAX_CHANNELS 8
#define MODULE_MAX_VALUES 2
#define MODULE_LOG_RECORDS 1024
#define MODULE_USER_SLOTS 16

// One record of the driver's built-in description table.
struct MODULE_BOARD_DESC {
  WCHAR Name[100];
  WCHAR DisplayName[50];
  ULONG Flags;
  USHORT FieldKind0;
  USHORT PciVendorId;
  USHORT PciDeviceId;
  USHORT PciConfigMatch;
  ULONG ReservedWord;
  ULONG SecondPortOffset;
  USHORT FieldKind2;
  USHORT ChannelCount;
  USHORT ValuesPerChannel;
  SHORT SettleMin;
  SHORT SettleMax;
  USHORT Bit6Choices;
  ULONG Option24Present;
};

struct MODULE_CHANNEL {
  USHORT Channel;
  USHORT Mode;
  USHORT ControlBit8;
  USHORT ControlBit6;
  USHORT ControlBit5;
  USHORT CodeSelA;
  USHORT CodeSelB;
  USHORT CodeSelC;
  USHORT SettleLevel;
  USHORT AltLevel;
  ULONG CompareValue0;
  ULONG CompareValue1;
  ULONG Preset;
  USHORT SecondKindWord;
  USHORT Running;
  USHORT Option24;
  USHORT OutSelA;
  USHORT OutSelB;
  ULONG SourceKind;
  USHORT SelectA;
  USHORT SelectB;
  USHORT ControlBit7;
};

struct MODULE_CONTROL {
  USHORT ControlOpen;
  const MODULE_BOARD_DESC* Desc;
  ULONG Port;
  PKINTERRUPT* InterruptRef;
  UCHAR* ConnectedRef;
  UCHAR SecondKindByte;
  ULONG IntMaskShadow;
  ULONG PeriodX10;
  MODULE_CHANNEL Channels[MODULE_MAX_CHANNELS];
};

struct MODULE_USER_SLOT {
  ULONG ProcessId;
  ULONG CompareValues[MODULE_LOG_RECORDS][MODULE_MAX_VALUES][MODULE_MAX_CHANNELS];
  USHORT CompareEvents[MODULE_LOG_RECORDS][MODULE_MAX_VALUES][MODULE_MAX_CHANNELS];
  USHORT Event25Log[MODULE_LOG_RECORDS][MODULE_MAX_CHANNELS];
  USHORT Event24Log[MODULE_LOG_RECORDS][MODULE_MAX_CHANNELS];
  USHORT Event28Log[MODULE_LOG_RECORDS][MODULE_MAX_CHANNELS];
  USHORT Event26Log[MODULE_LOG_RECORDS][MODULE_MAX_CHANNELS];
  USHORT PeriodicCount;
  USHORT CompareCount;
  USHORT Event25Count;
  USHORT Event24Count;
  USHORT Event28Count;
  USHORT Event26Count;
  ULONG IgnoreMask;
  ULONG PeriodicOff;
  ULONG EventGroupOff;
  ULONG Event26Off;
  PIRP PendingWait;
};

// The module-board area. The frame fills the identity part (model text, port copies, PCI
// byte); the module engine owns the rest.
struct MODULE_BOARD {
  WCHAR ModelText[101];
  WCHAR DisplayName[50];
  ULONG PortBase1;
  ULONG PortLength1;
  ULONG PortBase2;
  ULONG PortLength2;
  UCHAR PciConfigByte;
  USHORT ModuleUserCount;
  KSPIN_LOCK ModuleLock;
  MODULE_CONTROL Control;
  ULONG ModuleErrorState;
  MODULE_USER_SLOT UserSlots[MODULE_USER_SLOTS];
};
