// The perspiration recording on the user-interface thread: start, record, stop and the view's
// timer ticks. The acquisition itself runs on the worker of the thread object; this side only
// draws from its rings and watches for the stop.
#include <algorithm>
#include <cstring>

#include "platform/afx/afx_wnd.h"
#include "platform/base/msgbox.h"
#include "platform/base/systime.h"
#include "platform/window/winuser.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/display_link.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/live_rings.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

namespace {

using namespace wv::rec;

// This is the view timer's period during both monitoring and recording; each tick runs
// OnPerspirationTick.
constexpr unsigned kPerspirationTimerMs = 5;
constexpr double kBoardPeriodMs = 100.0;  // the board always samples at 10 Hz here
// This value is passed to the redraw that follows a ring scroll.
constexpr int kNoRedrawScroll = 25;
const char kMeterLostText[] =
    "<<データ受信エラー>> \n再度実行してみてください。\n又は、機器・接続等をチェックしてください。";

// Without a view there is no timer to set or kill, and no axes or end message to send.
HWND ViewWindow() { return g_pViewWnd ? g_pViewWnd->m_hWnd : nullptr; }

// Each bar callback is optional, so every wrapper calls it only when it is set.
WvPerspirationBarLink barLink;
void ShowSetAndZeroTime() {
  if (barLink.showSetAndZeroTime) barLink.showSetAndZeroTime();
}
void EnableEventButtons(int enable) {
  if (barLink.enableEventButtons) barLink.enableEventButtons(enable);
}
void ApplyIdlePattern() {
  if (barLink.applyIdlePattern) barLink.applyIdlePattern();
}

// The display rings as the graph engine reads them, and the latest values for the live segment.
WvLiveRings g_rings;
// The graph engine calls this for the live segment; with no thread object it reports 0 channels
// and leaves the outputs untouched.
int LatestForDisplay(int* x, int values[8]) {
  return g_pThread ? g_pThread->serialPort.GetLatestValuesForDisplay(x, values) : 0;
}
// The rings point into the port's own arrays and share its lock, so the graph reads while the
// worker writes. Only the first 8 of the 16 rings are connected.
void ConnectGraph(CWvSerialPortFunc& port) {
  g_rings = WvLiveRings{};
  // For example, a framesPerScreen of 600 gives 601 points, and anything from 2400 up gives 2400.
  g_rings.pointCount = std::min(port.framesPerScreen + 1, wv::persp::kScreenPoints);
  for (int i = 0; i < 8; ++i) g_rings.ring[i] = port.displayRing[i];
  g_rings.decimated = port.compressed;
  g_rings.guard = &port.lock;
  g_rings.writtenPoints = &port.flushedPosition;
  if (GetRecordDisplayLink().connectLiveRings) GetRecordDisplayLink().connectLiveRings(&g_rings, &LatestForDisplay);
}

// The run's inputs from the live set (taken once, so the worker never reads the live set).
WvPipelineRun RunFromLiveSet(double periodMs, short boardId) {
  // Without a recording condition the run keeps its defaults: 1 channel and a record length of 0.
  WvPipelineRun run;
  if (g_pRecCondition) {
    WvRecConditionSet& live = g_pRecCondition->Live();
    const WvWaveHeader& h = live.header;
    // The meter carries at most 8 channels, while a board frame may be up to kMaxChannels wide and
    // is never narrower than 1.
    run.channels = std::clamp(h.activeChannelCount, 0, wv::persp::kChannels);
    run.frameWidth = std::clamp(h.activeChannelCount, 1, kMaxChannels);
    run.samplingChoice = live.vkmSamplingChoice;
    run.timeAxisIndex = std::clamp(live.timeAxisIndex, 0, wv::kTimeAxisCount - 1);
    run.spanSec = GetTimeAxisTable().entries[run.timeAxisIndex].spanSec;
    run.recordLength = h.samplesPerChannel;
  }
  run.periodMs = periodMs;
  run.samples = g_pSampleMem ? g_pSampleMem->buffer : nullptr;
  run.boardId = boardId;
  run.readoutWindow = barLink.readoutWindow ? barLink.readoutWindow() : nullptr;
  return run;
}

// A period of zero or less, or no condition at all, falls back to the board's 100 ms.
double LivePeriod() {
  return g_pRecCondition && g_pRecCondition->LiveHeader().samplingPeriodMs > 0.0
             ? g_pRecCondition->LiveHeader().samplingPeriodMs
             : kBoardPeriodMs;
}

}  // namespace

void SetPerspirationBarLink(const WvPerspirationBarLink& link) { barLink = link; }
const WvPerspirationBarLink& GetPerspirationBarLink() { return barLink; }

