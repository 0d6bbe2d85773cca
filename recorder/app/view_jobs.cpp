// The view's job protocol: the menu commands that start jobs, the user messages through which
// the bars, dialogs and engines report back, the timer and the keys.
#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/resource.h"
#include "recorder/app/sigmont_doc.h"
#include "recorder/app/sigmont_view.h"
#include "recorder/app/view_graph_calls.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/main_menu.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/vkm_measure_bar.h"
#include "recorder/bars/vkm_readout_bar.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"

namespace job = wv::job;
using wv::bars::DialogKind;

namespace {
// This is the timer id that OnTimer turns into posted record ticks. Any other timer id goes
// straight to CView::OnTimer.
constexpr UINT_PTR kRecordTimer = 1;
}

// The three print commands go to CView's own print handlers. Every job::kMsg* entry is a user
// message by which bars, dialogs and engines call back into the view.
BEGIN_MESSAGE_MAP(CSigmontProView, CView)
ON_COMMAND(ID_ANALOG_RECORDING, &CSigmontProView::OnAnalogRecording)
ON_COMMAND(ID_PERSPIRATION_RECORDING_AD, &CSigmontProView::OnPerspirationRecordingAD)
ON_COMMAND(ID_PERSPIRATION_RECORDING_SERIAL, &CSigmontProView::OnPerspirationRecordingSerial)
ON_COMMAND(ID_WAVE_DISPLAY, &CSigmontProView::OnWaveDisplay)
ON_COMMAND(ID_SERIAL_PORT_SETTINGS, &CSigmontProView::OnSerialPortSettings)
ON_COMMAND(ID_BOARD_INFO, &CSigmontProView::OnBoardInfo)
ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
ON_MESSAGE(job::kMsgRecordTick, &CSigmontProView::OnRecordTick)
ON_MESSAGE(job::kMsgJobOperation, &CSigmontProView::OnJobOperation)
ON_MESSAGE(job::kMsgJobDrawNow, &CSigmontProView::OnJobDrawNow)
ON_MESSAGE(job::kMsgJobInvalidate, &CSigmontProView::OnJobInvalidate)
ON_MESSAGE(job::kMsgJobSwitch, &CSigmontProView::OnJobSwitch)
ON_MESSAGE(job::kMsgJobPanelCommand, &CSigmontProView::OnJobPanelCommand)
ON_MESSAGE(job::kMsgShowMessage, &CSigmontProView::OnShowMessage)
ON_MESSAGE(job::kMsgJobUnavailable, &CSigmontProView::OnJobUnavailable)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

// ---- Menu commands ----

void CSigmontProView::StartJob(int kind, std::int64_t code) {
  // With no job state nothing happens, and the menu stays enabled. Otherwise the kind and its
  // opening code are stored and the main menu is disabled. InvalidateCleared then makes the next
  // OnDraw start from a white screen and dispatch the new kind's opening code.
  if (!g_pJobState) return;
  g_pJobState->jobKind = kind;
  EnableMainMenu(this, 0, 0);
  g_pJobState->jobCode = code;
  g_pJobState->jobSubCode = wv::job::kNoSubCode;
  InvalidateCleared();
}

void CSigmontProView::OnAnalogRecording() { StartJob(wv::kJobAnalogRecording, job::kOpenRecording); }
void CSigmontProView::OnPerspirationRecordingAD() { StartJob(wv::kJobBoardPerspiration, job::kOpenRecording); }
void CSigmontProView::OnPerspirationRecordingSerial() { StartJob(wv::kJobSerialPerspiration, job::kOpenRecording); }
void CSigmontProView::OnWaveDisplay() { StartJob(wv::kJobWaveDisplay, job::kOpenWave); }

// The serial port dialog opens only when the thread object has been published.
void CSigmontProView::OnSerialPortSettings() {
  if (g_pThread) wv::bars::RunDialog(wv::bars::kSerialPortDialog, this);
}

void CSigmontProView::OnBoardInfo() { wv::bars::RunDialog(wv::bars::kBoardInfoDialog, this); }

void CSigmontProView::InvalidateCleared() {
  // clearFlag 1 makes the next DrawOffscreen fill the whole off-screen picture white before
  // drawing. Invalidate(TRUE) also erases the window background.
  memDC_.clearFlag = 1;
  Invalidate(TRUE);
}

