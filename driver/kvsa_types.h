// Structure types shared by the driver frame (request handling) and the board layer.
//
// The four family parameter blocks and the device-family blocks are exchanged with the
// analog I/O library byte for byte: their layouts are a wire format. Each block has a
// 64-bit layout and the layout sent by 32-bit callers (every pointer-width field 4 bytes
// wide, the fields behind it moved up); both are packed to 4-byte boundaries and every
// field offset is pinned by a static_assert below.
#pragma once

#include <cstddef>

#include "driver/board/module/module_types.h"
#include "driver/interface/vsa_codes.h"
#include "platform/kernel/kernel.h"

// Only pointers to these board objects appear below, so forward declarations are enough.
struct LEGACY_BOARD;
struct ECU_BOARD;

// ---------------------------------------------------------------------------------------
// Result codes shared by every family
// ---------------------------------------------------------------------------------------
#define VSA_OK 0
// Common errors sit in the 20000 range. The timer requests report bad timers in the 26000 range,
// and ECU routing errors use 27000 onward.
#define VSA_ERR_NO_BOARD_OBJECT 20000
#define VSA_ERR_NOT_SUPPORTED 20001
#define VSA_ERR_RUNNING 20002
#define VSA_ERR_NOT_OWNER 20003
#define VSA_ERR_NO_PROCESS_SLOT 20100
#define VSA_ERR_BM_INT_COUNT_OPEN 20101
#define VSA_ERR_RESET_FAILED 20160
#define VSA_ERR_RESET_BM_MASK 20161
#define VSA_ERR_RESET_BM_COUNT 20162
#define VSA_ERR_FILTER_TARGET 20340
#define VSA_ERR_FILTER_VALUE 20341
#define VSA_ERR_FILTER_GET_TARGET 20350
#define VSA_ERR_ECU_DESTINATION 27000
#define VSA_ERR_ECU_SOURCE 27001
#define VSA_ERR_ECU_ROUTE 27002
#define VSA_ERR_ECU_GET_DESTINATION 27010

// Device error states (DEVICE_EXTENSION::DeviceErrorState).
#define VSA_DEVSTATE_OK 0
#define VSA_DEVSTATE_NO_RESOURCES 1
#define VSA_DEVSTATE_NO_INTERRUPT 2
#define VSA_DEVSTATE_REGISTRY 3
#define VSA_DEVSTATE_PCI_CONFIG 4
// Codes 5 and 6 have no name in this header.
#define VSA_DEVSTATE_POWERED_UP 7

// Board generations.
#define VSA_GENERATION_LEGACY 0
// Timer requests serve a board only when BoardGeneration equals this value.
#define VSA_GENERATION_ECU 1
// Same value as VSA_BOARD_TYPE_UNKNOWN, which DrvLookupBoardType returns when no row matches.
#define VSA_GENERATION_UNKNOWN 0xFFFF
#define VSA_BOARD_TYPE_UNKNOWN 0xFFFF
#define VSA_BOARD_TYPE_DEMO 10000
#define VSA_BOARD_TYPE_MODULE 38

// Event flags of PENDING_EVENTS::EventFlagWord.
#define VSA_EVENT_AI 0x1u
// Each source has its own byte: analog input at bit 0, analog output at bit 8, counters from bit
// 16 and timers from bit 24. Channel n sets the base bit shifted left by n, so timer 1 gives
// 0x1000000 << 1 = 0x2000000.
#define VSA_EVENT_AO 0x100u
#define VSA_EVENT_CNT0 0x10000u
#define VSA_EVENT_CNT1 0x20000u
#define VSA_EVENT_TM0 0x1000000u
#define VSA_EVENT_TM1 0x2000000u

// Size of ProcessSlots. HandleProcess and HandleCount have four times as many entries.
#define VSA_MAX_PROCESSES 16
#define VSA_CNT_CHANNELS 2
// Sizes the per-timer pended requests. This is also the bound of 2 that TimerValid enforces.
#define VSA_TM_CHANNELS 2

// ---------------------------------------------------------------------------------------
// Pool tags
// ---------------------------------------------------------------------------------------
// Request blocks and registry buffers: the tag's characters in memory order.
#define VSA_TAG_AI_BLOCK 0x00694141u   // "AAi"
// Three-character tags keep a zero top byte, which is the fourth character in memory.
#define VSA_TAG_AO_BLOCK 0x006F4141u   // "AAo"
#define VSA_TAG_CNT_BLOCK 0x746E4341u  // "ACnt"
#define VSA_TAG_TM_BLOCK 0x006D5441u   // "ATm"
#define VSA_TAG_REGISTRY 0x206D6457u   // "Wdm "
// Board objects, rings and buffers: the name read as a four-character constant.
#define VSA_TAG_ECU_BOARD 0x494E4930u     // INI0
#define VSA_TAG_LEGACY_BOARD 0x494E4931u  // INI1
#define VSA_TAG_AI_RING0 0x41495630u      // AIV0
#define VSA_TAG_AI_RING1 0x41495631u      // AIV1
#define VSA_TAG_AO_RING0 0x414F5630u      // AOV0
#define VSA_TAG_AO_RING1 0x414F5631u      // AOV1
#define VSA_TAG_AO_WORK 0x414F3030u       // AO00
#define VSA_TAG_POWER_AI 0x50575230u      // PWR0
#define VSA_TAG_POWER_AO 0x50575231u      // PWR1
#define VSA_TAG_POWER_CNT 0x50575232u     // PWR2
#define VSA_TAG_POWER_TM 0x50575233u      // PWR3
#define VSA_TAG_BUS_MASTER 0x424D3030u    // BM00

