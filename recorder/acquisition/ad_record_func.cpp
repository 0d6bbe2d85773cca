/*
 * Sets up and probes the analog-input board for the recording engine, and reads its channel count,
 * resolution and input range into the engine's fields and the conditions model's conversion data.
 * StartUp sets board, channel and display defaults, then allocates the sample memory. CheckBoard
 * runs DetectBoard, which opens the board and then reads its channels, resolution and range in
 * that order; the first failed step ends the chain. ConfigureAi programs the library one setting
 * at a time before a start and shows the library's error text in a box at the first refusal.
 */
#include "recorder/acquisition/ad_record_func.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

namespace wv::rec {
// The device name shown while no board is open; OpenBoard writes it before trying, so a failed
// open leaves it in place.
const char kNoBoardName[] = "ADﾎﾞｰﾄﾞ未実装(使用不可)";
}  // namespace wv::rec

namespace {

using namespace wv::rec;

// Span in volts by engine range code: ±2.5 V spans 5, ±5 V spans 10, ±10 V spans 20, +5 V spans 5,
// +10 V spans 10.
constexpr double kSpanOfRange[5] = {5.0, 10.0, 20.0, 5.0, 10.0};
// Library range code of each engine range code.
constexpr SHORT kLibraryRangeOf[5] = {wv::aio::kRangeBipolar2_5V, wv::aio::kRangeBipolar5V, wv::aio::kRangeBipolar10V,
                                      wv::aio::kRangeUnipolar5V, wv::aio::kRangeUnipolar10V};
constexpr std::size_t kTransferAreaBytes = 2304160;

// Both helpers do nothing while no conditions model is published, so their callers need not check
// for it.
void BuildActiveMap() {
  if (g_pRecCondition) g_pRecCondition->BuildActiveChannelMap();
}

void SetBoardConversion() {
  if (g_pRecCondition) g_pRecCondition->SetBoardConversion();
}

}  // namespace

int CWvADRecordFunc::StartUp() {
  SetBoardDefaults();
  SetChannelDefaults();
  SetDisplayScaleDefaults();
  // Without a sample memory the defaults are still set, but nothing is allocated and 0 is
  // returned.
  if (!g_pSampleMem) return 0;
  g_pSampleMem->buffer = nullptr;
  g_pSampleMem->bufferBytes = 0;
  g_pSampleMem->bufferValues = 0;
  const int allocated = g_pSampleMem->Allocate();
  ResetStatus();
  if (g_pSampleMem->transferArea) std::memset(g_pSampleMem->transferArea.get(), 0, kTransferAreaBytes);
  g_pSampleMem->ZeroBytes(0, g_pSampleMem->bufferBytes);
  endCount = 0;
  // Work-area offsets are recomputed only when Allocate reported 1; any other result goes back to
  // the caller unchanged.
  if (allocated == 1) UpdateWorkAreaOffsets();
  return allocated;
}

void CWvADRecordFunc::SetBoardDefaults() {
  CopyToTextField(kNoBoardName, deviceName);
  deviceKind[0] = '\0';
  boardId = 0;
  maxChannels = kMaxChannels;
  // SetResolutionCode turns 16 bits into fullScale 65536.
  SetResolutionCode(16);
  SetRangeCode(kRangePm10V);
  SetBoardConversion();
}

void CWvADRecordFunc::SetChannelDefaults() {
  mode = kModeNone;
  tickReady = 0;
  if (WvWaveHeader* h = PublishedLiveHeader()) {
    // Every channel starts enabled; the active map and display order are rebuilt from these flags.
    // CheckBoard later clears the flags of channels the board lacks.
    for (int c = 0; c < kMaxChannels; ++c) h->inputFlags[c] = 1;
    BuildActiveMap();
    if (g_pDisplayOrder) {
      g_pDisplayOrder->LoadDisplayFlags(h->inputFlags);
      g_pDisplayOrder->BuildOrderAllChannels(h->inputFlags);
    }
    h->samplingPeriodMs = wv::RatePeriodMs(kDefaultClock);
  }
  startTriggerKind = 0;
}

void SetDisplayScaleDefaults() {
  if (g_pRecCondition) g_pRecCondition->Live().timeAxisIndex = wv::kDefaultTimeAxisIndex;
}

int CWvADRecordFunc::CheckBoard() {
  boardPresent = 0;
  const int detected = DetectBoard();
  if (WvWaveHeader* h = PublishedLiveHeader()) {
    // The loop starts at maxChannels clamped to 0..16. With an 8-channel board, flags 8 to 15
    // become 0; with 16, nothing changes. It also runs after a failed detection, using whatever
    // maxChannels that detection left.
    for (int c = std::clamp(maxChannels, 0, kMaxChannels); c < kMaxChannels; ++c) h->inputFlags[c] = 0;
    BuildActiveMap();
  }
  if (detected == 1) {
    boardPresent = 1;
    return 0;
  }
  return -1;
}