// ---- User messages ----

LRESULT CSigmontProView::OnRecordTick(WPARAM wParam, LPARAM) {
  // Both perspiration kinds go to PerspirationTick. Analog recording runs the monitor or record
  // tick according to the engine's mode. Every other kind ignores the tick.
  if (!g_pADRecord || !g_pJobState) return 0;
  const int kind = g_pJobState->jobKind;
  if (kind == wv::kJobSerialPerspiration || kind == wv::kJobBoardPerspiration) {
    PerspirationTick(kind, wParam);
    return 0;
  }
  if (kind != wv::kJobAnalogRecording) return 0;
  // The engine draws straight into a client DC outside of WM_PAINT. The picture held by the
  // off-screen context is not touched.
  CClientDC dc(this);
  if (g_pADRecord->mode == wv::rec::kModeMonitor)
    g_pADRecord->OnMonitorTick(m_hWnd, dc.GetSafeHdc());
  else
    g_pADRecord->OnRecordTick(m_hWnd, dc.GetSafeHdc());
  // After each analog tick, the readout bar shows the recording time.
  if (g_pJobBar) g_pJobBar->UpdateDispBar(wv::bars::kReadoutRecordTime);
  return 0;
}

void CSigmontProView::PerspirationTick(int kind, WPARAM wParam) {
  {
    CClientDC dc(this);
    const bool board = kind == wv::kJobBoardPerspiration;
    // Only wParam 1, which is what OnTimer posts, runs a monitor or record tick. With any other
    // value, only the record time on the readout is refreshed.
    if (wParam == 1) {
      if (g_pADRecord->mode == wv::rec::kModeMonitor)
        board ? g_pADRecord->OnAdPerspirationMonitorTick(dc.GetSafeHdc())
              : g_pADRecord->OnSerialMonitorTick(dc.GetSafeHdc());
      else
        board ? g_pADRecord->OnAdPerspirationRecordTick(dc.GetSafeHdc())
              : g_pADRecord->OnSerialRecordTick(dc.GetSafeHdc());
    }
  }
  if (!g_pJobBar) return;
  // The slot kVkmDispBar is cast to the perspiration readout dialog. The IsWindow test skips a bar
  // whose window is already gone.
  auto* readout = static_cast<CWvDispVKMBarDlg*>(g_pJobBar->Bar(wv::bars::kVkmDispBar));
  if (readout && ::IsWindow(readout->m_hWnd)) readout->ShowRecordTime();
}

// wParam picks the operation and lParam is its argument. Measure and wave jobs are dispatched with
// sub code 0 on a client DC, which draws immediately.
LRESULT CSigmontProView::OnJobOperation(WPARAM wParam, LPARAM lParam) {
  CClientDC dc(this);
  bool repaint = false;
  switch (wParam) {
    case job::kOpMeasureJob:
      if (g_pJobBar) g_pJobBar->DispatchMeasureJob(lParam, 0, this, &dc);
      break;
    case job::kOpWaveJob:
      if (g_pJobBar) g_pJobBar->DispatchWaveJob(lParam, 0, this, &dc);
      break;
    case job::kOpReadout:
      if (g_pJobBar) g_pJobBar->UpdateDispBar(lParam);
      break;
    case job::kOpEventMark: ViewGraphAddEventMarkNow(&dc, static_cast<int>(lParam)); break;
    case job::kOpFile:
      if (g_pJobBar) g_pJobBar->RunFileOperation(lParam, this);
      break;
    case job::kOpSmoothing:
    case job::kOpFirFilter:
      // The job pair changes to kRedraw with kOperationSubCode only when the dialog was not
      // cancelled. The next paint then runs the operation. The screen is cleared and repainted in
      // either case.
      if (wv::bars::RunDialog(wParam == job::kOpSmoothing ? wv::bars::kSmoothingDialog : wv::bars::kFirFilterDialog,
                              this) != IDCANCEL &&
          g_pJobState) {
        g_pJobState->jobCode = job::kRedraw;
        g_pJobState->jobSubCode = job::kOperationSubCode;
      }
      memDC_.clearFlag = 1;
      repaint = true;
      break;
    case job::kOpDifferentiation:
      RunDifferentiationDialog();
      memDC_.clearFlag = 1;
      repaint = true;
      break;
    case job::kOpIntegral:
      RunIntegralDialog();
      memDC_.clearFlag = 1;
      repaint = true;
      break;
    // Re-laying out the bars repaints without setting clearFlag, so the off-screen picture is
    // drawn over and not wiped.
    case job::kOpRelayout:
      RepositionJobBars();
      repaint = true;
      break;
    case job::kOpBitmapSave:
      wv::bars::RunDialog(wv::bars::kBitmapSave, this);
      repaint = true;
      break;
    default: break;
  }
  // Invalidate(TRUE) erases the window background, not the off-screen picture. Only the cases
  // above that set clearFlag start the next paint from white.
  if (repaint) Invalidate(TRUE);
  return 0;
}