#pragma pack(push, 4)

// ---------------------------------------------------------------------------------------
// Analog-input block: 2248 bytes (64-bit), 2232 bytes (32-bit caller)
// ---------------------------------------------------------------------------------------
#define VSA_AI_BLOCK_SIZE 2248
// The 16-byte gap comes from four pointer fields (TransferBuffer, Reserved1, Reserved2,
// DataBuffer), each 4 bytes narrower in the 32-bit layout.
#define VSA_AI_BLOCK32_SIZE 2232

// Expanded once with PVOID and once with ULONG, so both layouts share one field list. Under pack
// 4, a USHORT followed by a ULONG leaves 2 bytes of padding: TransferRing ends at 0x12, but
// AttachedData starts at 0x14. An 8-byte pointer may also sit on a 4-byte boundary.
#define VSA_AI_PARAM_FIELDS_HEAD(PTR) \
  USHORT TransferMode;                \
  USHORT BmInDeviceMode;              \
  ULONG TransferSize;                 \
  PTR TransferBuffer;                 \
  USHORT TransferRing;                \
  ULONG AttachedData;                 \
  USHORT SamplingDataSize;            \
  ULONG RangeLevel1;                  \
  ULONG RangeLevel2;                  \
  ULONG RangeCount;                   \
  ULONG EventTransferTimes;           \
  ULONG TransferCount;                \
  ULONG TransferLap;                  \
  USHORT TrimSelector;                \
  USHORT TrimValue;                   \
  ULONG EventData[256];               \
  ULONG EventDataCount;               \
  USHORT EventInfoKind;               \
  USHORT EventStopFlag;               \
  ULONG Result;                       \
  ULONG TransferTag;                  \
  ULONG StopTimes;                    \
  ULONG SamplingClock;                \
  ULONG SamplingClockNs;              \
  ULONG ScanClock;                    \
  ULONG ScanClockNs;                  \
  ULONG RepeatTimes;                  \
  ULONG Level;                        \
  ULONG EventMask;                    \
  ULONG Status;                       \
  USHORT StatusOp;                    \
  ULONG SamplingTimes;                \
  ULONG StopDelayTimes;               \
  ULONG SamplingCount;                \
  ULONG StopTriggerCount;             \
  ULONG RepeatCount;                  \
  ULONG EventSamplingTimes;           \
  ULONG EventFlags;                   \
  PTR Reserved1;                      \
  PTR Reserved2;                      \
  ULONG MemorySize;                   \
  PTR DataBuffer;                     \
  USHORT Resolution;                  \
  USHORT InputMethod;                 \
  USHORT Channels;                    \
  USHORT SequencePosition;            \
  USHORT Channel;                     \
  USHORT Range;                       \
  USHORT StartTrigger;                \
  USHORT StopTrigger;                 \
  USHORT ClockType;                   \
  USHORT ExtClockSetting;             \
  USHORT MemoryType;                  \
  USHORT LevelDirection;              \
  USHORT Direction;                   \
  USHORT Ranges[256];                 \
  UCHAR Reserved3[512];               \
  USHORT ChannelEnable;               \
  USHORT TransferOption;

struct AI_PARAM_BLOCK {
  // The layout of 64-bit callers; pointer fields are 8 bytes.
  VSA_AI_PARAM_FIELDS_HEAD(PVOID)
};
struct AI_PARAM_BLOCK32 {
  // The layout sent by 32-bit callers, where each pointer field is a 4-byte ULONG.
  VSA_AI_PARAM_FIELDS_HEAD(ULONG)
};
#undef VSA_AI_PARAM_FIELDS_HEAD
using PAI_PARAM_BLOCK = AI_PARAM_BLOCK*;

// ---------------------------------------------------------------------------------------
// Analog-output block: 2204 bytes (64-bit), 2188 bytes (32-bit caller)
// ---------------------------------------------------------------------------------------
#define VSA_AO_BLOCK_SIZE 2204
// Again, four pointer fields (TransferBuffer, Reserved3, Reserved4, DataBuffer) make the 16-byte
// difference.
#define VSA_AO_BLOCK32_SIZE 2188

