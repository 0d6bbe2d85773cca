// The trim requests of analog input: the trim registers of a range and the copies of the
// trims that the board keeps in its store. Only the boards with an event-control unit
// serve them in this build.
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"

namespace {

constexpr USHORT kRegisterArea = 1;  // the store area the range request loads from
constexpr USHORT kSavedArea = 0;     // the area the calibration program keeps
constexpr USHORT kWorkingBank = 0, kReferenceBank = 1;

constexpr ULONG kErrTrimRange = 22200;
constexpr ULONG kErrTrimSelector = 22201;
constexpr ULONG kErrTrimValue = 22202;
constexpr ULONG kErrTrimWrite = 22204;
constexpr ULONG kErrTrimRomRange = 22220;
constexpr ULONG kErrTrimRomSelector = 22221;
constexpr ULONG kErrTrimRomRead = 22222;
constexpr ULONG kErrTrimRomWrite = 22223;

USHORT Pick(USHORT selector, USHORT low, USHORT high) { return selector == 0 ? low : high; }

}  // namespace

ULONG EcuCalibration(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT code = block->Range, channel = block->Channel, selector = block->TrimSelector;
  if (!BrdEcbIsAiRangeAvailable(board, code)) return kErrTrimRange;
  if (selector > 1) return kErrTrimSelector;
  if (!call.IsSet()) {
    USHORT low = 0, high = 0;
    const bool read = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
      return BrdEcbReadAiTrimRom(b, code, channel, kWorkingBank, kRegisterArea, &low, &high) == 0;
    });
    if (!read) return kErrTrimWrite;
    block->TrimValue = Pick(selector, low, high);
    return VSA_OK;
  }
  if (block->TrimValue > 255) return kErrTrimValue;
  const USHORT value = block->TrimValue;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    USHORT low = 0, high = 0;
    if (BrdEcbReadAiTrimRom(b, code, channel, kReferenceBank, kRegisterArea, &low, &high) != 0) return false;
    BrdEcbSetAiTrim(b, selector, kReferenceBank, code, channel, Pick(selector, low, high));
    BrdEcbSetAiTrim(b, selector, kWorkingBank, code, channel, value);
    const USHORT other = BrdEcbGetAiTrim(b, static_cast<USHORT>(1 - selector), code, channel);
    const USHORT newLow = selector == 0 ? value : other, newHigh = selector == 0 ? other : value;
    return BrdEcbWriteAiTrimRom(b, code, channel, kWorkingBank, kRegisterArea, newLow, newHigh) == 0;
  });
  return done ? VSA_OK : kErrTrimWrite;
}

ULONG EcuCalibrationRom(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT code = block->Range, channel = block->Channel, selector = block->TrimSelector;
  if (!BrdEcbIsAiRangeAvailable(board, code)) return kErrTrimRomRange;
  if (call.IsSet()) {
    // The calibration program's pair: the selector field carries the first value.
    const USHORT low = selector, high = block->TrimValue;
    const bool stored = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
      return BrdEcbWriteAiTrimRom(b, code, channel, kWorkingBank, kSavedArea, low, high) == 0;
    });
    return stored ? VSA_OK : kErrTrimRomWrite;
  }
  if (selector > 1) return kErrTrimRomSelector;
  USHORT low = 0, high = 0, answer = 0;
  const bool called = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    answer = BrdEcbReadAiTrimRom(b, code, channel, kWorkingBank, kSavedArea, &low, &high);
    return true;
  });
  if (!called) return kErrTrimRomWrite;
  if (answer != 0) return kErrTrimRomRead;
  block->TrimValue = Pick(selector, low, high);
  return VSA_OK;
}

NTSTATUS ReqAiCalibration(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapCalibration, AiBusy::Always), nullptr, EcuCalibration);
}

// The store is written with the write code 207 and read with 199.
NTSTATUS ReqAiCalibrationRom(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapCalibrationRomRead, AiBusy::Always), nullptr,
                 {kAiCapCalibrationRomWrite, kAiCapCalibrationRomRead, AiBusy::Always}, EcuCalibrationRom);
}