// The code runs now on a client DC instead of waiting for WM_PAINT, and wParam 0 is ignored.
// Afterwards the pair falls back to kRedraw with kIdleSubCode, so later paints repeat the picture
// and not the job.
LRESULT CSigmontProView::OnJobDrawNow(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0 || !g_pJobState) return 0;
  // Both values are truncated to 32 bits before they are stored.
  g_pJobState->jobCode = static_cast<std::int32_t>(wParam);
  g_pJobState->jobSubCode = static_cast<std::int32_t>(lParam);
  {
    CClientDC dc(this);
    DrawJob(this, &dc, g_pJobState->jobCode, g_pJobState->jobSubCode);
  }
  g_pJobState->jobCode = job::kRedraw;
  g_pJobState->jobSubCode = job::kIdleSubCode;
  return 0;
}

// The pair is stored for the deferred paint. Invalidate(FALSE) leaves the background and clearFlag
// alone, so the code draws over the current off-screen picture.
LRESULT CSigmontProView::OnJobInvalidate(WPARAM wParam, LPARAM lParam) {
  if (!g_pJobState) return 0;
  g_pJobState->jobCode = static_cast<std::int32_t>(wParam);
  g_pJobState->jobSubCode = static_cast<std::int32_t>(lParam);
  Invalidate(FALSE);
  return 0;
}

LRESULT CSigmontProView::OnJobSwitch(WPARAM wParam, LPARAM lParam) {
  if (!g_pJobState) return 0;
  CWvJobState& js = *g_pJobState;
  switch (wParam) {
    case job::kSwitchToWave:
      // Switching to the wave display acts only when lParam is kRedraw. With any other lParam the
      // state stays as it is, but the screen is still cleared and repainted below.
      if (lParam == job::kRedraw) {
        js.jobKind = wv::kJobWaveDisplay;
        js.jobCode = job::kRedraw;
        js.jobSubCode = job::kIdleSubCode;
      }
      break;
    case job::kSwitchToFrequency:
      js.jobKind = wv::kJobFrequencyDisplay;
      js.jobCode = lParam;
      js.jobSubCode = wv::job::kNoSubCode;
      break;
    case job::kSwitchEndJob:
      // jobKind is kept, so the next paint hands kCloseJob to the ending kind's own dispatcher.
      js.jobCode = job::kCloseJob;
      js.jobSubCode = wv::job::kNoSubCode;
      ReenableMainMenu(this);
      break;
    case job::kSwitchToEcg:
      js.jobKind = wv::kJobEcgEditing;
      js.jobCode = lParam;
      js.jobSubCode = wv::job::kNoSubCode;
      break;
    case job::kSwitchToFilterDesign:
      // The current job's bars close and the menu is disabled before the filter design kind takes
      // over, much as StartJob does.
      if (g_pJobBar) g_pJobBar->CloseCurrentJobBars();
      EnableMainMenu(this, 0, 0);
      js.jobKind = wv::kJobFilterDesign;
      js.jobCode = lParam;
      js.jobSubCode = wv::job::kNoSubCode;
      break;
    // An unknown switch returns before InvalidateCleared, so nothing is repainted.
    default: return 0;
  }
  InvalidateCleared();
  return 0;
}