// Same scheme as the analog-input block, expanded with PVOID and with ULONG.
#define VSA_AO_PARAM_FIELDS(PTR) \
  USHORT TransferMode;           \
  USHORT Reserved0;              \
  ULONG TransferSize;            \
  PTR TransferBuffer;            \
  ULONG AttachedData;            \
  USHORT SamplingDataSize;       \
  ULONG EventTransferTimes;      \
  ULONG TransferCount;           \
  ULONG TransferLap;             \
  USHORT TrimSelector;           \
  USHORT TrimValue;              \
  ULONG EventData[256];          \
  ULONG EventDataCount;          \
  USHORT EventInfoKind;          \
  USHORT EventStopFlag;          \
  ULONG Result;                  \
  ULONG TransferTag;             \
  ULONG Reserved1;               \
  ULONG SamplingClock;           \
  ULONG SamplingClockNs;         \
  ULONG RepeatTimes;             \
  ULONG EventMask;               \
  ULONG Status;                  \
  ULONG SamplingTimes;           \
  ULONG SamplingCount;           \
  ULONG RepeatCount;             \
  ULONG Reserved2;               \
  PTR Reserved3;                 \
  PTR Reserved4;                 \
  ULONG EventSamplingTimes;      \
  ULONG EventFlags;              \
  ULONG MemorySize;              \
  PTR DataBuffer;                \
  USHORT Resolution;             \
  USHORT Reserved5;              \
  USHORT Channels;               \
  USHORT Channel;                \
  USHORT Range;                  \
  USHORT StartTrigger;           \
  USHORT StopTrigger;            \
  USHORT ClockType;              \
  USHORT ClockEdge;              \
  USHORT MemoryType;             \
  USHORT Direction;              \
  USHORT Ranges[256];            \
  UCHAR Reserved6[512];          \
  USHORT OutputOption;

struct AO_PARAM_BLOCK {
  VSA_AO_PARAM_FIELDS(PVOID)
};
struct AO_PARAM_BLOCK32 {
  VSA_AO_PARAM_FIELDS(ULONG)
};
#undef VSA_AO_PARAM_FIELDS
using PAO_PARAM_BLOCK = AO_PARAM_BLOCK*;

// ---------------------------------------------------------------------------------------
// Counter block: 1120 bytes (64-bit), 1104 bytes (32-bit caller)
// ---------------------------------------------------------------------------------------
#define VSA_CNT_BLOCK_SIZE 1120
// Four pointer fields (Reserved2, Reserved3, PresetBuffer, ComparisonBuffer) make the 16-byte
// difference.
#define VSA_CNT_BLOCK32_SIZE 1104

// ComparisonBuffer lands at 0x34 in the 64-bit layout, a 4-byte boundary that pack 4 permits.
#define VSA_CNT_PARAM_FIELDS(PTR) \
  ULONG Result;                   \
  ULONG Reserved0;                \
  ULONG Status;                   \
  ULONG EventMask;                \
  ULONG Reserved1;                \
  PTR Reserved2;                  \
  PTR Reserved3;                  \
  ULONG PresetCount;              \
  PTR PresetBuffer;               \
  ULONG ComparisonCount;          \
  PTR ComparisonBuffer;           \
  ULONG PresetValue;              \
  ULONG Count;                    \
  ULONG FilterValue;              \
  ULONG ComparisonMode;           \
  ULONG EventData[256];           \
  ULONG EventDataCount;           \
  USHORT Direction;               \
  USHORT Channels;                \
  USHORT Channel;                 \
  USHORT ListOption;              \
  USHORT InputSignal;             \
  USHORT FilterIndex;             \
  USHORT EventStopFlag;

struct CNT_PARAM_BLOCK {
  VSA_CNT_PARAM_FIELDS(PVOID)
};
struct CNT_PARAM_BLOCK32 {
  VSA_CNT_PARAM_FIELDS(ULONG)
};
#undef VSA_CNT_PARAM_FIELDS
using PCNT_PARAM_BLOCK = CNT_PARAM_BLOCK*;

// ---------------------------------------------------------------------------------------
// Timer block: 1084 bytes (64-bit), 1076 bytes (32-bit caller)
// ---------------------------------------------------------------------------------------
#define VSA_TM_BLOCK_SIZE 1084
// Only Reserved2 and Reserved3 are pointer-width, so the layouts differ by 8 bytes.
#define VSA_TM_BLOCK32_SIZE 1076

// The timer requests read Direction (0 sets), Timer, Interval, WaitTime and EventMask from this
// block. They write back Result, Lap, Status, Running, EventData, EventDataCount and
// EventStopFlag.
#define VSA_TM_PARAM_FIELDS(PTR) \
  ULONG Result;                  \
  ULONG Reserved0;               \
  ULONG EventMask;               \
  ULONG Reserved1;               \
  PTR Reserved2;                 \
  PTR Reserved3;                 \
  ULONG Interval;                \
  ULONG Status;                  \
  ULONG Lap;                     \
  ULONG WaitTime;                \
  ULONG EventData[256];          \
  ULONG EventDataCount;          \
  USHORT Direction;              \
  USHORT Timer;                  \
  USHORT Running;                \
  USHORT EventStopFlag;

struct TM_PARAM_BLOCK {
  VSA_TM_PARAM_FIELDS(PVOID)
};
struct TM_PARAM_BLOCK32 {
  VSA_TM_PARAM_FIELDS(ULONG)
};
#undef VSA_TM_PARAM_FIELDS
using PTM_PARAM_BLOCK = TM_PARAM_BLOCK*;

// ---------------------------------------------------------------------------------------
// Blocks of the device family and digital I/O (one layout for every caller)
// ---------------------------------------------------------------------------------------
#define VSA_DEVICE_BLOCK_SIZE 56
// Has no pointer fields, so one layout fits both widths. The 4-byte Unused array at offset 26 puts
// PortOffset at 30, and the 12-byte VersionText at 44 ends the block at exactly 56.
struct DEVICE_PARAM_BLOCK {
  LONG Result;
  ULONG ProcessId;
  ULONG PortValue;
  ULONG FilterValue;
  ULONG IoAddress1;
  ULONG IoAddress2;
  USHORT BoardId;
  UCHAR Unused[4];
  USHORT PortOffset;
  USHORT Direction;
  USHORT AccessWidth;
  USHORT FilterTarget;
  USHORT EcuDestination;
  USHORT EcuSource;
  USHORT PortRange;
  CHAR VersionText[12];
};
using PDEVICE_PARAM_BLOCK = DEVICE_PARAM_BLOCK*;