// This dereferences g_pThread without checking it; both starters check it before they call here.
// The live order is built before the pipeline resets, and decimation is set after the reset and
// before the graph connects, so the graph sees the new geometry.
void CWvADRecordFunc::PreparePerspirationRun(bool byDisplayMode) {
  ResetStatus();
  if (WvWaveHeader* h = g_pRecCondition ? &g_pRecCondition->LiveHeader() : nullptr) {
    h->eventMarkCount = 0;
    std::memset(h->eventMarks, 0, sizeof h->eventMarks);
    h->waveEditProhibit = 0;
  }
  if (GetRecordDisplayLink().buildLiveOrder) GetRecordDisplayLink().buildLiveOrder(byDisplayMode);
  CWvSerialPortFunc& port = g_pThread->serialPort;
  port.ResetForMeasurement(RunFromLiveSet(LivePeriod(), boardId));
  if (GetRecordDisplayLink().setDecimation) GetRecordDisplayLink().setDecimation();
  ConnectGraph(port);
  SplitRecordTime();
  ShowSetAndZeroTime();
  if (GetRecordDisplayLink().restartLiveFrame) GetRecordDisplayLink().restartLiveFrame();
}

// The order matters here: the port opens, the worker starts, and only then is the readout armed
// and the timer set. Any failure returns 0 through refuse.
int CWvADRecordFunc::StartSerialMonitor() {
  if (!g_pThread) return 0;
  // The meter sends 16-bit counts, whichever board is installed.
  if (g_pRecCondition) g_pRecCondition->SetSixteenBitConversion();
  PreparePerspirationRun(true);
  tickReady = 1;
  mode = kModeMonitor;
  state = kStateIdle;
  CWvSerialPortFunc& port = g_pThread->serialPort;
  // A refused start leaves nothing acquiring: no monitor mode without a worker.
  const auto refuse = [this] {
    tickReady = 0;
    mode = kModeNone;
    return 0;
  };
  // This shows the receive-error box when the port cannot be opened.
  if (port.OpenPort(1, kOpenErrorReceive) == 0) return refuse();
  ::Sleep(1);
  if (g_pThread->StartThread(wv::persp::kJobSerial) == 0) return refuse();
  port.readoutHandshake = wv::persp::kReadoutArmed;
  EnableEventButtons(0);
  if (HWND view = ViewWindow()) ::SetTimer(view, kRecordTimerId, kPerspirationTimerMs, nullptr);
  return 1;
}

// The board is configured and clocked before the worker starts; the clock is given in microseconds
// (100 ms × 1000).
int CWvADRecordFunc::StartAdPerspirationMonitor() {
  if (!g_pThread || !boardPresent) return 0;
  if (!ConfigureAi(0)) return 0;
  const WvAnalogIoLibrary& io = AnalogIo();
  io.SetAiClockType(boardId, 0);
  if (const LONG result = io.SetAiSamplingClock(boardId, static_cast<float>(kBoardPeriodMs * 1000.0)); result != 0) {
    ShowBoardError(result);
    return 0;
  }
  PreparePerspirationRun(false);
  tickReady = 1;
  // The worker starts before the board converts, so the first frames are picked up as soon as they
  // come.
  if (g_pThread->StartThread(wv::persp::kJobBoard) == 0) {
    tickReady = 0;
    return 0;
  }
  g_pThread->serialPort.readoutHandshake = wv::persp::kReadoutArmed;
  mode = kModeMonitor;
  state = kStateIdle;
  EnableEventButtons(0);
  if (StartAi(kStateIdle) == 0) {
    // The board did not start: the worker is not left polling it.
    g_pThread->RequestStop();
    g_pThread->StopThread();
    g_pThread->serialPort.stopRequest = 0;
    g_pThread->serialPort.readoutHandshake = wv::persp::kReadoutOff;
    tickReady = 0;
    mode = kModeNone;
    return 0;
  }
  return 1;
}

// The status is reset and the start is stamped even when there is no thread object.
void CWvADRecordFunc::BeginSerialRecording() {
  ResetStatus();  // counts, flags and the elapsed time of the new recording
  StampRecordStart();
  if (!g_pThread) return;
  CWvSerialPortFunc& port = g_pThread->serialPort;
  // Averaging, counts and state change in one step under the lock.
  port.BeginRecording(g_pRecCondition ? g_pRecCondition->LiveHeader().samplesPerChannel : 0);
  // The frame axes are drawn at once on a fresh DC, rather than waiting for the next tick.
  if (HWND view = ViewWindow(); view && GetRecordDisplayLink().drawFrameAxes) {
    HDC dc = ::GetDC(view);
    GetRecordDisplayLink().drawFrameAxes(dc);
    ::ReleaseDC(view, dc);
  }
  // Re-arming lets the worker post the readout bar's next message.
  port.readoutHandshake = wv::persp::kReadoutArmed;
  EnableEventButtons(1);
  state = kStateRunning;
  mode = kModeRecording;
}

