// Register routines of the older board families.
//
// One stateless routine per register operation. Every routine takes the board type code
// and the port base, picks the register family from the type code and performs that
// family's port sequence. A type code that a routine does not serve gets no port access:
// reading routines answer 0, writing routines do nothing. Nothing here takes a lock; the
// board object runs sequences that the interrupt path also uses synchronised with it.
#pragma once

#include "platform/base/wintypes.h"

// Register families by type code.
BOOLEAN BrdIsFamilyA(USHORT type);   // command-port boards
BOOLEAN BrdIsFamilyB(USHORT type);   // FIFO boards 4-7
BOOLEAN BrdIsFamilyDa(USHORT type);  // output boards 500-503
BOOLEAN BrdIsType1000(USHORT type);
BOOLEAN BrdIsType200(USHORT type);    // 200 and 201
BOOLEAN BrdIs12BitType(USHORT type);  // sample words masked with 0x0FFF
USHORT BrdMaskSample(USHORT type, USHORT word);

// Bounds of the counted busy waits (reads allowed = limit - 1).
#define BRD_WAIT_LIMIT 100000UL        // 99,999 reads: conversion and output completion
#define BRD_TRIM_WAIT_REREADS 65534UL  // type-6 trim and auxiliary waits
#define BRD_DUMMY_CONV_READS 36864UL   // dummy conversions after a trim write

// Interrupt-mask translations of families B and DA and the status composition.
USHORT BrdMapIntMaskToBoard(USHORT type, ULONG mask);
void BrdMapIntClearBytes(USHORT type, ULONG bits, UCHAR* byte6, UCHAR* byte7);
ULONG BrdComposeIntStatus(USHORT type, UCHAR b6, UCHAR b7, UCHAR b2);

// General routines.
UCHAR BrdInByte(ULONG port);
void BrdOutByte(ULONG port, UCHAR value);
void BrdWriteReset(USHORT type, USHORT base);
void BrdWriteBoardMode(USHORT type, USHORT base, USHORT mode);
void BrdWriteIntMask(USHORT type, USHORT base, ULONG mask);
void BrdWriteIntClear(USHORT type, USHORT base, ULONG bits);
ULONG BrdReadIntStatus(USHORT type, USHORT base);
UCHAR BrdReadBoardSwitch(USHORT type, USHORT base);
USHORT BrdReadInputMethodSwitch(USHORT type, USHORT base);

// Sampling set-up record, filled by the board object just before it is written.
typedef struct _AI_SAMPLING_SETUP {
  USHORT Channels;     // channels in use
  UCHAR StartCode;     // start condition code
  UCHAR StopCode;      // stop condition code; family B and 1000: the start-enable flag
  USHORT ClockType;    // 0 internal
  UCHAR MemoryType;    // 0 or 1
  UCHAR Repeat;        // 1 when the repeat times are not 0
  ULONG IntMask;       // type 1000 only
  USHORT InputMethod;  // family B only
} AI_SAMPLING_SETUP;

void BrdSetupBytes(USHORT type, const AI_SAMPLING_SETUP* setup, UCHAR* byte1, UCHAR* byte2);

// Analog input configuration.
void BrdWriteAiGain(USHORT type, USHORT base, USHORT channel, USHORT gain);
void BrdWriteAiRangeCode(USHORT type, USHORT base, USHORT channel, USHORT code);
void BrdWriteAiSequence(USHORT type, USHORT base, USHORT channel, USHORT position);
void BrdWriteAiStopCount(USHORT type, USHORT base, ULONG count);
void BrdWriteAiStopDelay(USHORT type, USHORT base, ULONG count);
void BrdWriteAiScanClock(USHORT type, USHORT base, ULONG us);
void BrdWriteAiScanClockEx(USHORT type, USHORT base, ULONG us, ULONG ns);
void BrdWriteAiSamplingClock(USHORT type, USHORT base, ULONG us);
void BrdWriteAiSamplingClockEx(USHORT type, USHORT base, ULONG us, ULONG ns);
void BrdWriteAiRepeat(USHORT type, USHORT base, ULONG times);
void BrdWriteAiStartChannel(USHORT type, USHORT base, USHORT channel);
void BrdWriteAiStartLevels(USHORT type, USHORT base, ULONG low, ULONG high);
void BrdWriteAiStopChannel(USHORT type, USHORT base, USHORT channel);
void BrdWriteAiStopLevels(USHORT type, USHORT base, ULONG low, ULONG high);
void BrdWriteAiSetup(USHORT type, USHORT base, const AI_SAMPLING_SETUP* setup);

