// The recording engine: the analog-input board's identity and capabilities, the state words of
// the current recording, the sample counters and the elapsed-time fields. One plain member of
// the document, reached through its published pointer.
#pragma once

#include <string>

#include "platform/base/cstring.h"
#include "recorder/acquisition/analog_input_range.h"

namespace wv::rec {
inline constexpr int kDeviceTextField = 60;  // bytes, terminator included
inline constexpr int kMaxChannels = 16;
inline constexpr int kDefaultClock = 15;  // "1KHz", 1 ms
// The recorder's own error code: more active channels than the board offers.
inline constexpr long kTooManyChannelsError = 11760;
extern const char kNoBoardName[];  // "ADﾎﾞｰﾄﾞ未実装(使用不可)"

// Input ranges by the engine's own range code.
enum RangeCode : int {
  kRangePm2_5V = 0,
  kRangePm5V = 1,
  kRangePm10V = 2,
  kRangeP5V = 3,
  kRangeP10V = 4,
};
// Recording state and mode words.
enum RecordState : int { kStateIdle = 0, kStateRunning = 1, kStateStopped = 2 };
enum RecordMode : int { kModeNone = 0, kModeMonitor = 1, kModeRecording = 2 };
}  // namespace wv::rec

class CWvADRecordFunc {
 public:
  CWvADRecordFunc() = default;
  CWvADRecordFunc(const CWvADRecordFunc&) = delete;
  CWvADRecordFunc& operator=(const CWvADRecordFunc&) = delete;

  // Start-up defaults and the sample-memory allocation; 1 when the memory was allocated.
  int StartUp();
  void SetBoardDefaults();
  void SetChannelDefaults();
  // 0 with a board, -1 without; clears the input flags of channels the board lacks.
  int CheckBoard();
  int DetectBoard();
  int OpenBoard();
  int ReadResolution();
  void SetResolutionCode(int bits);
  int ReadInputRange();
  void SetRangeCode(int code);
  // Configures analog input before a start; 1 done, 0 after the board-error box.
  int ConfigureAi(int startTriggerKind);
  int SetStartTrigger(int kind);
  int SetStopTimes();
  void ShowBoardError(long code);
  // Clears the state words and counters of a recording.
  void ResetStatus();
  CString GetRangeText() const;
  CString GetMaxChannelText() const;

  char deviceName[wv::rec::kDeviceTextField] = {};
  char deviceKind[wv::rec::kDeviceTextField] = {};
  short boardId = 0;
  int fullScale = 65536;  // counts of the converter
  int rangeCode = wv::rec::kRangePm10V;
  double spanVolts = 20.0;
  int maxChannels = wv::rec::kMaxChannels;
  int startTriggerKind = 0;
  int recordedCount = 0;
  int endCount = 0;
  int framesPerTick = 0;
  int sweepPosition = 0;
  int newSecondFlag = 0;
  int lastWholeSecond = 0;
  int lengthHours = 0, lengthMinutes = 0, lengthSeconds = 0, lengthMilliseconds = 0, lengthMicroseconds = 0;
  int elapsedHours = 0, elapsedMinutes = 0, elapsedSeconds = 0;
  CString errorText;
  int boardPresent = 0;
  int stopRequest = 0;
  int state = wv::rec::kStateIdle;
  int mode = wv::rec::kModeNone;
  int tickReady = 0;
  int penPositioned = 0;
  int fileLoaded = 0;
  // Count range and span of the board, the plain data the conditions model converts with.
  WvAnalogInputRange analogRange;
};

// Start-up time axis: the live set's time-axis index becomes 32.
void SetDisplayScaleDefaults();
// Range text of an engine range code ("0～±10V" for codes outside the list).
CString FormatAiRangeText(int rangeCode);
// Copies at most 59 bytes and a terminator into a 60-byte field; 0 for an empty text.
int CopyToTextField(const char* text, char* field);
