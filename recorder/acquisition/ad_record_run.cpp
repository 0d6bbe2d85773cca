// The analog recording run on the user-interface thread: monitor, record, the timer ticks that
// fetch the board's frames into the sample memory and the live picture, and the stop.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/afx/afx_wnd.h"
#include "platform/base/msgbox.h"
#include "platform/base/systime.h"
#include "platform/window/winuser.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/display_link.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

namespace wv::rec {
const char kBoardNotStoppingText[] = "ADボードが停止しません。収録を中止しました。";
const char kMemoryFullText[] =
    "<メモリサイズオーバー>\n 使用可能メモリサイズに達したため、収録を終了しました。\n"
    "収録時間は、収録条件の最大収録時間以内に設定して下さい。";
}  // namespace wv::rec

namespace {

using namespace wv::rec;

constexpr int kRawMidScale = 32768;

double LivePeriodMs() {
  const WvWaveHeader* h = PublishedLiveHeader();
  return h ? h->samplingPeriodMs : wv::RatePeriodMs(kDefaultClock);
}

int LiveChannels() {
  const WvWaveHeader* h = PublishedLiveHeader();
  return h ? std::clamp(h->activeChannelCount, 1, kMaxChannels) : 1;
}

// Frames per channel the sample memory keeps for a recording of the live clock and channels,
// the work areas behind them left whole: the longest record the condition pages offer.
long long RecordableFrames(int channels) {
  return GetSamplesPerChannel(wv::FindClockOfPeriod(LivePeriodMs()), channels, nullptr);
}

long long NowNanoseconds() { return static_cast<long long>(wv::MonotonicNanoseconds()); }

void SetRecordTimer() {
  if (g_pViewWnd && g_pViewWnd->m_hWnd) ::SetTimer(g_pViewWnd->m_hWnd, kRecordTimerId, kRecordTimerMs, nullptr);
}

}  // namespace

int CWvADRecordFunc::StartMonitor() {
  mode = kModeMonitor;
  if (!ConfigureAi(0)) return 0;
  if (GetRecordDisplayLink().resetLiveWindow) GetRecordDisplayLink().resetLiveWindow(1);
  tickReady = 1;
  ResetStatus();
  if (WvWaveHeader* h = PublishedLiveHeader()) {
    h->eventMarkCount = 0;
    std::memset(h->eventMarks, 0, sizeof h->eventMarks);
  }
  // Sampling starts as for any run of the board: running state and the 1 ms timer.
  return StartAi(kStateRunning);
}

void CWvADRecordFunc::StampRecordStart() {
  recordingSaved = 0;
  saveQuestionAsked = 0;
  // The new recording overwrites the sample memory: traces the graph kept of the record there
  // before (of other channels, perhaps) must not come back when the same window is drawn again.
  if (GetRecordDisplayLink().clearTraces) GetRecordDisplayLink().clearTraces();
  WvWaveHeader* h = PublishedLiveHeader();
  if (!h) return;
  // The record start is what files, prints and exports show as the recording's date and time;
  // the two start fields repeat it (and every later follow-up copies it into them).
  const auto now = static_cast<std::int32_t>(wv::WallClockSeconds() & 0xFFFFFFFF);
  h->recordStart = h->startDate = h->startTime = now;
  if (h->samplingPeriodMs <= 0.0) h->samplingPeriodMs = 1.0;
  h->samplesPerChannel = ConfiguredRecordLength();
}

int CWvADRecordFunc::ConfiguredRecordLength() const {
  const WvWaveHeader* h = PublishedLiveHeader();
  if (!h || h->samplingPeriodMs <= 0.0) return 0;
  const double frames = std::floor(h->recordLengthSec * 1000.0 / h->samplingPeriodMs) + 1.0;
  return static_cast<int>(std::clamp(frames, 1.0, 2147483646.0));
}

void CWvADRecordFunc::BeginRecording() {
  StampRecordStart();
  mode = kModeRecording;
  penPositioned = 0;
  sweepPosition = 0;
  if (GetRecordDisplayLink().drawFrameAxes && g_pViewWnd && g_pViewWnd->m_hWnd) {
    HDC dc = ::GetDC(g_pViewWnd->m_hWnd);
    GetRecordDisplayLink().drawFrameAxes(dc);
    ::ReleaseDC(g_pViewWnd->m_hWnd, dc);
  }
}

