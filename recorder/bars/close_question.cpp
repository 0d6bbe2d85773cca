#include "recorder/bars/close_question.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/measure_bar.h"
#include "recorder/bars/vkm_measure_bar.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"

namespace wv::bars {
namespace {

bool IsRecordingJob(int kind) {
  return kind == kJobAnalogRecording || kind == kJobSerialPerspiration || kind == kJobBoardPerspiration;
}

bool RecordingRuns() { return g_pADRecord->state == rec::kStateRunning && g_pADRecord->mode == rec::kModeRecording; }

bool HoldsRecording(int kind) {
  return kind == kJobAnalogRecording ? AnalogEngineHoldsRecording() : VkmEngineHoldsRecording();
}

// Ends the running recording now, as its stop button and the engine's next tick would: the record
// is cut to whole seconds and the worker of a perspiration recording has ended.
void StopRunningRecording(int kind) {
  CWvADRecordFunc& engine = *g_pADRecord;
  switch (kind) {
    case kJobAnalogRecording: {
      const int length = g_pRecCondition ? g_pRecCondition->LiveHeader().samplesPerChannel : engine.recordedCount;
      engine.endCount = std::min(engine.recordedCount, length);
      engine.StopRecording(g_pViewWnd ? g_pViewWnd->m_hWnd : nullptr);
      break;
    }
    case kJobSerialPerspiration: engine.StopSerialRecording(); break;
    default: engine.StopAdPerspirationRecording(); break;
  }
}

}  // namespace

bool ConfirmCloseOfRecordingJob() {
  if (!g_pADRecord || !g_pJobState || !IsRecordingJob(g_pJobState->jobKind)) return true;
  const int kind = g_pJobState->jobKind;
  if (!RecordingRuns() && !(HoldsRecording(kind) && !g_pADRecord->recordingSaved)) return true;
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  // A finished analog recording has its end-of-recording question; a recording that still runs,
  // or a perspiration record, the question of the save button ("波形収録があります。...").
  const char* question = kind == kJobAnalogRecording && !RecordingRuns() ? kSaveQuestion : kVkmSaveQuestion;
  const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDNO) return true;
  // The recording may have reached its length while the question was up. Its end, which the stop
  // reports while the save below asks for the file, asks the question no second time.
  g_pADRecord->saveQuestionAsked = 1;
  if (RecordingRuns()) StopRunningRecording(kind);
  if (!HoldsRecording(kind)) {
    AfxMessageBox(kNoWaveData, MB_OK | MB_ICONERROR);  // too short to be kept
    return true;
  }
  return SaveLiveRecording() != -1;
}

}  // namespace wv::bars