LRESULT CSigmontProView::OnJobPanelCommand(WPARAM wParam, LPARAM) {
  if (!g_pJobBar) return 0;
  switch (wParam) {
    case job::kPanelCloseExtra: g_pJobBar->CloseExtraPanel(); break;
    case job::kPanelCloseRPointSheet: g_pJobBar->CloseRPointEditSheet(3); break;
    case job::kPanelOpenRPointSheet: g_pJobBar->OpenRPointEditSheet(3, this); break;
    default: break;
  }
  return 0;
}

LRESULT CSigmontProView::OnShowMessage(WPARAM wParam, LPARAM lParam) {
  // Focus returns to the view even when no answer word is published.
  SetFocus();
  if (!g_pAnswerWord) return 0;
  *g_pAnswerWord = IDNO;
  const auto id = static_cast<unsigned>(lParam);
  switch (wParam) {
    case job::kBoxWarning: ShowWarningById(id); break;
    case job::kBoxInformation: ShowInfoById(id); break;
    case job::kBoxError: ShowErrorById(id); break;
    case job::kBoxYesNo: AskYesNoById(g_pAnswerWord, id); break;
    default: break;
  }
  return 0;
}

LRESULT CSigmontProView::OnJobUnavailable(WPARAM wParam, LPARAM) {
  // The job's bars are not part of this build: say so, give the menu back and show the empty
  // screen again, so the program goes on as before the command.
  wv::bars::ShowJobNotAvailable(static_cast<int>(wParam));
  // The job state is reset only when the unavailable kind is the current one. The menu and the
  // screen are restored in every case.
  if (g_pJobState && g_pJobState->jobKind == static_cast<int>(wParam)) {
    g_pJobState->jobKind = wv::kJobNone;
    g_pJobState->jobCode = job::kRedraw;
    g_pJobState->jobSubCode = job::kIdleSubCode;
  }
  ReenableMainMenu(this);
  InvalidateCleared();
  return 0;
}

// ---- Timer and keys ----

void CSigmontProView::OnTimer(UINT_PTR id) {
  // A tick is posted only after the record engine sets tickReady to 1. Posting queues it behind
  // waiting messages instead of running it inside the timer.
  if (id == kRecordTimer && g_pADRecord && g_pADRecord->tickReady == 1 && g_pJobState) {
    const int kind = g_pJobState->jobKind;
    if (kind == wv::kJobAnalogRecording) {
      // While an analog recording is not running, the handler returns before CView::OnTimer is
      // called.
      if (g_pADRecord->state != wv::rec::kStateRunning) return;
      PostMessage(job::kMsgRecordTick, 1, 0);
    } else if (kind == wv::kJobSerialPerspiration || kind == wv::kJobBoardPerspiration) {
      PostMessage(job::kMsgRecordTick, 1, 0);
    }
  }
  CView::OnTimer(id);
}

BOOL CSigmontProView::PreTranslateMessage(MSG* msg) {
  const int kind = g_pJobState ? g_pJobState->jobKind : wv::kJobNone;
  // During a running analog recording with a measure bar, F1 to F8 become event marks 1 to 8. For
  // example, F3 gives VK_F3 - VK_F1 + 1 = 3. SendMessage places the mark before the key goes on to
  // the later checks.
  if (kind == wv::kJobAnalogRecording && msg->message == WM_KEYDOWN && msg->wParam >= VK_F1 && msg->wParam <= VK_F8 &&
      g_pJobBar && g_pJobBar->Has(wv::bars::kMeasureBar) && g_pADRecord && g_pADRecord->state == wv::rec::kStateRunning)
    SendMessage(job::kMsgJobOperation, job::kOpEventMark, static_cast<LPARAM>(msg->wParam - VK_F1 + 1));
  if (kind == wv::kJobSerialPerspiration || kind == wv::kJobBoardPerspiration) TranslatePerspirationKeys(msg);
  // A key that StepCursorByKey consumes is not passed on to CView.
  if (msg->message == WM_KEYDOWN && wv::bars::StepCursorByKey(msg->wParam)) return TRUE;
  return CView::PreTranslateMessage(msg);
}