// Analog input run and data.
void BrdWriteAiSingleChannel(USHORT type, USHORT base, USHORT channel);
void BrdWriteAiChannelCount(USHORT type, USHORT base, USHORT channels);
void BrdWriteAiStop(USHORT type, USHORT base);
ULONG BrdWriteAiMemoryReset(USHORT type, USHORT base);
USHORT BrdReadAiBusy(USHORT type, USHORT base);
USHORT BrdReadAiDone(USHORT type, USHORT base);
USHORT BrdReadAiDataReady(USHORT type, USHORT base);
USHORT BrdReadAiHwFlag(USHORT type, USHORT base);
USHORT BrdReadAiData(USHORT type, USHORT base);
void BrdReadAiDataBlock(USHORT type, USHORT base, ULONG count, ULONG* values);
ULONG BrdReadAiWritePointer(USHORT type, USHORT base);
void BrdWriteAiReadPointer(USHORT type, USHORT base, ULONG pointer);
ULONG BrdReadAiReadPointer(USHORT type, USHORT base);
ULONG BrdReadAiCounter(USHORT type, USHORT base);
void BrdWriteStartSampling(USHORT type, USHORT base);
void BrdWriteStopSampling(USHORT type, USHORT base);
void BrdWriteCtl4(USHORT type, USHORT base);
void BrdWriteCtl8(USHORT type, USHORT base);
ULONG BrdPollAiFifo(USHORT type, USHORT base, USHORT method, USHORT count, ULONG* values);

// Trims of type 6 (results: 0 done, 1 timed out).
ULONG BrdInitTrim(USHORT type, USHORT base);
ULONG BrdReadTrimPair(USHORT type, USHORT base, USHORT channel, USHORT rangeIndex, USHORT selector, USHORT* first,
                      USHORT* second);
ULONG BrdWriteTrimPair(USHORT type, USHORT base, USHORT selectorWord, USHORT channel, USHORT first, USHORT second);
ULONG BrdReadAuxValue(USHORT type, USHORT base, USHORT* value);

// Analog output (results: 0 done, 1 a wait ran out).
ULONG BrdWriteAoValue(USHORT type, USHORT base, USHORT channel, USHORT value);
ULONG BrdWriteAoValues(USHORT type, USHORT base, USHORT channels, const ULONG* values);
void BrdWriteAoRange(USHORT type, USHORT base, USHORT channel, USHORT code);
void BrdWriteAoClock(USHORT type, USHORT base, ULONG us);
void BrdWriteAoClockEx(USHORT type, USHORT base, ULONG us, ULONG ns);
void BrdWriteAoSetup(USHORT type, USHORT base, USHORT enable, USHORT clockType);
void BrdWriteAoStart(USHORT type, USHORT base);
void BrdWriteAoMemoryReset(USHORT type, USHORT base);
void BrdWriteAoFifo(USHORT type, USHORT base, USHORT channels, const ULONG* values);
void BrdWriteAoFifoRows(USHORT type, USHORT base, USHORT channels, ULONG rows, const ULONG* values);
void BrdWriteAoClear(USHORT type, USHORT base);
void BrdWriteAoChannelCount(USHORT type, USHORT base, USHORT channels);
void BrdWriteAoDigital(USHORT type, USHORT base, UCHAR value);
USHORT BrdReadAoFifoFlag(USHORT type, USHORT base);
void BrdWriteAoOutputMode(USHORT type, USHORT base, USHORT mode);

// Digital I/O and the trims of types 200/201.
void BrdWriteDoByte(USHORT type, USHORT base, UCHAR value);
UCHAR BrdReadDiByte(USHORT type, USHORT base);
USHORT BrdReadTrimBusy(USHORT type, USHORT base);
void BrdWriteTrimStep(USHORT type, USHORT base, USHORT selector, USHORT up);
void BrdWriteTrimRecall(USHORT type, USHORT base);

// Board word (second port range) and the device-information value.
ULONG BrdReadBoardWord(USHORT type, ULONG secondBase);
ULONG BrdGetDeviceInfoValue(USHORT type);
