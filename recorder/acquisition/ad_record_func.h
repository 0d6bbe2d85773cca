// The recording engine: the analog-input board's identity and capabilities, the state words of
// the current recording, the sample counters and the elapsed-time fields. One plain member of
// the document, reached through its published pointer.
#pragma once

#include <string>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "recorder/core/analog_input_range.h"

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
// Bits of the board's analog-input status word.
inline constexpr LONG kAiStatusRunning = 0x01;
inline constexpr LONG kAiStatusBacklog = 0x10;  // 500 or more frames waiting
// A tick's idle polling ends after this many passes or this long, whichever comes first.
inline constexpr int kMaxIdlePasses = 10000;
inline constexpr long long kMaxIdlePollNanoseconds = 1000000;
// A tick that has fetched frames leaves once it has caught up with the board: when nothing more
// waits, or when its last fetch brought less than this much of the signal (the board makes the
// rest while the timer runs to the next tick, which fetches it). Polling on would only spin on
// the board's few newest frames.
inline constexpr double kCaughtUpMs = 10.0;
// The wait for a stopped board before a triggered restart.
inline constexpr int kStopWaitPasses = 100000;
inline constexpr long long kStopWaitNanoseconds = 1000000000;
inline constexpr unsigned kRecordTimerId = 1;
inline constexpr unsigned kRecordTimerMs = 1;
extern const char kBoardNotStoppingText[];
// A recording whose record time needs more frames than the sample memory keeps for it ends at
// the memory's end with this warning.
extern const char kMemoryFullText[];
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
  // Closes the board the last detection opened, found usable or not, through the library that
  // opened it; nothing when none is open. Detection closes the earlier board before it opens.
  void CloseBoard();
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

  // ---- The analog recording run -----------------------------------------------------------
  // The measure bar's start button: the board runs, the screen shows it, nothing is stored.
  int StartMonitor();
  // The record button without a trigger: the running board's frames are stored from now on.
  void BeginRecording();
  // The record button with a start trigger: the board is stopped and started again armed.
  void RestartWithTrigger();
  // Starts a configured board for the perspiration recording; state 1 or 2 by kind.
  int StartAi(int kind);
  // Stops the board, fixes the end count and posts the end of the recording to the view.
  void StopRecording(HWND window);
  // One timer tick: fetches what the board holds, draws it and (recording) stores it.
  void OnMonitorTick(HWND window, HDC dc);
  void OnRecordTick(HWND window, HDC dc);
  // Elapsed whole seconds of `frames`; 1 when a new second began.
  int UpdateElapsedTime(int frames);
  void SplitRecordTime();
  // Status reset, transfer area and sample buffer zeroed, the live-drawing caches cleared. A
  // reader that is about to fill the buffer's first `bytesToBeRead` bytes passes them: they
  // are left for it to overwrite.
  void ClearRecordBuffers(std::int64_t bytesToBeRead = 0);
  // The wave bar's end: the line cursors off, the status reset and the trace cache emptied.
  void ClearDisplayCounters();
  // Frames a finished recording keeps: whole seconds plus one frame, never past `recorded`.
  static int WholeSecondsEndCount(int endCount, int recorded, double periodMs);
  CString GetRangeText() const;
  CString GetMaxChannelText() const;

  // ---- The perspiration recording (job kind 2 through the meter, 3 through the board) ----------
  // Start monitoring: 1, or 0 with nothing running (port, worker or board refused).
  int StartSerialMonitor();
  int StartAdPerspirationMonitor();
  // The record button: recording from now on (averaging restarts).
  void BeginSerialRecording();
  void BeginAdPerspirationRecording() { BeginSerialRecording(); }
  // The stops: the worker is ended and waited for; a recording keeps whole seconds (at least 10).
  void StopSerialMonitor();
  void StopSerialRecording();
  void StopAdPerspirationMonitor();
  void StopAdPerspirationRecording();
  // The program closes during a perspiration job: the timer, the worker, the board and the port
  // are stopped without the end-of-recording steps (no question, no message); mode 0.
  void AbortPerspirationRun();
  // The view's timer ticks: draw what the worker brought and watch for the stop.
  void OnSerialMonitorTick(HDC dc);
  void OnSerialRecordTick(HDC dc);
  void OnAdPerspirationMonitorTick(HDC dc);
  void OnAdPerspirationRecordTick(HDC dc);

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
  LONG (*closeOpenedBoard)(SHORT id) = nullptr;  // the opening library's close; null: none open
  int stopRequest = 0;
  int state = wv::rec::kStateIdle;
  int mode = wv::rec::kModeNone;
  int tickReady = 0;
  int penPositioned = 0;
  int fileLoaded = 0;
  // 1 once the recording in memory was written to a file; every recording begins unsaved.
  int recordingSaved = 0;
  // 1 once the save question of the recording in memory was asked (the close of the program asks
  // it of a running recording, then stops it): the recording's end asks nothing more.
  int saveQuestionAsked = 0;
  // Count range and span of the board, the plain data the conditions model converts with.
  WvAnalogInputRange analogRange;

 private:
  // The loop shared by both ticks; `store` keeps the frames in the sample memory.
  void RunTick(HWND window, HDC dc, bool store);
  // Draws `count` frames of `channels` values from sweep position p on; a sweep that reaches the
  // screen's end restarts at its left, where the frames go on. Returns the position after them.
  int DrawFrames(HDC dc, int p, const LONG* frames, int count, int channels, int framesPerScreen);
  void RestartSweep(HDC dc);
  void StampRecordStart();
  int ConfiguredRecordLength() const;
  // Perspiration: the shared start steps, the stop of either variant, the tick of either.
  void PreparePerspirationRun(bool allChannelsByMode);
  void FinishPerspirationStop(bool board, bool recording);
  void OnPerspirationTick(HDC dc, bool board, bool recordTick);
};

// What the perspiration run asks of its bars (registered by them; each call is skipped while
// none is registered): the readout bar's set and zero record times, its three event buttons,
// the job bar's idle pattern, and the readout bar's window for the worker's first-data message.
struct WvPerspirationBarLink {
  void (*showSetAndZeroTime)() = nullptr;
  void (*enableEventButtons)(int enable) = nullptr;
  void (*applyIdlePattern)() = nullptr;
  HWND (*readoutWindow)() = nullptr;
};
void SetPerspirationBarLink(const WvPerspirationBarLink& link);
const WvPerspirationBarLink& GetPerspirationBarLink();

// Start-up time axis: the live set's time-axis index becomes 32.
void SetDisplayScaleDefaults();
// Range text of an engine range code ("0～±10V" for codes outside the list).
CString FormatAiRangeText(int rangeCode);
// Copies at most 59 bytes and a terminator into a 60-byte field; 0 for an empty text.
int CopyToTextField(const char* text, char* field);