int CWvADRecordFunc::DetectBoard() {
  if (!OpenBoard()) return 0;
  SHORT channels = 0;
  // When the channel query fails, the board stays open for CloseBoard to close, and the count
  // falls back to 16.
  if (AnalogIo().GetAiMaxChannels(boardId, &channels) != 0) {
    maxChannels = kMaxChannels;
    return 0;
  }
  // A reported 0 becomes 1, and 32 becomes 16.
  maxChannels = std::clamp<int>(channels, 1, kMaxChannels);
  if (!ReadResolution()) return 0;
  // Detection yields 1 only when every step, the range read included, succeeded.
  return ReadInputRange();
}

int CWvADRecordFunc::OpenBoard() {
  // An earlier open board is closed first, so a second detection does not leave it open.
  CloseBoard();
  CopyToTextField(kNoBoardName, deviceName);
  char name[wv::aio::kNameField] = {};
  char kind[wv::aio::kNameField] = {};
  if (AnalogIo().QueryDeviceName(0, name, kind) != 0) return 0;
  // Both fields are terminated even when the library filled them completely.
  name[sizeof name - 1] = kind[sizeof kind - 1] = '\0';
  SHORT type = 0;
  AnalogIo().GetDeviceType(kind, &type);
  SHORT id = 0;
  if (AnalogIo().Init(name, &id) == 0) {
    CopyToTextField(name, deviceName);
    CopyToTextField(kind, deviceKind);
    boardId = id < 0 ? 0 : id;
    // Set only after a successful Init, so CloseBoard closes through the same library that opened
    // the board.
    closeOpenedBoard = AnalogIo().Exit;
    // A board another program records from is not reset under it: the library refuses, and
    // the user hears why this program cannot have the board.
    if (const LONG refused = AnalogIo().ResetDevice(boardId); refused != 0) ShowBoardError(refused);
    // The open counts as done even when the reset was refused and its error was shown.
    return 1;
  }
  CopyToTextField(kNoBoardName, deviceName);
  deviceKind[0] = '\0';
  boardId = 0;
  return 0;
}

void CWvADRecordFunc::CloseBoard() {
  if (!closeOpenedBoard) return;
  // The pointer is cleared after the close, so a second CloseBoard does nothing.
  closeOpenedBoard(boardId);
  closeOpenedBoard = nullptr;
}

int CWvADRecordFunc::ReadResolution() {
  SHORT bits = 0;
  if (AnalogIo().GetAiResolution(boardId, &bits) != 0) {
    // A failed query assumes 16 bits.
    SetResolutionCode(16);
    return 0;
  }
  SetResolutionCode(bits);
  return 1;
}

// 12 bits give 4096 counts, 10 give 1024 and 0 gives 1; any other value, 16 included, gives 65536.
// analogRange receives the same count.
void CWvADRecordFunc::SetResolutionCode(int bits) {
  switch (bits) {
    case 12: fullScale = 4096; break;
    case 10: fullScale = 1024; break;
    case 0: fullScale = 1; break;
    default: fullScale = 65536; break;
  }
  analogRange.countRange = fullScale;
}

int CWvADRecordFunc::ReadInputRange() {
  SHORT range = 0;
  // Only channel 0's range is read. Library ranges outside the list, ±10 V included, map to
  // kRangePm10V.
  const LONG result = AnalogIo().GetAiRange(boardId, 0, &range);
  int code = kRangePm10V;
  switch (range) {
    case wv::aio::kRangeBipolar2_5V: code = kRangePm2_5V; break;
    case wv::aio::kRangeBipolar5V: code = kRangePm5V; break;
    case wv::aio::kRangeUnipolar5V: code = kRangeP5V; break;
    case wv::aio::kRangeUnipolar10V: code = kRangeP10V; break;
    default: break;
  }
  SetRangeCode(code);
  SetBoardConversion();
  // The range code is set and the conversion rebuilt whatever the result; only the return value
  // reports a failed query.
  return result == 0 ? 1 : 0;
}

void CWvADRecordFunc::SetRangeCode(int code) {
  // Codes outside 0..4 become ±10 V, which keeps the table index in range.
  rangeCode = (code < kRangePm2_5V || code > kRangeP10V) ? kRangePm10V : code;
  spanVolts = kSpanOfRange[rangeCode];
  analogRange.voltageSpan = spanVolts;
}

