// Construction of the older-board object and its general accessors.
#include "driver/board/legacy_board.h"
#include "driver/board/board_types.h"

#include <cstring>

// The largest ULONG value, used as an upper clock bound that no ULONG exceeds.
#define CLOCK_NO_LIMIT 4294967295UL
// Upper scan and sampling clock bound of the FIFO default row.
#define FIFO_CLOCK_MAX 1073714824UL
// Upper sampling clock bound of the board-memory default row.
#define BOARD_CLOCK_MAX 6710886UL

// Holds one type's analog input defaults. GetAiDefaults fills it and ApplyAiDefaults copies it
// onto the board, where ScanMin also becomes the starting scan clock and ClockDefault the starting
// sampling clock.
typedef struct _AI_DEFAULTS {
  USHORT Resolution;
  USHORT Channels;
  USHORT HardwareMemory;
  ULONG MemorySize;
  ULONG ScanMin, ScanMax;
  ULONG ClockDefault, ClockMin, ClockMax;
  USHORT MethodSettable;
  USHORT DefaultRange;
  const USHORT* Ranges;  // usable codes, ended by 0xFFFF; null: every code 0-255
} AI_DEFAULTS;

// Range-code lists for AI_DEFAULTS.Ranges. MarkRanges marks each code before the 0xFFFF end, so
// every listed code must stay below LEGACY_CHANNEL_SLOTS.
static const USHORT RangesA8[] = {0, 1, 2, 3, 50, 51, 53, 54, 0xFFFF};
static const USHORT RangesType1[] = {1, 2, 50, 51, 0xFFFF};
static const USHORT Ranges16A[] = {0, 1, 50, 51, 0xFFFF};
static const USHORT RangesType3[] = {0, 1, 2, 3, 50, 51, 53, 54, 101, 0xFFFF};
static const USHORT RangesType2003[] = {0, 1, 2, 50, 51, 0xFFFF};
static const USHORT RangesA5[] = {0, 1, 2, 50, 51, 0xFFFF};
static const USHORT RangesType6[] = {3, 9, 53, 57, 0xFFFF};
static const USHORT RangesType7[] = {0, 1, 50, 51, 101, 0xFFFF};
static const USHORT RangesZero[] = {0, 0xFFFF};
static const USHORT RangesFifty[] = {50, 0xFFFF};