#define VSA_OWNER_BLOCK_SIZE 8
struct OWNER_PARAM_BLOCK {
  LONG Result;
  ULONG ProcessId;
};

#define VSA_DEVICE_INFO_BLOCK_SIZE 208
// 100 WCHARs take 200 bytes, so InfoValue sits at 200, Result at 204 and the size is 208.
struct DEVICE_INFO_BLOCK {
  WCHAR DeviceText[100];
  LONG InfoValue;
  LONG Result;
};

#define VSA_BOARD_WORD_SIZE 4

#define VSA_DIGITAL_BLOCK_SIZE 24
// Six USHORTs after three 4-byte fields give 12 + 12 = 24 bytes with no padding.
struct DIGITAL_PARAM_BLOCK {
  LONG Result;
  ULONG Reserved;
  ULONG FilterValue;
  USHORT BitNumber;
  USHORT PortNumber;
  USHORT Value;
  USHORT OutputValue;
  USHORT Selector;
  USHORT Reserved2;
};
using PDIGITAL_PARAM_BLOCK = DIGITAL_PARAM_BLOCK*;

#pragma pack(pop)

// ---------------------------------------------------------------------------------------
// Per-device state
// ---------------------------------------------------------------------------------------
using PROCESS_SLOT = ULONG;  // process id of an opener; 0 marks a free slot

// The pended event wait of each source and the raised events.
struct PENDING_EVENTS {
  PIRP AiRequest;
  PIRP AoRequest;
  PIRP CntRequest[VSA_CNT_CHANNELS];
  // Indexed by timer number; a timer passing TimerValid is always 0 or 1 here.
  PIRP TmRequest[VSA_TM_CHANNELS];
  // Holds the VSA_EVENT_* bits.
  volatile LONG EventFlagWord;
};

// Bus-master state of the board types with a bus-master engine (drv_bus_master.h).
struct BM_SCATTER_ENTRY {  // one entry of the controller's list
  // Both fields are 32 bits wide, so one entry covers an address and length that each fit in a
  // ULONG.
  ULONG Address;
  ULONG Length;
};
struct BM_PACKET {  // a driver-owned common buffer (transfer mode 1)
  PVOID VirtualAddress;
  PHYSICAL_ADDRESS LogicalAddress;
};
// An 8-byte pointer plus an 8-byte PHYSICAL_ADDRESS. This struct lies outside the pack(4) region
// and keeps natural alignment.
static_assert(sizeof(BM_PACKET) == 16);

struct BM_DIRECTION {
  BM_SCATTER_ENTRY* ScatterList;  // pool tag BM00
  ULONG EntryCount;
  USHORT RingFlag;  // 1: the last entry loops back to the first
  PVOID UserVa;     // the caller's buffer
  ULONG ElementCount;
  ULONG ElementSize;  // 2 or 4 bytes
  PIRP DataRequest;   // the pended direct-I/O request that lends the caller's pages
  PVOID MapRegisterBase;
  ULONG MapRegisterCount;
  KEVENT ChannelAllocated;
  volatile LONG ChannelAbandoned;  // the start stopped waiting: the late grant gives it all back
  PVOID MappedVa;                  // system address of the caller's buffer (transfer mode 1)
  BM_PACKET* Packets;              // pool tag BM00
  ULONG PacketCount;
  ULONG PacketsUsed;
  ULONG PacketSize;
  ULONGLONG LastPosition;  // transfer mode 1 input: copied up to here
  // Volatile, as are ChannelAbandoned and KeptStatus, so each access goes to memory.
  volatile LONGLONG WrapCount;
  USHORT EnableMask;  // interrupt enable mask; 0x7F after set-up
  volatile LONG KeptStatus;
  ULONG DoneCount;
  ULONG ErrorCount;
  ULONG OwnerTag;
};

// One BM_DIRECTION serves input and one serves output, sharing the adapter, its map-register count
// and BmLock.
struct BUS_MASTER {
  ULONG RegBase;
  ULONG PortBase1;
  BM_DIRECTION In;
  BM_DIRECTION Out;
  PDMA_ADAPTER Adapter;
  ULONG MapRegistersAvailable;
  UCHAR FewMapRegisters;  // 1 when the adapter grants at most 256 map registers
  UCHAR BmMode;           // transfer mode 0 (caller's pages) or 1 (packets)
  KSPIN_LOCK BmLock;
  PDEVICE_OBJECT DeviceObject;  // the physical device, handed to the channel allocation
};

// Number of SyncArgs slots. ReqTm requests use slot 0 to pass the work object to the routine run
// under KeSynchronizeExecution.
#define VSA_SYNC_ARGS 8

