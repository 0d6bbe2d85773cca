// The record-items block (.WRP head, also the snapshot area of the recording conditions) and
// the calibration block (.CAP) it contains: raw little-endian images written byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "recorder/core/wave_header.h"

#pragma pack(push, 1)

// One channel of the calibration block: the first 80 bytes of a channel record.
struct WvCalibrationEntry {
  char name[22];  // at most 10 bytes and a NUL
  char unit[18];  // at most 10 bytes and a NUL
  double x1;
  double x2;
  double y1;
  double y2;
  double reservedCalib;
};

struct WvCalibrationBlock {
  WvCalibrationEntry entries[wv::kChannelCount];
};

struct WvRecordItemsBlock {
  std::uint8_t reserved0[4];
  std::int32_t activeChannelCount;
  std::int32_t slotCount;
  std::uint8_t reserved12[4];
  double samplingPeriodMs;
  std::int32_t inputFlags[wv::kChannelCount];
  WvCalibrationBlock calibration;
  std::uint8_t reserved1368[2048];  // written as zero
};

#pragma pack(pop)

static_assert(sizeof(WvCalibrationEntry) == 80);
static_assert(offsetof(WvCalibrationEntry, unit) == 22);
static_assert(offsetof(WvCalibrationEntry, x1) == 40);
static_assert(offsetof(WvCalibrationEntry, reservedCalib) == 72);
static_assert(sizeof(WvCalibrationBlock) == 1280);
static_assert(sizeof(WvRecordItemsBlock) == 3416);
static_assert(offsetof(WvRecordItemsBlock, activeChannelCount) == 4);
static_assert(offsetof(WvRecordItemsBlock, slotCount) == 8);
static_assert(offsetof(WvRecordItemsBlock, samplingPeriodMs) == 16);
static_assert(offsetof(WvRecordItemsBlock, inputFlags) == 24);
static_assert(offsetof(WvRecordItemsBlock, calibration) == 88);
static_assert(offsetof(WvRecordItemsBlock, reserved1368) == 1368);