// Each case copies one of two base rows and overrides a few fields. Type 1, for instance, takes
// boardMem, lowers ScanMin and ClockMin from 10 to 1 and uses default range 1 with RangesType1.
// Returns FALSE and leaves d untouched for types without input.
static BOOLEAN GetAiDefaults(USHORT type, AI_DEFAULTS* d) {
  // The initialisers are positional and follow the field order of AI_DEFAULTS: 12 bits, 16
  // channels, board memory of 262144 samples, scan 10 to 1638, sampling default 1000 within 10 to
  // BOARD_CLOCK_MAX, method settable, range 0. A field added to the struct must be added here in
  // the same place.
  AI_DEFAULTS boardMem = {12, 16, 1, 262144, 10, 1638, 1000, 10, BOARD_CLOCK_MAX, 1, 0, RangesA8};
  // The FIFO row differs in having no board memory, a LEGACY_RING_SAMPLES ring and FIFO_CLOCK_MAX
  // as both upper bounds.
  AI_DEFAULTS fifo = {12, 16, 0, LEGACY_RING_SAMPLES, 10, FIFO_CLOCK_MAX, 1000, 10, FIFO_CLOCK_MAX, 1, 0, RangesA8};
  switch (type) {
    case 0:
    case 2000: *d = boardMem; return TRUE;
    case 1:
    case 2001:
      *d = boardMem;
      d->ScanMin = d->ClockMin = 1;
      d->DefaultRange = 1;
      d->Ranges = RangesType1;
      return TRUE;
    case 2:
    case 2002:
      *d = boardMem;
      d->Resolution = 16;
      d->Ranges = Ranges16A;
      return TRUE;
    case 3:
      *d = boardMem;
      d->ScanMin = d->ClockMin = 20;
      d->Ranges = RangesType3;
      return TRUE;
    case 2003:
      *d = boardMem;
      d->Resolution = 16;
      d->ScanMin = d->ClockMin = 1;
      d->Ranges = RangesType2003;
      return TRUE;
    case 8:
    case 18:
    case 25:
    case 31:
      *d = boardMem;
      d->MemorySize = 16777216;
      d->ScanMin = d->ClockMin = 1;
      d->Ranges = RangesA5;
      return TRUE;
    case 9:
    case 19:
    case 33:
      *d = boardMem;
      d->Resolution = 16;
      d->MemorySize = 16777216;
      d->ScanMin = d->ClockMin = 1;
      d->Ranges = Ranges16A;
      return TRUE;
    case 16:
    case 24:
    case 32:
      *d = boardMem;
      d->MemorySize = 16777216;
      return TRUE;
    case 17:
    case 34:
      *d = boardMem;
      d->Resolution = 16;
      d->MemorySize = 16777216;
      d->Ranges = Ranges16A;
      return TRUE;
    case 4:
      *d = fifo;
      d->Channels = 64;
      return TRUE;
    case 5: *d = fifo; return TRUE;
    case 6:
      *d = fifo;
      d->Resolution = 16;
      d->Channels = 5;
      // Type 6 raises the scan minimum, the starting sampling clock and the sampling minimum to
      // 10000 while keeping the FIFO maxima, and its input method is fixed.
      d->ScanMin = 10000;
      d->ClockDefault = 10000;
      d->ClockMin = 10000;
      d->MethodSettable = 0;
      d->DefaultRange = 3;
      d->Ranges = RangesType6;
      return TRUE;
    case 7:
      *d = fifo;
      d->Resolution = 16;
      d->Channels = 4;
      d->ScanMin = d->ClockMin = 20;
      d->MethodSettable = 0;
      d->Ranges = RangesType7;
      return TRUE;
    case 200:
    case 201:
      *d = fifo;
      // Types 200 and 201 get no memory size and equal minimum and maximum, so both clocks are
      // fixed at 20. The two types differ only in range, 0 against 50.
      d->MemorySize = 0;
      d->ScanMin = d->ScanMax = 20;
      d->ClockMin = d->ClockMax = 20;
      d->MethodSettable = 0;
      d->DefaultRange = (type == 201) ? 50 : 0;
      d->Ranges = (type == 201) ? RangesFifty : RangesZero;
      return TRUE;
    case 1000:
      *d = fifo;
      d->Channels = 8;
      d->MethodSettable = 0;
      d->Ranges = RangesZero;
      return TRUE;
    case DEMO_TYPE_CODE:
      *d = fifo;
      // The demo board gets 256 channels, clocks from 1 to CLOCK_NO_LIMIT and a null list, which
      // MarkRanges turns into every code 0-255.
      d->Channels = 256;
      d->ScanMin = d->ClockMin = 1;
      d->ScanMax = d->ClockMax = CLOCK_NO_LIMIT;
      d->Ranges = nullptr;
      return TRUE;
    default: return FALSE;  // 500-503 and unknown types: no analog input
  }
}

// Holds one type's analog output defaults, filled by GetAoDefaults and applied by ApplyAoDefaults.
// A Resolution of 0 there means no output range gets marked.
typedef struct _AO_DEFAULTS {
  USHORT Resolution;
  USHORT Channels;
  const USHORT* Ranges;  // ended by 0xFFFF; null: every code 0-255
  USHORT DefaultRange;
  ULONG MemorySize;
  ULONG ClockMin;  // 0: no clocked output
  USHORT DigitalBits;
} AO_DEFAULTS;

static const USHORT AoRanges3[] = {0, 1, 50, 0xFFFF};
static const USHORT AoRanges2[] = {0, 50, 0xFFFF};
static const USHORT AoRanges503[] = {0, 50, 100, 0xFFFF};
static const USHORT AoRanges1000[] = {52, 0xFFFF};
// Holds only the end marker, so MarkRanges marks no code from it.
static const USHORT AoRangesNone[] = {0xFFFF};