struct DEVICE_EXTENSION {
  MODULE_BOARD ModuleBoard;
  PDEVICE_OBJECT PhysicalDevice;
  PDEVICE_OBJECT Self;
  PDEVICE_OBJECT LowerDevice;
  UNICODE_STRING InterfaceLink;
  USHORT BoardType;
  // Checked against VSA_GENERATION_ECU before EcuBoard is used by the timer requests.
  USHORT BoardGeneration;
  ULONG PortBase1;
  ULONG PortBase2;
  ULONG PortLength1;
  ULONG PortLength2;
  ULONG InterruptLevel;
  ULONG InterruptVector;
  KAFFINITY InterruptAffinity;
  BUS_MASTER BusMaster;
  UCHAR Started;
  UCHAR InterruptConnected;
  volatile UCHAR Opened;
  LEGACY_BOARD* LegacyBoard;
  // Used by the timer requests only when BoardGeneration is VSA_GENERATION_ECU.
  ECU_BOARD* EcuBoard;
  // Holds one of the VSA_DEVSTATE_* values.
  volatile ULONG DeviceErrorState;
  // Each slot holds an opener's process id; 0 marks a free slot.
  PROCESS_SLOT ProcessSlots[VSA_MAX_PROCESSES];
  USHORT OpenCount;
  // Passed to KeSynchronizeExecution when AiHasInterrupt is true.
  PKINTERRUPT InterruptObject;
  KDPC EventDpc;
  KSPIN_LOCK DeviceLock;
  KSPIN_LOCK PollLock;
  // Pointers handed to synchronised routines. The extension itself is the routine's context, so
  // arguments travel here.
  PVOID SyncArgs[VSA_SYNC_ARGS];
  // The pended event waits and the raised-event word.
  PENDING_EVENTS Pending;
  KDPC DemoAiDpc;
  KDPC DemoAoDpc;
  KTIMER DemoAiTimer;
  KTIMER DemoAoTimer;
  SHORT AiEventWaits;
  SHORT AoEventWaits;
  volatile USHORT PollThreadRunning;
  PIRP AiTransferRequest;
  PIRP AoTransferRequest;
  USHORT AiUserTransfer;
  USHORT AoUserTransfer;
  KEVENT PollThreadExit;
  CHAR VersionText[10];
  WCHAR InstanceText[11];
  DEVICE_CAPABILITIES Capabilities;
  ULONG DevicePowerState;
  UCHAR WaitWakeActive;
  PIRP HeldSystemPowerRequest;
  // Same length as DEVICE_INFO_BLOCK::DeviceText, 100 WCHARs.
  WCHAR DeviceDescription[100];
  WCHAR DeviceName[256];
  // Open handles per process, so that a process whose handle goes away without its close
  // request gives its slot back.
  ULONG HandleProcess[VSA_MAX_PROCESSES * 4];
  // Pairs by index with HandleProcess; both hold 16 × 4 = 64 entries.
  USHORT HandleCount[VSA_MAX_PROCESSES * 4];
};
using PDEVICE_EXTENSION = DEVICE_EXTENSION*;

// Family handler signatures.
typedef NTSTATUS (*PVSA_AI_HANDLER)(PDEVICE_EXTENSION, PAI_PARAM_BLOCK);
// One handler type per family. The device family gets the raw system buffer, and the direct type
// gets the request itself.
typedef NTSTATUS (*PVSA_AO_HANDLER)(PDEVICE_EXTENSION, PAO_PARAM_BLOCK);
typedef NTSTATUS (*PVSA_CNT_HANDLER)(PDEVICE_EXTENSION, PCNT_PARAM_BLOCK);
typedef NTSTATUS (*PVSA_TM_HANDLER)(PDEVICE_EXTENSION, PTM_PARAM_BLOCK);
typedef NTSTATUS (*PVSA_DEVICE_HANDLER)(PDEVICE_EXTENSION, PVOID systemBuffer);
typedef NTSTATUS (*PVSA_DIRECT_HANDLER)(PDEVICE_EXTENSION, PIRP);

// ---------------------------------------------------------------------------------------
// Layout checks: these are what the analog I/O library of either width relies on.
// ---------------------------------------------------------------------------------------
#define VSA_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)

// The 64-bit offsets below count each PVOID as 8 bytes, so they hold only in a 64-bit build.
static_assert(sizeof(PVOID) == 8, "the driver is built for 64-bit");

static_assert(sizeof(AI_PARAM_BLOCK) == VSA_AI_BLOCK_SIZE);
static_assert(sizeof(AI_PARAM_BLOCK32) == VSA_AI_BLOCK32_SIZE);
// Pins one field at its 64-bit and 32-bit offsets in a single line.
#define VSA_AI_AT(field, o64, o32)    \
  VSA_AT(AI_PARAM_BLOCK, field, o64); \
  VSA_AT(AI_PARAM_BLOCK32, field, o32)