void CSigmontProView::TranslatePerspirationKeys(const MSG* msg) {
  // Event comments go to the perspiration readout bar while a perspiration recording runs.
  if (msg->message != WM_KEYDOWN || !g_pJobBar) return;
  auto* bar = static_cast<CJobBarVKMMeasureDlg*>(g_pJobBar->Bar(wv::bars::kVkmMeasureBar));
  auto* readout = static_cast<CWvDispVKMBarDlg*>(g_pJobBar->Bar(wv::bars::kVkmDispBar));
  // Keys act only when the measure bar has eventKeys set to 1 and the readout window exists.
  if (!bar || bar->eventKeys != 1 || !readout || !::IsWindow(readout->m_hWnd)) return;
  const auto key = static_cast<UINT>(msg->wParam);
  auto markWithComment = [&] {
    readout->ShowVKMEventComment();
    // commentNumber counts from 0 and the posted code from 1. For example, F3 sets commentNumber
    // 2, shows that comment and posts 3.
    readout->PostMessage(job::kMsgVkmEvent, wv::bars::kVkmEventSetCode, readout->commentNumber + 1);
  };
  if (key == VK_RETURN) {
    markWithComment();
  } else if (key >= VK_F1 && key <= VK_F8) {
    readout->commentNumber = static_cast<int>(key - VK_F1);
    markWithComment();
  } else if (key == VK_UP || key == VK_DOWN) {
    // Up and Down move the selected comment by one and show it without placing a mark. SetFocus
    // keeps the keys coming to the view.
    readout->commentNumber += key == VK_UP ? 1 : -1;
    readout->ShowVKMEventComment();
    SetFocus();
  } else if (key == VK_DELETE) {
    readout->DeleteLastEventMark();
  }
}

// ---- Modal dialogs for the bars ----

INT_PTR CSigmontProView::OpenRecordScaleDialog(CWnd* parent) {
  return wv::bars::RunDialog(wv::bars::kRecordScaleDialog, parent);
}

INT_PTR CSigmontProView::OpenRecConditionSheet(CWnd* parent) {
  // A channel snapshot is taken before either condition sheet opens, when the conditions object
  // exists.
  if (g_pRecCondition) g_pRecCondition->TakeChannelSnapshot();
  return wv::bars::RunDialog(wv::bars::kRecConditionSheet, parent);
}

INT_PTR CSigmontProView::OpenVKMRecConditionSheet(CWnd* parent) {
  if (g_pRecCondition) g_pRecCondition->TakeChannelSnapshot();
  return wv::bars::RunDialog(wv::bars::kVkmRecConditionSheet, parent);
}

namespace {
// A cancelled dialog returns with nothing changed. Otherwise, when BuildActiveChannelMap reports
// 0, the first input flag is set and the map is rebuilt. The job pair then asks the next paint to
// run the operation.
INT_PTR RunChannelOperationDialog(DialogKind kind, CWnd* view) {
  const INT_PTR result = wv::bars::RunDialog(kind, view);
  if (result == IDCANCEL || !g_pRecCondition || !g_pJobState) return result;
  if (g_pRecCondition->BuildActiveChannelMap() == 0) {
    g_pRecCondition->LiveHeader().inputFlags[0] = 1;
    g_pRecCondition->BuildActiveChannelMap();
  }
  g_pJobState->jobCode = job::kRedraw;
  g_pJobState->jobSubCode = job::kOperationSubCode;
  return result;
}
}  // namespace

INT_PTR CSigmontProView::RunDifferentiationDialog() {
  return RunChannelOperationDialog(wv::bars::kDifferentiationDialog, this);
}
INT_PTR CSigmontProView::RunIntegralDialog() { return RunChannelOperationDialog(wv::bars::kIntegralDialog, this); }

INT_PTR CSigmontProView::RunChannelSelectDialog() {
  const INT_PTR result = wv::bars::RunDialog(wv::bars::kChannelSelectDialog, this);
  // Only IDOK rereads the data. RedrawWithJobCode stores the same pair again and paints at once on
  // a client DC.
  if (result == IDOK && g_pJobState) {
    g_pJobState->jobCode = job::kRedrawAfterChange;
    g_pJobState->jobSubCode = wv::job::kRereadSubCode;
    memDC_.clearFlag = ViewGraphCanScroll(6) ? 1 : 0;
    RedrawWithJobCode(job::kRedrawAfterChange, job::kRereadSubCode);
  }
  return result;
}