static void GetAoDefaults(USHORT type, AO_DEFAULTS* d) {
  // Every type starts from this row: no resolution, no channels, no ranges, no clock and 4 digital
  // bits; the cases override parts of it. Type 2003, for instance, gets 16 bits and 1 channel but
  // keeps AoRangesNone, so it has no supported output range code.
  AO_DEFAULTS none = {0, 0, AoRangesNone, 0, 0, 0, 4};
  *d = none;
  switch (type) {
    case 0:
    case 1:
    case 8:
    case 16:
    case 18:
    case 24:
    case 25:
    case 31:
    case 32:
    case 2000:
    case 2001:
      d->Resolution = 12;
      d->Channels = 1;
      d->Ranges = AoRanges3;
      break;
    case 2:
    case 9:
    case 17:
    case 19:
    case 33:
    case 34:
    case 2002:
      d->Resolution = 16;
      d->Channels = 1;
      d->Ranges = AoRanges2;
      break;
    case 2003:
      d->Resolution = 16;
      d->Channels = 1;
      break;
    case 6:
    case 7: d->DigitalBits = 0; break;
    case 200:
    case 201: d->DigitalBits = 8; break;
    case 500:
    case 501:
    case 502:
      d->Resolution = 12;
      // Type 500 gives 16 channels, 501 gives 8 and 502 gives 4.
      d->Channels = (type == 500) ? 16 : (type == 501) ? 8 : 4;
      d->Ranges = AoRanges3;
      d->MemorySize = LEGACY_RING_SAMPLES;
      d->ClockMin = 10;
      d->DigitalBits = 0;
      break;
    case 503:
      d->Resolution = 16;
      d->Channels = 4;
      d->Ranges = AoRanges503;
      d->MemorySize = LEGACY_RING_SAMPLES;
      d->ClockMin = 20;
      d->DigitalBits = 0;
      break;
    case 1000:
      d->Resolution = 12;
      d->Channels = 2;
      d->Ranges = AoRanges1000;
      d->DefaultRange = 52;
      break;
    case DEMO_TYPE_CODE:
      d->Resolution = 12;
      d->Channels = 256;
      d->Ranges = nullptr;
      d->MemorySize = LEGACY_RING_SAMPLES;
      d->ClockMin = 1;
      // 256 bits, the capacity of the 32-byte DemoDigital array.
      d->DigitalBits = 256;
      break;
    default: break;  // 3, 4, 5 and unknown types keep the defaults above
  }
}

static void MarkRanges(USHORT* supported, const USHORT* codes) {
  // A null list marks all LEGACY_CHANNEL_SLOTS codes usable. Otherwise every code is cleared first
  // and only the listed ones are set to 1, so no code from an earlier type survives.
  for (int code = 0; code < LEGACY_CHANNEL_SLOTS; ++code) supported[code] = codes ? 0 : 1;
  if (codes)
    for (; *codes != 0xFFFF; ++codes) supported[*codes] = 1;
}

// Copies the row into the input fields, with the scan clock starting at its minimum. The supported
// ranges are marked before the default range is put on every channel, and the register writes for
// the clocks come last.
static void ApplyAiDefaults(PLEGACY_BOARD board, const AI_DEFAULTS* d) {
  USHORT type = board->TypeCode;
  board->AiResolution = d->Resolution;
  board->AiMaxChannels = d->Channels;
  board->AiHardwareMemory = d->HardwareMemory;
  board->AiMemorySize = d->MemorySize;
  // Only type 6 starts with input method 1; for family A, ApplyBoardSwitches may change it later.
  board->AiInputMethod = (type == 6) ? 1 : 0;
  board->AiInputMethodSettable = d->MethodSettable;
  board->AiScanClockMin = d->ScanMin;
  board->AiScanClockMax = d->ScanMax;
  board->AiScanClockUs = d->ScanMin;
  board->AiSamplingClockUs = d->ClockDefault;
  board->AiSamplingClockMin = d->ClockMin;
  board->AiSamplingClockMax = d->ClockMax;
  // BrdIsType200 types start with both level tests off; the stop setting always copies the start
  // one.
  board->AiStartLevelEnabled = BrdIsType200(type) ? 0 : 1;
  board->AiStopLevelEnabled = board->AiStartLevelEnabled;
  MarkRanges(board->AiRangeSupported, d->Ranges);
  BrdSetAiRangeAll(board, d->DefaultRange);
  // Levels begin at mid-scale: 32768 is half of 65536 for 16 bits, and any other resolution gets
  // 2048, half of 4096.
  ULONG mid = (d->Resolution == 16) ? 32768 : 2048;
  BrdSetAiStartLevel(board, mid);
  BrdSetAiStopLevel(board, mid);
  BrdWriteAiSamplingClock(type, board->PortBase, board->AiSamplingClockUs);
  // The sampling clock is written for every type with input, the scan clock only for family A.
  if (BrdIsFamilyA(type)) BrdWriteAiScanClock(type, board->PortBase, board->AiScanClockUs);
}