VSA_AI_AT(TransferMode, 0x000, 0x000);
VSA_AI_AT(BmInDeviceMode, 0x002, 0x002);
VSA_AI_AT(TransferSize, 0x004, 0x004);
VSA_AI_AT(TransferBuffer, 0x008, 0x008);
// 0x010 against 0x00C: the 4 bytes by which TransferBuffer is narrower in the 32-bit layout.
VSA_AI_AT(TransferRing, 0x010, 0x00C);
VSA_AI_AT(AttachedData, 0x014, 0x010);
VSA_AI_AT(SamplingDataSize, 0x018, 0x014);
VSA_AI_AT(RangeLevel1, 0x01C, 0x018);
VSA_AI_AT(RangeLevel2, 0x020, 0x01C);
VSA_AI_AT(RangeCount, 0x024, 0x020);
VSA_AI_AT(EventTransferTimes, 0x028, 0x024);
VSA_AI_AT(TransferCount, 0x02C, 0x028);
VSA_AI_AT(TransferLap, 0x030, 0x02C);
VSA_AI_AT(TrimSelector, 0x034, 0x030);
VSA_AI_AT(TrimValue, 0x036, 0x032);
// 256 ULONGs take 0x400 bytes, so EventDataCount follows at 0x038 + 0x400 = 0x438.
VSA_AI_AT(EventData, 0x038, 0x034);
VSA_AI_AT(EventDataCount, 0x438, 0x434);
VSA_AI_AT(EventInfoKind, 0x43C, 0x438);
VSA_AI_AT(EventStopFlag, 0x43E, 0x43A);
VSA_AI_AT(Result, 0x440, 0x43C);
VSA_AI_AT(TransferTag, 0x444, 0x440);
VSA_AI_AT(StopTimes, 0x448, 0x444);
VSA_AI_AT(SamplingClock, 0x44C, 0x448);
VSA_AI_AT(SamplingClockNs, 0x450, 0x44C);
VSA_AI_AT(ScanClock, 0x454, 0x450);
VSA_AI_AT(ScanClockNs, 0x458, 0x454);
VSA_AI_AT(RepeatTimes, 0x45C, 0x458);
VSA_AI_AT(Level, 0x460, 0x45C);
VSA_AI_AT(EventMask, 0x464, 0x460);
VSA_AI_AT(Status, 0x468, 0x464);
VSA_AI_AT(StatusOp, 0x46C, 0x468);
VSA_AI_AT(SamplingTimes, 0x470, 0x46C);
VSA_AI_AT(StopDelayTimes, 0x474, 0x470);
VSA_AI_AT(SamplingCount, 0x478, 0x474);
VSA_AI_AT(StopTriggerCount, 0x47C, 0x478);
VSA_AI_AT(RepeatCount, 0x480, 0x47C);
VSA_AI_AT(EventSamplingTimes, 0x484, 0x480);
VSA_AI_AT(EventFlags, 0x488, 0x484);
// An 8-byte pointer at 0x48C, which lies on a 4-byte boundary only.
VSA_AI_AT(Reserved1, 0x48C, 0x488);
// The gap between the layouts grows from 4 to 8 bytes here, because Reserved1 is the second
// pointer field.
VSA_AI_AT(Reserved2, 0x494, 0x48C);
VSA_AI_AT(MemorySize, 0x49C, 0x490);
VSA_AI_AT(DataBuffer, 0x4A0, 0x494);
// After DataBuffer the gap is 16 bytes (0x4A8 against 0x498) and stays so to the end.
// TransferOption ends at 0x8C6 = 2246, padded to 2248; the 32-bit layout ends at 0x8B6 = 2230,
// padded to 2232.
VSA_AI_AT(Resolution, 0x4A8, 0x498);
VSA_AI_AT(InputMethod, 0x4AA, 0x49A);
VSA_AI_AT(Channels, 0x4AC, 0x49C);
VSA_AI_AT(SequencePosition, 0x4AE, 0x49E);
VSA_AI_AT(Channel, 0x4B0, 0x4A0);
VSA_AI_AT(Range, 0x4B2, 0x4A2);
VSA_AI_AT(StartTrigger, 0x4B4, 0x4A4);
VSA_AI_AT(StopTrigger, 0x4B6, 0x4A6);
VSA_AI_AT(ClockType, 0x4B8, 0x4A8);
VSA_AI_AT(ExtClockSetting, 0x4BA, 0x4AA);
VSA_AI_AT(MemoryType, 0x4BC, 0x4AC);
VSA_AI_AT(LevelDirection, 0x4BE, 0x4AE);
VSA_AI_AT(Direction, 0x4C0, 0x4B0);
// 256 USHORTs take 0x200 bytes, and Reserved3 then takes 0x200 more, so ChannelEnable lands at
// 0x8C2.
VSA_AI_AT(Ranges, 0x4C2, 0x4B2);
VSA_AI_AT(Reserved3, 0x6C2, 0x6B2);
VSA_AI_AT(ChannelEnable, 0x8C2, 0x8B2);
VSA_AI_AT(TransferOption, 0x8C4, 0x8B4);
#undef VSA_AI_AT

static_assert(sizeof(AO_PARAM_BLOCK) == VSA_AO_BLOCK_SIZE);
static_assert(sizeof(AO_PARAM_BLOCK32) == VSA_AO_BLOCK32_SIZE);
#define VSA_AO_AT(field, o64, o32)    \
  VSA_AT(AO_PARAM_BLOCK, field, o64); \
  VSA_AT(AO_PARAM_BLOCK32, field, o32)