int CWvADRecordFunc::ConfigureAi(int kind) {
  const WvAnalogIoLibrary& io = AnalogIo();
  // Any nonzero result shows the error box. Each step below returns 0 at the first refusal, and
  // later settings stay unapplied.
  auto ok = [this](LONG result) {
    if (result == 0) return true;
    ShowBoardError(result);
    return false;
  };
  SetBoardConversion();
  if (!ok(io.SetAiInputMethod(boardId, 0)) || !ok(io.SetAiMemoryType(boardId, 0))) return 0;
  if (!ok(io.SetAiRangeAll(boardId, kLibraryRangeOf[std::clamp(rangeCode, 0, 4)]))) return 0;
  const double periodMs =
      PublishedLiveHeader() ? PublishedLiveHeader()->samplingPeriodMs : wv::RatePeriodMs(kDefaultClock);
  if (!ok(io.SetAiClockType(boardId, 0))) return 0;
  // Milliseconds become microseconds, so a 1 ms period is passed as 1000.
  if (!ok(io.SetAiSamplingClock(boardId, static_cast<float>(periodMs * 1000.0)))) return 0;
  if (!ok(SetStartTrigger(kind))) return 0;
  if (!ok(io.SetAiStopTrigger(boardId, wv::aio::kStopTriggerByTimes))) return 0;
  BuildActiveMap();
  SHORT boardChannels = 0;
  if (!ok(io.GetAiMaxChannels(boardId, &boardChannels))) return 0;
  const int active = PublishedLiveHeader() ? PublishedLiveHeader()->activeChannelCount : 0;
  // More active channels than the board reports ends configuration with the recorder's own error
  // code 11760.
  if (active > boardChannels) {
    ShowBoardError(kTooManyChannelsError);
    return 0;
  }
  if (!ok(io.SetAiChannels(boardId, static_cast<SHORT>(active)))) return 0;
  for (int i = 0; i < active; ++i) {
    // Sequence position i samples the board channel that the conditions model maps slot i to.
    const int channel = g_pRecCondition->Live().slotToChannel[std::clamp(i, 0, kMaxChannels - 1)];
    if (!ok(io.SetAiChannelSequence(boardId, static_cast<SHORT>(i), static_cast<SHORT>(channel)))) return 0;
  }
  if (!ok(SetStopTimes())) return 0;
  if (!ok(io.SetAiRepeatTimes(boardId, 1))) return 0;
  return 1;
}

int CWvADRecordFunc::SetStartTrigger(int kind) {
  startTriggerKind = kind;
  // Kinds 1 to 5 pass through and any other becomes 0; the requested kind is stored as given.
  const SHORT trigger = (kind >= 1 && kind <= 5) ? static_cast<SHORT>(kind) : 0;
  return AnalogIo().SetAiStartTrigger(boardId, trigger);
}

int CWvADRecordFunc::SetStopTimes() {
  const double periodMs =
      PublishedLiveHeader() ? PublishedLiveHeader()->samplingPeriodMs : wv::RatePeriodMs(kDefaultClock);
  const auto periodUs = static_cast<unsigned long long>(periodMs * 1000.0);
  const auto windowUs = static_cast<unsigned long long>(std::max(periodMs, 100.0) * 1000.0);
  // framesPerTick is a window of at least 100 ms divided by the period. A 1 ms period gives 100
  // frames, 0.1 ms gives 1000 and 500 ms gives 1. A period under 1 µs truncates to 0 and yields 1.
  framesPerTick = periodUs == 0 ? 1 : static_cast<int>(std::max<unsigned long long>(windowUs / periodUs, 1));
  recordedCount = 0;
  endCount = 0;
  sweepPosition = 0;
  // The board samples endlessly; the timer ticks decide when a run ends.
  return AnalogIo().SetAiStopTimes(boardId, wv::aio::kEndlessStopTimes);
}

void CWvADRecordFunc::ShowBoardError(long code) {
  char text[wv::aio::kErrorTextField] = {};
  AnalogIo().GetErrorString(static_cast<LONG>(code), text);
  text[sizeof text - 1] = '\0';
  // The code prints as at least 8 zero-padded digits: 11760 shows as "code=00011760 (...)".
  errorText.Format("code=%08ld (%s)", code, text);
  AfxMessageBox(errorText, MB_OK | MB_ICONERROR);
}

void CWvADRecordFunc::ResetStatus() {
  stopRequest = 0;
  state = kStateIdle;
  penPositioned = 0;
  fileLoaded = 0;
  recordedCount = 0;
  endCount = 0;
  sweepPosition = 0;
  newSecondFlag = 0;
  lastWholeSecond = 0;
  // mode, tickReady and boardPresent are left as they are.
  elapsedHours = elapsedMinutes = elapsedSeconds = 0;
}

CString CWvADRecordFunc::GetRangeText() const { return FormatAiRangeText(rangeCode); }

CString FormatAiRangeText(int code) {
  switch (code) {
    case kRangePm2_5V: return "0～±2.5V";
    case kRangePm5V: return "0～±5V";
    case kRangeP5V: return "0～+5V";
    case kRangeP10V: return "0～+10V";
    default: return "0～±10V";
  }
}

CString CWvADRecordFunc::GetMaxChannelText() const {
  // 8, 16 and 32 print without padding; other counts get two columns, so 4 prints as "Max: 4CH".
  if (maxChannels == 8 || maxChannels == 16 || maxChannels == 32) {
    CString text;
    text.Format("Max:%dCH", maxChannels);
    return text;
  }
  CString text;
  text.Format("Max:%2dCH", maxChannels);
  return text;
}

int CopyToTextField(const char* text, char* field) {
  // A null or empty text writes an empty field and returns 0. Otherwise the copy assumes the field
  // is kDeviceTextField bytes long.
  if (!text || !*text) {
    field[0] = '\0';
    return 0;
  }
  wv::mbcs::CopyToField(field, kDeviceTextField, text);
  return 1;
}