static void ApplyAoDefaults(PLEGACY_BOARD board) {
  AO_DEFAULTS d;
  USHORT type = board->TypeCode;
  GetAoDefaults(type, &d);
  board->AoResolution = d.Resolution;
  board->AoMaxChannels = d.Channels;
  // Type 200 starts with 0 output channels and every other type with 1, even a type whose
  // AoMaxChannels is 0.
  board->AoChannels = (type == 200) ? 0 : 1;
  board->AoMemorySize = d.MemorySize;
  board->AoFifoBoard = (type == 503) ? 1 : 0;
  // The digital input and output widths both come from the single DigitalBits default.
  board->DiBits = d.DigitalBits;
  board->DoBits = d.DigitalBits;
  // With resolution 0, the table keeps the zeros from the memset in BrdInitBoard, so
  // BrdIsAoRangeSupported answers 0 for every code.
  if (d.Resolution != 0) MarkRanges(board->AoRangeSupported, d.Ranges);
  // All LEGACY_CHANNEL_SLOTS channels get the default range, each with a register write, whatever
  // the channel count.
  for (USHORT channel = 0; channel < LEGACY_CHANNEL_SLOTS; ++channel) {
    board->AoRange[channel] = d.DefaultRange;
    BrdWriteAoRange(type, board->PortBase, channel, d.DefaultRange);
  }
  // Without a clock minimum, all clock fields stay 0, which BrdIsAoClockValid reads as a range
  // holding only 0. Otherwise the clock starts at 1000 with no upper limit.
  if (d.ClockMin != 0) {
    board->AoClockUs = 1000;
    board->AoClockMin = d.ClockMin;
    board->AoClockMax = CLOCK_NO_LIMIT;
    BrdWriteAoClock(type, board->PortBase, board->AoClockUs);
  }
}

// Family A settles its channel count from the board's switches.
static void ApplyBoardSwitches(PLEGACY_BOARD board, USHORT defaultRange) {
  USHORT type = board->TypeCode;
  // An input-method switch reading 1 gives 8 channels and method 1; any other reading gives 16
  // channels and method 0.
  if (BrdReadInputMethodSwitch(type, board->PortBase) == 1) {
    board->AiMaxChannels = 8;
    board->AiInputMethod = 1;
  } else {
    board->AiMaxChannels = 16;
    board->AiInputMethod = 0;
  }
  // Bit 0x02 of the board switch doubles the count, 8 to 16 or 16 to 32, and puts the default
  // range back on every channel.
  if (BrdReadBoardSwitch(type, board->PortBase) & 0x02) {
    board->AiMaxChannels = (USHORT)(board->AiMaxChannels * 2);
    BrdSetAiRangeAll(board, defaultRange);
  }
}

// The order matters. The mode word goes to the board first, then capabilities are filled, then the
// fixed starting settings, then the type defaults, and the family A switches come last so that
// their AiMaxChannels overrides the default. The sequence is then written to the board for that
// final count. boardNumber is unused, and the pointer passed in is returned.
PLEGACY_BOARD BrdInitBoard(PLEGACY_BOARD board, USHORT boardNumber, USHORT type, USHORT portBase, USHORT modeWord) {
  (void)boardNumber;
  // The callers free both rings before a rebuild, so nothing of the old object is kept.
  std::memset(board, 0, sizeof(*board));
  board->TypeCode = type;
  board->PortBase = portBase;
  board->ModeWord = modeWord;
  BrdWriteBoardMode(type, portBase, modeWord);
  // Set in memory only; no register write is made here.
  board->IntMask = 0x2;

  BrdFillCapabilities(board);

  board->AiChannels = 1;
  board->AiStopTimes = 1000;
  BrdWriteAiStopCount(type, portBase, board->AiStopTimes);
  board->AiRepeatTimes = 1;
  BrdWriteAiRepeat(type, portBase, board->AiRepeatTimes);
  for (USHORT k = 0; k < LEGACY_CHANNEL_SLOTS; ++k) {
    board->AiSequencePosition[k] = k;
    board->AiSequence[k] = k;
  }
  // Level hysteresis starts at 4 for the 12-bit setting and 32 for the 16-bit one.
  board->AiStartHysteresis12 = board->AiStopHysteresis12 = 4;
  board->AiStartHysteresis16 = board->AiStopHysteresis16 = 32;
  board->AiEventSamples = 500;
  board->AiStartEnable = 1;

  board->AoRepeatTimes = 1;
  board->AoEventSamples = 500;

  board->BusCode = BrdTypeBusCode(type);

  // Type 6 is reset and its trim set up before the defaults are written; the trim result is
  // dropped here.
  if (type == 6) {
    BrdWriteReset(type, portBase);
    (void)BrdInitTrim(type, portBase);
  }
  // Zero-initialised so that, for a type without input, ai.DefaultRange still reads 0 in the trim
  // and switch steps below.
  AI_DEFAULTS ai = {};
  BOOLEAN hasAi = GetAiDefaults(type, &ai);
  if (hasAi) ApplyAiDefaults(board, &ai);
  ApplyAoDefaults(board);
  if (type == DEMO_TYPE_CODE) {
    // The four shapes repeat over the eight channels, so channel c gets shape c modulo 4.
    static const USHORT shapes[DEMO_CHANNELS] = {0, 1, 2, 3, 0, 1, 2, 3};
    for (USHORT c = 0; c < DEMO_CHANNELS; ++c) BrdFillDemoShape(board, c, shapes[c]);
  }
  if (BrdIsType200(type)) {
    // The trim range follows the default input range from GetAiDefaults, 0 for type 200 and 50 for
    // type 201. Both selectors of that range start at 128.
    board->TrimRange = ai.DefaultRange;
    board->TrimSel0[board->TrimRange] = 128;
    board->TrimSel1[board->TrimRange] = 128;
  }

  if (BrdIsFamilyA(type)) ApplyBoardSwitches(board, ai.DefaultRange);
  // Bounded by the smaller of AiMaxChannels and LEGACY_CHANNEL_SLOTS; the demo board's 256 covers
  // every slot.
  for (USHORT k = 0; k < board->AiMaxChannels && k < LEGACY_CHANNEL_SLOTS; ++k) {
    board->AiSequencePosition[k] = k;
    board->AiSequence[k] = k;
    BrdWriteAiSequence(type, portBase, k, k);
  }
  return board;
}