VSA_AO_AT(TransferMode, 0x000, 0x000);
VSA_AO_AT(Reserved0, 0x002, 0x002);
VSA_AO_AT(TransferSize, 0x004, 0x004);
VSA_AO_AT(TransferBuffer, 0x008, 0x008);
VSA_AO_AT(AttachedData, 0x010, 0x00C);
VSA_AO_AT(SamplingDataSize, 0x014, 0x010);
VSA_AO_AT(EventTransferTimes, 0x018, 0x014);
VSA_AO_AT(TransferCount, 0x01C, 0x018);
VSA_AO_AT(TransferLap, 0x020, 0x01C);
VSA_AO_AT(TrimSelector, 0x024, 0x020);
VSA_AO_AT(TrimValue, 0x026, 0x022);
VSA_AO_AT(EventData, 0x028, 0x024);
VSA_AO_AT(EventDataCount, 0x428, 0x424);
VSA_AO_AT(EventInfoKind, 0x42C, 0x428);
VSA_AO_AT(EventStopFlag, 0x42E, 0x42A);
VSA_AO_AT(Result, 0x430, 0x42C);
VSA_AO_AT(TransferTag, 0x434, 0x430);
VSA_AO_AT(Reserved1, 0x438, 0x434);
VSA_AO_AT(SamplingClock, 0x43C, 0x438);
VSA_AO_AT(SamplingClockNs, 0x440, 0x43C);
VSA_AO_AT(RepeatTimes, 0x444, 0x440);
VSA_AO_AT(EventMask, 0x448, 0x444);
VSA_AO_AT(Status, 0x44C, 0x448);
VSA_AO_AT(SamplingTimes, 0x450, 0x44C);
VSA_AO_AT(SamplingCount, 0x454, 0x450);
VSA_AO_AT(RepeatCount, 0x458, 0x454);
VSA_AO_AT(Reserved2, 0x45C, 0x458);
VSA_AO_AT(Reserved3, 0x460, 0x45C);
VSA_AO_AT(Reserved4, 0x468, 0x460);
VSA_AO_AT(EventSamplingTimes, 0x470, 0x464);
VSA_AO_AT(EventFlags, 0x474, 0x468);
VSA_AO_AT(MemorySize, 0x478, 0x46C);
// DataBuffer sits at 0x47C, a 4-byte boundary. The gap of 16 starts after it, from Resolution at
// 0x484 against 0x474.
VSA_AO_AT(DataBuffer, 0x47C, 0x470);
VSA_AO_AT(Resolution, 0x484, 0x474);
VSA_AO_AT(Reserved5, 0x486, 0x476);
VSA_AO_AT(Channels, 0x488, 0x478);
VSA_AO_AT(Channel, 0x48A, 0x47A);
VSA_AO_AT(Range, 0x48C, 0x47C);
VSA_AO_AT(StartTrigger, 0x48E, 0x47E);
VSA_AO_AT(StopTrigger, 0x490, 0x480);
VSA_AO_AT(ClockType, 0x492, 0x482);
VSA_AO_AT(ClockEdge, 0x494, 0x484);
VSA_AO_AT(MemoryType, 0x496, 0x486);
VSA_AO_AT(Direction, 0x498, 0x488);
VSA_AO_AT(Ranges, 0x49A, 0x48A);
VSA_AO_AT(Reserved6, 0x69A, 0x68A);
// OutputOption ends at 0x89C = 2204 and 0x88C = 2188, matching both sizes with no padding.
VSA_AO_AT(OutputOption, 0x89A, 0x88A);
#undef VSA_AO_AT

static_assert(sizeof(CNT_PARAM_BLOCK) == VSA_CNT_BLOCK_SIZE);
static_assert(sizeof(CNT_PARAM_BLOCK32) == VSA_CNT_BLOCK32_SIZE);
#define VSA_CNT_AT(field, o64, o32)    \
  VSA_AT(CNT_PARAM_BLOCK, field, o64); \
  VSA_AT(CNT_PARAM_BLOCK32, field, o32)
VSA_CNT_AT(Result, 0x000, 0x000);
VSA_CNT_AT(Reserved0, 0x004, 0x004);
VSA_CNT_AT(Status, 0x008, 0x008);
VSA_CNT_AT(EventMask, 0x00C, 0x00C);
VSA_CNT_AT(Reserved1, 0x010, 0x010);
VSA_CNT_AT(Reserved2, 0x014, 0x014);
VSA_CNT_AT(Reserved3, 0x01C, 0x018);
VSA_CNT_AT(PresetCount, 0x024, 0x01C);
VSA_CNT_AT(PresetBuffer, 0x028, 0x020);
VSA_CNT_AT(ComparisonCount, 0x030, 0x024);
// The gap reaches 16 bytes only after ComparisonBuffer, the fourth pointer-width field.
VSA_CNT_AT(ComparisonBuffer, 0x034, 0x028);
VSA_CNT_AT(PresetValue, 0x03C, 0x02C);
VSA_CNT_AT(Count, 0x040, 0x030);
VSA_CNT_AT(FilterValue, 0x044, 0x034);
VSA_CNT_AT(ComparisonMode, 0x048, 0x038);
VSA_CNT_AT(EventData, 0x04C, 0x03C);
VSA_CNT_AT(EventDataCount, 0x44C, 0x43C);
VSA_CNT_AT(Direction, 0x450, 0x440);
VSA_CNT_AT(Channels, 0x452, 0x442);
VSA_CNT_AT(Channel, 0x454, 0x444);
VSA_CNT_AT(ListOption, 0x456, 0x446);
VSA_CNT_AT(InputSignal, 0x458, 0x448);
VSA_CNT_AT(FilterIndex, 0x45A, 0x44A);
// EventStopFlag ends at 0x45E = 1118 and 0x44E = 1102; pack 4 pads these to 1120 and 1104.
VSA_CNT_AT(EventStopFlag, 0x45C, 0x44C);
#undef VSA_CNT_AT

