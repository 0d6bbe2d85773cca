// The event-control boards' half of the analog-input trim requests: the trim registers of a
// range and the copies of the trims that the board keeps in its store.
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"

namespace {

// Read by both the get and the set path of EcuCalibration, so a trim read back for the caller
// always comes from the same area that the set path writes.
constexpr USHORT kRegisterArea = 1;  // the store area the range request loads from
constexpr USHORT kSavedArea = 0;     // the area the calibration program keeps
// The set path of EcuCalibration reads its pair from the reference bank and writes the new pair to
// the working bank; the get path reads the working bank only.
constexpr USHORT kWorkingBank = 0, kReferenceBank = 1;

// Selector 0 gives low and any other value gives high; every caller refuses selectors above 1
// before calling, so 1 always gives high.
USHORT Pick(USHORT selector, USHORT low, USHORT high) { return selector == 0 ? low : high; }

}  // namespace

// A get reads the working-bank pair from the register area and answers the half the selector
// names. A set refuses values above 255. It copies the selected half of the reference pair into
// the reference trim, puts the new value in the working trim, then writes the working pair back
// with the other selector's trim kept. Example: selector 1, value 40, other trim 12 writes low 12
// and high 40.
ULONG EcuCalibration(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT code = block->Range, channel = block->Channel, selector = block->TrimSelector;
  if (!BrdEcbIsAiRangeAvailable(board, code)) return AI_ERR_TRIM_RANGE;
  if (selector > 1) return AI_ERR_TRIM_SELECTOR;
  if (!call.IsSet()) {
    USHORT low = 0, high = 0;
    const bool read = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
      return BrdEcbReadAiTrimRom(b, code, channel, kWorkingBank, kRegisterArea, &low, &high) == 0;
    });
    // A failed read on the get path also answers AI_ERR_TRIM_WRITE.
    if (!read) return AI_ERR_TRIM_WRITE;
    block->TrimValue = Pick(selector, low, high);
    return VSA_OK;
  }
  if (block->TrimValue > 255) return AI_ERR_TRIM_VALUE;
  const USHORT value = block->TrimValue;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    USHORT low = 0, high = 0;
    if (BrdEcbReadAiTrimRom(b, code, channel, kReferenceBank, kRegisterArea, &low, &high) != 0) return false;
    BrdEcbSetAiTrim(b, selector, kReferenceBank, code, channel, Pick(selector, low, high));
    BrdEcbSetAiTrim(b, selector, kWorkingBank, code, channel, value);
    // 1 - selector turns 0 into 1 and 1 into 0, naming the trim this call leaves unchanged.
    const USHORT other = BrdEcbGetAiTrim(b, static_cast<USHORT>(1 - selector), code, channel);
    const USHORT newLow = selector == 0 ? value : other, newHigh = selector == 0 ? other : value;
    return BrdEcbWriteAiTrimRom(b, code, channel, kWorkingBank, kRegisterArea, newLow, newHigh) == 0;
  });
  return done ? VSA_OK : AI_ERR_TRIM_WRITE;
}

// Works on the saved area rather than the register area. A set skips the selector check and stores
// the selector field and TrimValue as the low and high pair, so neither is limited to 0..1 or
// 0..255. A get checks the selector and answers one half.
ULONG EcuCalibrationRom(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT code = block->Range, channel = block->Channel, selector = block->TrimSelector;
  if (!BrdEcbIsAiRangeAvailable(board, code)) return AI_ERR_TRIM_ROM_RANGE;
  if (call.IsSet()) {
    // The calibration program's pair: the selector field carries the first value.
    const USHORT low = selector, high = block->TrimValue;
    const bool stored = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
      return BrdEcbWriteAiTrimRom(b, code, channel, kWorkingBank, kSavedArea, low, high) == 0;
    });
    return stored ? VSA_OK : AI_ERR_TRIM_ROM_WRITE;
  }
  if (selector > 1) return AI_ERR_TRIM_ROM_SELECTOR;
  USHORT low = 0, high = 0, answer = 0;
  // The routine always returns true, so called is false only when the synchronisation itself
  // fails. The read's own answer is kept apart so that a failed read gives AI_ERR_TRIM_ROM_READ
  // rather than the write code.
  const bool called = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    answer = BrdEcbReadAiTrimRom(b, code, channel, kWorkingBank, kSavedArea, &low, &high);
    return true;
  });
  if (!called) return AI_ERR_TRIM_ROM_WRITE;
  if (answer != 0) return AI_ERR_TRIM_ROM_READ;
  block->TrimValue = Pick(selector, low, high);
  return VSA_OK;
}