// The timer is killed first so that no tick runs during the stop. The board is stopped before the
// worker, and the worker is stopped before the port closes, so no read runs on a closed handle.
void CWvADRecordFunc::FinishPerspirationStop(bool board, bool recording) {
  tickReady = 0;
  if (HWND view = ViewWindow()) ::KillTimer(view, kRecordTimerId);
  if (board) AnalogIo().StopAi(boardId);
  mode = kModeNone;
  CWvSerialPortFunc& port = g_pThread->serialPort;
  port.readoutHandshake = wv::persp::kReadoutOff;
  g_pThread->RequestStop();
  g_pThread->StopThread();  // after this the worker's counts are final
  if (!board) {
    ::Sleep(1);
    if (port.portHandle) port.ClosePort();
  }
  // This clears this object's own stopRequest; the port's request is left set.
  stopRequest = 0;
  // A finished recording leaves the engine stopped with data (its end count decides whether
  // there is anything to save); a monitor leaves it idle.
  state = recording ? kStateStopped : kStateIdle;
  // The worker has ended by this point, so the recorded count is final. By StopEndCount's rule, a
  // recording under 10 seconds keeps 0 frames.
  recordedCount = port.recorded;
  endCount = recording ? wv::persp::StopEndCount(recordedCount, LivePeriod()) : 0;
  if (!recording) recordedCount = 0;
  if (recording) EnableEventButtons(0);
  ApplyIdlePattern();
  // The meter-lost box appears only after the engine has been returned to stopped or idle.
  if (g_pThread->meterLost) {
    MessageBeep(MB_OK);
    AfxMessageBox(kMeterLostText);
  }
  if (recording) {
    if (HWND view = ViewWindow())
      ::PostMessage(view, wv::job::kMsgJobDrawNow, wv::job::kRecordingEnded, wv::job::kNoSubCode);
  }
}

// This stops without saving anything: the board is stopped only when a board perspiration job is
// active with a board present, and the port closes whatever the mode. The state is left as it was.
void CWvADRecordFunc::AbortPerspirationRun() {
  if (!g_pThread) return;
  tickReady = 0;
  if (HWND view = ViewWindow()) ::KillTimer(view, kRecordTimerId);
  if (mode != kModeNone && g_pJobState && g_pJobState->jobKind == wv::kJobBoardPerspiration && boardPresent)
    AnalogIo().StopAi(boardId);
  CWvSerialPortFunc& port = g_pThread->serialPort;
  port.readoutHandshake = wv::persp::kReadoutOff;
  g_pThread->RequestStop();
  g_pThread->StopThread();
  if (port.portHandle) port.ClosePort();
  // This resets the port's stop request, so the next run does not find it already set.
  port.stopRequest = 0;
  mode = kModeNone;
}

void CWvADRecordFunc::StopSerialMonitor() { FinishPerspirationStop(false, false); }
void CWvADRecordFunc::StopSerialRecording() { FinishPerspirationStop(false, true); }
void CWvADRecordFunc::StopAdPerspirationMonitor() { FinishPerspirationStop(true, false); }
void CWvADRecordFunc::StopAdPerspirationRecording() { FinishPerspirationStop(true, true); }

// tickReady stays 0 while the tick runs. A stop request raised by the worker ends the run here. A
// scroll redraws the whole view from the rings; otherwise only the live segment is drawn, and
// never while a flush is pending.
void CWvADRecordFunc::OnPerspirationTick(HDC dc, bool board, bool recordTick) {
  if (!g_pThread) return;
  CWvSerialPortFunc& port = g_pThread->serialPort;
  tickReady = 0;
  if (port.stopRequest == 1) {
    // A recording waits for the worker to have ended so that its count is final.
    if (recordTick && port.state != 2) {
      tickReady = 1;
      return;
    }
    const bool recording = mode != kModeMonitor;
    FinishPerspirationStop(board, recording);
    return;
  }
  if (port.scrolled == 1) {
    if (GetRecordDisplayLink().redrawLiveView) GetRecordDisplayLink().redrawLiveView(kNoRedrawScroll);
    port.scrolled = 0;
    port.flushPending = 0;
    // After a scroll, recording restarts the pen (0) while monitoring keeps it placed (1).
    penPositioned = recordTick ? 0 : 1;
  } else if (port.HasData() && port.flushPending == 0 && GetRecordDisplayLink().drawLiveSegment) {
    penPositioned = GetRecordDisplayLink().drawLiveSegment(penPositioned, dc);
  }
  // The elapsed time is derived from the frames recorded so far.
  if (recordTick) UpdateElapsedTime(port.recorded);
  tickReady = 1;
}

// These four ticks differ only in the board flag and the recording flag.
void CWvADRecordFunc::OnSerialMonitorTick(HDC dc) { OnPerspirationTick(dc, false, false); }
void CWvADRecordFunc::OnSerialRecordTick(HDC dc) { OnPerspirationTick(dc, false, true); }
void CWvADRecordFunc::OnAdPerspirationMonitorTick(HDC dc) { OnPerspirationTick(dc, true, false); }
void CWvADRecordFunc::OnAdPerspirationRecordTick(HDC dc) { OnPerspirationTick(dc, true, true); }