static_assert(sizeof(TM_PARAM_BLOCK) == VSA_TM_BLOCK_SIZE);
static_assert(sizeof(TM_PARAM_BLOCK32) == VSA_TM_BLOCK32_SIZE);
#define VSA_TM_AT(field, o64, o32)    \
  VSA_AT(TM_PARAM_BLOCK, field, o64); \
  VSA_AT(TM_PARAM_BLOCK32, field, o32)
VSA_TM_AT(Result, 0x000, 0x000);
VSA_TM_AT(Reserved0, 0x004, 0x004);
VSA_TM_AT(EventMask, 0x008, 0x008);
VSA_TM_AT(Reserved1, 0x00C, 0x00C);
VSA_TM_AT(Reserved2, 0x010, 0x010);
VSA_TM_AT(Reserved3, 0x018, 0x014);
// 0x020 against 0x018: both Reserved2 and Reserved3 lie before Interval, giving an 8-byte gap.
VSA_TM_AT(Interval, 0x020, 0x018);
VSA_TM_AT(Status, 0x024, 0x01C);
VSA_TM_AT(Lap, 0x028, 0x020);
VSA_TM_AT(WaitTime, 0x02C, 0x024);
// EventData spans 0x400 bytes, so EventDataCount is 0x400 further on in both layouts.
VSA_TM_AT(EventData, 0x030, 0x028);
VSA_TM_AT(EventDataCount, 0x430, 0x428);
VSA_TM_AT(Direction, 0x434, 0x42C);
VSA_TM_AT(Timer, 0x436, 0x42E);
VSA_TM_AT(Running, 0x438, 0x430);
// EventStopFlag ends at 0x43C = 1084 and 0x434 = 1076, the two sizes with no padding.
VSA_TM_AT(EventStopFlag, 0x43A, 0x432);
#undef VSA_TM_AT

static_assert(sizeof(DEVICE_PARAM_BLOCK) == VSA_DEVICE_BLOCK_SIZE);
VSA_AT(DEVICE_PARAM_BLOCK, Result, 0);
VSA_AT(DEVICE_PARAM_BLOCK, ProcessId, 4);
VSA_AT(DEVICE_PARAM_BLOCK, PortValue, 8);
VSA_AT(DEVICE_PARAM_BLOCK, FilterValue, 12);
VSA_AT(DEVICE_PARAM_BLOCK, IoAddress1, 16);
VSA_AT(DEVICE_PARAM_BLOCK, IoAddress2, 20);
VSA_AT(DEVICE_PARAM_BLOCK, BoardId, 24);
// Four bytes at 26 move PortOffset to 30, a 2-byte boundary that USHORT accepts under pack 4.
VSA_AT(DEVICE_PARAM_BLOCK, Unused, 26);
VSA_AT(DEVICE_PARAM_BLOCK, PortOffset, 30);
VSA_AT(DEVICE_PARAM_BLOCK, Direction, 32);
VSA_AT(DEVICE_PARAM_BLOCK, AccessWidth, 34);
VSA_AT(DEVICE_PARAM_BLOCK, FilterTarget, 36);
VSA_AT(DEVICE_PARAM_BLOCK, EcuDestination, 38);
VSA_AT(DEVICE_PARAM_BLOCK, EcuSource, 40);
VSA_AT(DEVICE_PARAM_BLOCK, PortRange, 42);
VSA_AT(DEVICE_PARAM_BLOCK, VersionText, 44);

static_assert(sizeof(OWNER_PARAM_BLOCK) == VSA_OWNER_BLOCK_SIZE);
VSA_AT(OWNER_PARAM_BLOCK, Result, 0);
VSA_AT(OWNER_PARAM_BLOCK, ProcessId, 4);

static_assert(sizeof(DEVICE_INFO_BLOCK) == VSA_DEVICE_INFO_BLOCK_SIZE);
VSA_AT(DEVICE_INFO_BLOCK, DeviceText, 0);
// DeviceText takes 100 × 2 = 200 bytes.
VSA_AT(DEVICE_INFO_BLOCK, InfoValue, 200);
VSA_AT(DEVICE_INFO_BLOCK, Result, 204);

static_assert(sizeof(DIGITAL_PARAM_BLOCK) == VSA_DIGITAL_BLOCK_SIZE);
// This block has no pointer fields, so one layout serves 64-bit and 32-bit callers alike.
VSA_AT(DIGITAL_PARAM_BLOCK, Result, 0x00);
VSA_AT(DIGITAL_PARAM_BLOCK, Reserved, 0x04);
VSA_AT(DIGITAL_PARAM_BLOCK, FilterValue, 0x08);
VSA_AT(DIGITAL_PARAM_BLOCK, BitNumber, 0x0C);
VSA_AT(DIGITAL_PARAM_BLOCK, PortNumber, 0x0E);
VSA_AT(DIGITAL_PARAM_BLOCK, Value, 0x10);
VSA_AT(DIGITAL_PARAM_BLOCK, OutputValue, 0x12);
VSA_AT(DIGITAL_PARAM_BLOCK, Selector, 0x14);
VSA_AT(DIGITAL_PARAM_BLOCK, Reserved2, 0x16);
#undef VSA_AT