void CWvADRecordFunc::RestartWithTrigger() {
  HWND window = g_pViewWnd ? g_pViewWnd->m_hWnd : nullptr;
  tickReady = 0;
  penPositioned = 0;
  sweepPosition = 0;
  if (GetRecordDisplayLink().drawFrameAxes && window) {
    HDC dc = ::GetDC(window);
    GetRecordDisplayLink().drawFrameAxes(dc);
    ::ReleaseDC(window, dc);
  }
  const WvAnalogIoLibrary& io = AnalogIo();
  io.StopAi(boardId);
  // The board may take a moment to stop; one that never does must not hold the program.
  LONG status = 0;
  LONG result = 0;
  const long long deadline = NowNanoseconds() + kStopWaitNanoseconds;
  bool stopped = false;
  for (int pass = 0; pass < kStopWaitPasses; ++pass) {
    result = io.GetAiStatus(boardId, &status);
    if (result != 0 || (status & kAiStatusRunning) == 0) {
      stopped = true;
      break;
    }
    if (NowNanoseconds() >= deadline) break;
  }
  io.ResetAiStatus(boardId);
  io.ResetAiMemory(boardId);
  if (result != 0) {
    StopRecording(window);
    return;
  }
  if (!stopped) {
    errorText = kBoardNotStoppingText;
    AfxMessageBox(errorText, MB_OK | MB_ICONERROR);
    StopRecording(window);
    return;
  }
  StampRecordStart();
  mode = kModeRecording;
  if (!ConfigureAi(startTriggerKind)) {
    StopRecording(window);
    return;
  }
  if (const LONG started = io.StartAi(boardId); started == 0) {
    tickReady = 1;
  } else {
    ShowBoardError(started);
    StopRecording(window);
  }
}

int CWvADRecordFunc::StartAi(int kind) {
  const WvAnalogIoLibrary& io = AnalogIo();
  io.ResetAiStatus(boardId);
  io.ResetAiMemory(boardId);
  if (const LONG result = io.StartAi(boardId); result != 0) {
    ShowBoardError(result);
    return 0;
  }
  state = (kind == 1 || kind == 2) ? kind : kStateIdle;
  SetRecordTimer();
  return 1;
}

int CWvADRecordFunc::WholeSecondsEndCount(int endCount, int recorded, double periodMs) {
  if (periodMs <= 0.0) return 0;
  const int perSecond = static_cast<int>(std::floor(1000.0 / periodMs));
  int end = endCount;
  // Periods of a second or longer keep every frame: a whole second is at most one frame.
  if (perSecond > 0) end = perSecond * (endCount / perSecond) + 1;
  end = std::min(end, std::max(recorded, 0));
  if (end * periodMs / 1000.0 < 1.0) end = 0;
  return end;
}

void CWvADRecordFunc::StopRecording(HWND window) {
  if (window) ::KillTimer(window, kRecordTimerId);
  tickReady = 0;
  AnalogIo().StopAi(boardId);
  state = kStateStopped;
  endCount = WholeSecondsEndCount(endCount, recordedCount, LivePeriodMs());
  if (window) ::PostMessage(window, wv::job::kMsgJobOperation, wv::job::kOpMeasureJob, wv::job::kRecordingEnded);
}

int CWvADRecordFunc::DrawFrames(HDC dc, int p, const LONG* frames, int count, int channels, int framesPerScreen) {
  const auto draw = GetRecordDisplayLink().drawSweepFrames;
  for (;;) {
    if (framesPerScreen > 0 && p >= framesPerScreen) {
      RestartSweep(dc);
      p = 0;
    }
    if (count <= 0) return p;
    const int n = framesPerScreen > 0 ? std::min(count, framesPerScreen - p) : count;
    if (draw && draw(dc, p, frames, n, channels, penPositioned)) penPositioned = 1;
    p += n;
    frames += static_cast<std::ptrdiff_t>(n) * channels;
    count -= n;
  }
}

void CWvADRecordFunc::RestartSweep(HDC dc) {
  penPositioned = 0;
  sweepPosition = 0;
  if (GetRecordDisplayLink().drawFrameAxes && dc) GetRecordDisplayLink().drawFrameAxes(dc);
}