ULONG BrdResetBoard(PLEGACY_BOARD board) {
  // Resets the hardware only; every setting in the object is kept. Type 6 also reruns its trim
  // set-up and returns that result; every other type returns 0.
  BrdWriteReset(board->TypeCode, board->PortBase);
  if (board->TypeCode == 6) return BrdInitTrim(board->TypeCode, board->PortBase);
  return 0;
}

USHORT BrdGetConvertError(const LEGACY_BOARD* board) { return board->ConvertError; }
USHORT BrdGetBusCode(const LEGACY_BOARD* board) { return board->BusCode; }
USHORT BrdGetBoardType(const LEGACY_BOARD* board) { return board->TypeCode; }
USHORT BrdGetPortBase(const LEGACY_BOARD* board) { return board->PortBase; }
BOOLEAN BrdIsDemoBoard(const LEGACY_BOARD* board) { return board->TypeCode == DEMO_TYPE_CODE; }

void BrdSetBoardMode(PLEGACY_BOARD board, USHORT mode) {
  board->ModeWord = mode;
  BrdWriteBoardMode(board->TypeCode, board->PortBase, mode);
}

void BrdSetIntMask(PLEGACY_BOARD board, ULONG mask) {
  board->IntMask = mask;
  BrdWriteIntMask(board->TypeCode, board->PortBase, mask);
}

ULONG BrdGetIntMask(const LEGACY_BOARD* board) { return board->IntMask; }

void BrdMaskIntBits(PLEGACY_BOARD board, ULONG bits) {
  // Removes the bits from the mask, writes the reduced mask, then clears those bits' pending
  // status.
  board->IntMask &= ~bits;
  BrdWriteIntMask(board->TypeCode, board->PortBase, board->IntMask);
  BrdWriteIntClear(board->TypeCode, board->PortBase, bits);
}

// Reads the board on each call; nothing is cached.
ULONG BrdGetIntStatus(const LEGACY_BOARD* board) { return BrdReadIntStatus(board->TypeCode, board->PortBase); }

void BrdClearIntStatus(const LEGACY_BOARD* board, ULONG bits) {
  BrdWriteIntClear(board->TypeCode, board->PortBase, bits);
}

UCHAR BrdReadPortByte(const LEGACY_BOARD* board, USHORT offset) {
  // The demo board has no port and reads 0. The address is summed as ULONG, so PortBase 0xFFF0
  // plus offset 0x20 gives 0x10010 rather than wrapping to 0x0010.
  if (board->TypeCode == DEMO_TYPE_CODE) return 0;
  return BrdInByte((ULONG)board->PortBase + offset);
}

void BrdWritePortByte(const LEGACY_BOARD* board, USHORT offset, UCHAR value) {
  // Writes to the demo board are dropped.
  if (board->TypeCode != DEMO_TYPE_CODE) BrdOutByte((ULONG)board->PortBase + offset, value);
}

USHORT BrdHasLatchedPointer(const LEGACY_BOARD* board) {
  // Bit 7 of the board switch register, as 0 or 1.
  return (BrdReadBoardSwitch(board->TypeCode, board->PortBase) >> 7) & 1;
}

USHORT BrdIsUnipolarSwitch(const LEGACY_BOARD* board) {
  // Bit 2 of the same register, as 0 or 1.
  return (BrdReadBoardSwitch(board->TypeCode, board->PortBase) >> 2) & 1;
}
