// The analog-input trim requests and the older boards' half of them: types 200 and 201
// move their two trim registers one step at a time and recall their stored trims.
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"

namespace {

// The held trim of a range: read back, or stepped on the board to a new value.
ULONG LegacyCalibration(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT range = block->Range, selector = block->TrimSelector;
  if (!BrdIsAiRangeSupported(board, range)) return AI_ERR_TRIM_RANGE;
  if (selector > 1) return AI_ERR_TRIM_SELECTOR;
  if (!call.IsSet()) {
    USHORT value = 0;
    BrdGetAiTrim(board, range, selector, &value);
    block->TrimValue = value;
    return VSA_OK;
  }
  if (block->TrimValue > 255) return AI_ERR_TRIM_VALUE;
  const USHORT value = block->TrimValue;
  const bool moved =
      LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) { return BrdSetAiTrim(b, range, selector, value) == 0; });
  return moved ? VSA_OK : AI_ERR_TRIM_WRITE;
}

// Whatever the direction, the board recalls its stored trims; both held values become 128.
ULONG LegacyCalibrationRom(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!BrdIsAiRangeSupported(board, block->Range)) return AI_ERR_TRIM_ROM_RANGE;
  if (block->TrimSelector > 1) return AI_ERR_TRIM_ROM_SELECTOR;
  USHORT first = 0, second = 0;
  ULONG answer = 0;
  const bool called = LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
    answer = BrdRecallAiTrim(b, &first, &second);
    return true;
  });
  if (!called) return AI_ERR_TRIM_ROM_WRITE;
  if (answer != 0) return AI_ERR_TRIM_ROM_READ;
  block->TrimValue = block->TrimSelector == 0 ? first : second;
  return VSA_OK;
}

}  // namespace

NTSTATUS ReqAiCalibration(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapCalibration, AiBusy::Always), LegacyCalibration, EcuCalibration);
}

// The event-control boards write their store with the code 207 and read it with 199; the
// older boards recall theirs under 199 in either direction.
NTSTATUS ReqAiCalibrationRom(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapCalibrationRomRead, AiBusy::Always), LegacyCalibrationRom,
                 {kAiCapCalibrationRomWrite, kAiCapCalibrationRomRead, AiBusy::Always}, EcuCalibrationRom);
}