void CWvADRecordFunc::RunTick(HWND window, HDC dc, bool store) {
  tickReady = 0;
  const WvAnalogIoLibrary& io = AnalogIo();
  const int channels = LiveChannels();
  // The transfer area bounds one fetch; a larger backlog comes in over the next passes.
  const int transferFrames = wv::kTransferAreaValues / channels;
  LONG* transfer = g_pSampleMem && g_pSampleMem->transferArea ? g_pSampleMem->transferArea.get() : nullptr;
  std::int16_t* samples = g_pSampleMem ? g_pSampleMem->buffer : nullptr;
  // Without a sample memory nothing is stored, and nothing bounds the run but its length.
  const bool bounded = store && samples;
  const long long memoryFrames = bounded ? RecordableFrames(channels) : 0;
  const int framesPerScreen = GetRecordDisplayLink().samplesPerScreen ? GetRecordDisplayLink().samplesPerScreen() : 0;
  const int length = store && PublishedLiveHeader() ? PublishedLiveHeader()->samplesPerChannel : 0;

  int p = sweepPosition;
  int r = recordedCount;
  int fetched = 0;
  int idle = 0;
  const double periodMs = LivePeriodMs();
  const int caughtUpFrames = periodMs > 0.0 ? std::max(1, static_cast<int>(kCaughtUpMs / periodMs)) : 1;
  bool caughtUp = false;
  const long long idleDeadline = NowNanoseconds() + kMaxIdlePollNanoseconds;
  for (;;) {
    LONG status = 0;
    LONG waiting = 0;
    io.GetAiStatus(boardId, &status);
    const LONG countResult = io.GetAiSamplingCount(boardId, &waiting);
    if (countResult != 0 || waiting <= 0 || !transfer) {
      if (fetched > 0 || ++idle > kMaxIdlePasses || NowNanoseconds() >= idleDeadline) break;
    } else {
      LONG n = std::min<LONG>(waiting, transferFrames);
      io.GetAiSamplingData(boardId, &n, transfer);
      n = std::clamp<LONG>(n, 0, transferFrames);
      caughtUp = n < caughtUpFrames;
      if (n > 0) {
        int kept = n;
        if (store) {
          kept = r + n > length ? std::max(length - r, 0) : n;
          kept = static_cast<int>(std::min<long long>(kept, std::max<long long>(memoryFrames - r, 0)));
        }
        const int shown = store ? kept : n;
        const long long values = static_cast<long long>(n) * channels;
        for (long long i = 0; i < values; ++i) transfer[i] -= kRawMidScale;
        if (store && samples && kept > 0) {
          std::int16_t* out = samples + static_cast<long long>(r) * channels;
          const long long keptValues = static_cast<long long>(kept) * channels;
          for (long long i = 0; i < keptValues; ++i) out[i] = static_cast<std::int16_t>(transfer[i] & 0xFFFF);
        }
        fetched += shown;
        p = DrawFrames(dc, p, transfer, shown, channels, framesPerScreen);
        if (store) r += n;
      }
    }
    if (stopRequest == 1 || (store && r >= length) || (bounded && r >= memoryFrames)) {
      io.StopAi(boardId);
      break;
    }
    if (fetched >= framesPerTick) break;
    if ((status & kAiStatusRunning) == 0 || caughtUp) break;
  }
  if (store) {
    recordedCount = r;
    UpdateElapsedTime(r);
  }
  sweepPosition = p;
  tickReady = 1;
  const bool memoryFull = bounded && r < length && r >= memoryFrames;
  if (store && (r >= length || stopRequest == 1 || memoryFull)) {
    endCount = std::min(r, length);
    if (bounded) endCount = static_cast<int>(std::min<long long>(endCount, memoryFrames));
    if (memoryFull && stopRequest != 1) {
      // Said before the end is posted, with the board and the ticks already stopped, so that
      // the save question comes after it.
      if (window) ::KillTimer(window, kRecordTimerId);
      tickReady = 0;
      AfxMessageBox(kMemoryFullText, MB_OK | MB_ICONWARNING);
    }
    StopRecording(window);
  } else if (!store && stopRequest == 1) {
    StopRecording(window);
  }
}

void CWvADRecordFunc::OnMonitorTick(HWND window, HDC dc) { RunTick(window, dc, false); }

void CWvADRecordFunc::OnRecordTick(HWND window, HDC dc) { RunTick(window, dc, true); }

int CWvADRecordFunc::UpdateElapsedTime(int frames) {
  const int t = static_cast<int>(std::floor(frames * LivePeriodMs()));
  const int s = t / 1000;
  if (s <= lastWholeSecond) {
    newSecondFlag = 0;
    return 0;
  }
  lastWholeSecond = s;
  newSecondFlag = 1;
  elapsedHours = s / 3600;
  elapsedMinutes = (s - 3600 * elapsedHours) / 60;
  elapsedSeconds = s - 3600 * elapsedHours - 60 * elapsedMinutes;
  return 1;
}

void CWvADRecordFunc::SplitRecordTime() {
  const double t = PublishedLiveHeader() ? PublishedLiveHeader()->recordLengthSec : 0.0;
  const long long m = static_cast<long long>(std::floor(t * 1000.0));
  const long long s = m / 1000;
  lengthHours = static_cast<int>(s / 3600);
  lengthMinutes = static_cast<int>((s - 3600LL * lengthHours) / 60);
  lengthSeconds = static_cast<int>(s - 3600LL * lengthHours - 60LL * lengthMinutes);
  lengthMilliseconds = static_cast<int>(m - 1000 * s);
  lengthMicroseconds = static_cast<int>(std::floor((t * 1000.0 - static_cast<double>(m)) * 1000.0));
}

void CWvADRecordFunc::ClearRecordBuffers(std::int64_t bytesToBeRead) {
  // Clearing the whole sample memory takes seconds on a busy machine: the user sees the wait.
  CWaitCursor wait;
  ResetStatus();
  if (g_pSampleMem) {
    if (g_pSampleMem->transferArea)
      std::memset(g_pSampleMem->transferArea.get(), 0, sizeof(std::int32_t) * wv::kTransferAreaValues);
    const std::int64_t kept = std::clamp<std::int64_t>(bytesToBeRead, 0, g_pSampleMem->bufferBytes);
    g_pSampleMem->ZeroBytes(kept, g_pSampleMem->bufferBytes - kept);
  }
  if (GetRecordDisplayLink().clearTraces) GetRecordDisplayLink().clearTraces();
}

void CWvADRecordFunc::ClearDisplayCounters() {
  if (GetRecordDisplayLink().cursorsOff) GetRecordDisplayLink().cursorsOff();
  ResetStatus();
  if (GetRecordDisplayLink().clearTraces) GetRecordDisplayLink().clearTraces();
}
