/*
 * Runs the ECG R-point job bar: a row of buttons and two three-item popups that start R detection,
 * R-point editing, RR wave making, file reading and saving, and display options. All of these act
 * on the shared recorder globals. The constructor sets the wave graph's edit kind to R points and
 * sets the line cursors up for mouse editing. The destructor turns them off and returns the job
 * kind to wave display. Redraws go through RedrawView job codes or messages sent to the view, and
 * RegisterEcgJob installs the factories that create the bar and the R-point sheet.
 */
#include "recorder/ecg_job/ecg_job_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/time_span_picker.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/bmp_capture.h"
#include "recorder/display/wave_graph.h"
#include "recorder/ecg_job/ecg_job_ids.h"
#include "recorder/ecg_job/rdetect_dlg.h"
#include "recorder/ecg_job/replace_dialogs.h"
#include "recorder/ecg_job/rpoint_sheet.h"
#include "recorder/ecg_job/rri_spline_dlg.h"
#include "recorder/files/data_file_func.h"

namespace wv::ecgjob {
namespace {

// One caption per button index, handed over by SetButtonCaptions together with the normal enable
// set.
constexpr const char* kCaptions[12] = {"ﾌｧｲﾙ",   "R点検出",    "検出R点編集", "RR波形作成",
                                       "ｵﾌﾟｼｮﾝ", "表示時間幅", "ｵｰﾄｽｹｰﾙ",     "",
                                       "",       "表示条件",   "収録条件",    "戻る"};
// ShowPopup always adds exactly three items from either list, so each list must keep three
// entries.
constexpr const char* kFileTexts[] = {"波形読み込み", "波形保存", "心電図Ｒ点ﾃﾞｰﾀﾃｷｽﾄ保存"};
constexpr const char* kOptionTexts[] = {"クリップボード保存 (貼り付け用)", "ＨＲ(心拍数)波形を再計算作成",
                                        "<心電図波形編集>の置換方法選択"};
constexpr const char* kNoRPointsText = "検出心電図R点データがありません。";
// The readout code written into the cursor set both at setup and at teardown.
constexpr int kWaveReadoutCode = 256;

CWnd* View() { return g_pViewWnd; }
// True only while a record is loaded; every button except file and return, and every popup item
// except reading a wave, need it.
bool WithData() { return g_pADRecord && g_pADRecord->fileLoaded == 1; }

void ClearReadouts() {
  if (g_pJobBar) g_pJobBar->UpdateDispBar(wv::bars::kReadoutClear);
}

}  // namespace

// The line-cursor words of the ECG job: the R points are line cursors the mouse may edit.
void ResetEcgCursorBlock() {
  // Without a wave graph or cursor set, nothing is configured.
  if (!g_pWaveGraph || !g_pWaveGraph->cursors) return;
  CWvLineCursorSet& c = *g_pWaveGraph->cursors;
  g_pWaveGraph->ResetMouseState();
  c.xorColour = 0xFFFFFF;
  c.currentCursor = 0;
  g_pWaveGraph->ClearCursorReadouts();
  c.readoutCode = kWaveReadoutCode;
  // Mouse input and the right button are on and double-click is off, so cursors can be placed and
  // removed. The destructor turns these off again and turns readout notification back on.
  c.mouseInputOn = 1;
  c.doubleClickEnable = 0;
  c.rightButtonEnable = 1;
  c.readoutNotify = 0;
  c.requestedCount = c.cursorCount = 0;
  c.cursorsOn = 1;
  c.drawStyle = 0;
}

// The seconds are truncated and floored at 0, then split: 3725.9 s reads as 1 h 02 min 05 s. Text
// beyond the 256-byte buffer is cut off by snprintf.
std::string ListFullText(int count, double lastSeconds) {
  const int whole = std::max(0, static_cast<int>(lastSeconds));
  char text[256];
  std::snprintf(text, sizeof text,
                "Ｒ点リストが満杯(%d点)になった為、検出を終了しました。\n\n"
                "Ｒ点は、波形の先頭から %d時間%02d分%02d秒 までを検出しています。\n"
                "それ以降のＲ点は検出されていません。",
                count, whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

CWnd* MakeEcgBar(CWnd* view, int stackSlot) {
  return wv::bars::MakeShownBar<CJobBarECGRRDlg>(view, IDD_ECG_JOB_BAR, stackSlot);
}

// Installs the factories under the ECG bar and R-point sheet keys, so the bar code can create them
// on demand.
void RegisterEcgJob() {
  wv::bars::SetBarFactory(wv::bars::kEcgBar, MakeEcgBar);
  wv::bars::SetBarFactory(wv::bars::kRPointSheet, MakeRPointEditSheet);
}

}  // namespace wv::ecgjob

using namespace wv::ecgjob;

// The cursor state is reset before the edit kind is set to R points and the cursor block is
// configured.
CJobBarECGRRDlg::CJobBarECGRRDlg(CWnd* parent) : CWvButtonRowJobBar(IDD_ECG_JOB_BAR, parent) {
  if (g_pWaveGraph) {
    g_pWaveGraph->ResetCursorState();
    g_pWaveGraph->kept.editKind = wv::kEditRPoints;
  }
  ResetEcgCursorBlock();
  const wv::bars::WaveBarCaption& caption = wv::bars::WaveBarCaptionCalls();
  if (caption.setCaption) caption.setCaption("波形表示", "<心電図R点検出><血圧波形ピーク検出>", 1);
}

// The cursor set is restored only when it exists. The job kind and the caption are reset
// regardless.
CJobBarECGRRDlg::~CJobBarECGRRDlg() {
  if (g_pWaveGraph && g_pWaveGraph->cursors) {
    g_pWaveGraph->kept.editKind = wv::kEditNone;
    g_pWaveGraph->ResetCursorState();
    CWvLineCursorSet& c = *g_pWaveGraph->cursors;
    c.currentCursor = 0;
    g_pWaveGraph->ClearCursorReadouts();
    c.readoutCode = kWaveReadoutCode;
    c.mouseInputOn = c.doubleClickEnable = c.rightButtonEnable = 0;
    c.readoutNotify = 1;
    c.requestedCount = c.cursorCount = 0;
    c.cursorsOn = 0;
    c.drawStyle = 0;
  }
  if (g_pJobState) g_pJobState->jobKind = wv::kJobWaveDisplay;
  const wv::bars::WaveBarCaption& caption = wv::bars::WaveBarCaptionCalls();
  if (caption.setCaption) caption.setCaption("波形表示", "", 0);
}

// The R-point edit works on channel 0; BeginRPointEdit copies this channel to the work area.
BOOL CJobBarECGRRDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Condition set 2 keeps the ECG record's conditions while the live set may become the RRI record.
  if (g_pRecCondition) g_pRecCondition->SaveToSet(2);
  if (g_pWaveGraph) g_pWaveGraph->kept.editChannel = 0;
  return TRUE;
}

void CJobBarECGRRDlg::OnBarShown() { ApplyEcgPreset(); }

void CJobBarECGRRDlg::SetButtonCaptions() { SetButtonTexts(kCaptions, kNormalEnabled); }

// Sets the detection range to the whole record, from 0 to its length in seconds truncated to whole
// seconds.
void CJobBarECGRRDlg::ApplyEcgPreset() {
  GetTimeAxisSamples();
  if (g_pRPointDetect && g_pRecCondition) {
    g_pRPointDetect->m_rangeStartSec = 0;
    g_pRPointDetect->m_rangeEndSec = std::max(0, static_cast<int>(g_pRecCondition->LiveHeader().recordLengthSec));
  }
  ResetEcgCursorBlock();
}

// In the file popup, the first item (reading a wave) stays enabled without a record; all other
// items need data. The item count is reset before the list is rebuilt.
void CJobBarECGRRDlg::ShowPopup(int menuNumber, int buttonIndex) {
  CacheButtons();
  const char* const* texts = menuNumber == kFilePopup ? kFileTexts : kOptionTexts;
  popup.count = 0;
  popup.SetFirst(texts[0]);
  for (int i = 1; i < 3; ++i) popup.Add(texts[i]);
  const int data = WithData() ? 1 : 0;
  const int enabled[3] = {menuNumber == kFilePopup ? 1 : data, data, data};
  popup.ShowUnderButtonEnabled(menuNumber, buttons[buttonIndex], this, enabled, 3);
}

// File and return work without a record; every other button returns early unless one is loaded.
void CJobBarECGRRDlg::RunButton(int index) {
  CacheButtons();
  if (index == kFileButton) {
    ShowPopup(kFilePopup, index);
    return;
  }
  if (index == kReturnButton) {  // 戻る
    if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
    if (g_pJobState) g_pJobState->jobReturnFlag = 1;
    // The view only sets the close code here; the bars go at its next paint.
    if (View()) View()->SendMessage(wv::job::kMsgJobSwitch, wv::job::kSwitchEndJob, 0);
    return;
  }
  if (!WithData()) return;  // the other buttons need a record
  switch (index) {
    case kRDetectButton: RunRDetectDialog(); return;
    case kRPointEditButton: BeginRPointEdit(); return;
    case kRRWaveButton: {
      CWvRRIMakeSplineWaveDlg dialog(View());
      dialog.DoModal();
      return;
    }
    case kOptionButton: ShowPopup(kOptionPopup, index); return;
    case kTimeSpanButton: wv::bars::ChooseTimeSpan(View(), buttons[index]); return;
    case kAutoScaleButton:
      if (g_pWaveGraph) {
        CWaitCursor wait;
        g_pWaveGraph->AutoScaleChannels2();
      }
      wv::bars::RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
      return;
    case kDisplayConditionsButton:
      if (g_pWaveGraph && g_pWaveGraph->kept.editMouseMode == wv::kSubNone) ClearReadouts();
      wv::bars::RunDialog(wv::bars::kRecordScaleDialog, View());
      wv::bars::RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
      return;
    case kRecordConditionsButton:
      if (g_pWaveGraph && g_pWaveGraph->kept.editMouseMode == wv::kSubNone) ClearReadouts();
      if (g_pJobState) {
        g_pJobState->jobCode = wv::job::kRedraw;
        g_pJobState->jobSubCode = wv::job::kIdleSubCode;
      }
      if (g_pRecCondition) g_pRecCondition->TakeChannelSnapshot();
      wv::bars::RunDialog(wv::bars::kRecConditionSheet, View());
      return;
    default: return;  // 1121 and 1122 carry no action
  }
}

// The RR statistics, limits and abnormal count are recomputed after the dialog closes, whether or
// not it was confirmed. Only IDOK triggers a redraw. The standard deviation output is not used
// here.
INT_PTR CJobBarECGRRDlg::RunRDetectDialog() {
  CWvRDetectDlg dialog(View());
  const INT_PTR result = dialog.DoModal();
  if (g_pRPointDetect) {
    CWaitCursor wait;
    double sd = 0.0;
    g_pRPointDetect->ComputeRrStatistics(sd);
    g_pRPointDetect->ComputeRrLimits();
    g_pRPointDetect->FillMissingRrLimits();
    g_pRPointDetect->CountAbnormalRr();
  }
  if (result == IDOK) wv::bars::RedrawView(wv::job::kRedraw, wv::job::kOperationSubCode);
  return result;
}

void CJobBarECGRRDlg::BeginRPointEdit() {
  ClearReadouts();
  // The R points are what the edit works on: erasing the cursors empties them, so they are
  // put back from the detector's list (erase, publish, redraw 204/3).
  if (g_pRPointDetect) {
    g_pRPointDetect->RedrawRPoints();
  } else {
    wv::bars::RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
  }
  // Only after the R points are back does the view begin the edit; the buttons then switch to the
  // edit set.
  if (View()) View()->SendMessage(wv::job::kMsgJobDrawNow, wv::job::kBeginEdit, wv::job::kNoSubCode);
  EnableButtons(kEditEnabled);
  // The restore copy of the ECG channel, from which 復元実行 takes sections back.
  if (g_pRecCondition && g_pWaveGraph) g_pRecCondition->CopyChannelToWorkArea(g_pWaveGraph->kept.editChannel);
}

void CJobBarECGRRDlg::OnPopupItem(int menuNumber, int n) {
  if (menuNumber == kFilePopup) {
    // Reading a wave is the one file item allowed with no record loaded.
    if (n != kEcgReadWaveItem && !WithData()) return;
    switch (n) {
      case kEcgReadWaveItem: ReadWaveFile(); return;
      case kEcgSaveWaveItem:
        if (View()) View()->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpFile, wv::files::kOpSaveWave);
        wv::bars::RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
        return;
      case kEcgRRTextItem:
        // Saving R-point text needs at least one detected R point; otherwise an error box is shown
        // and nothing is sent.
        if (!g_pRPointDetect || g_pRPointDetect->m_list.count <= 0) {
          AfxMessageBox(kNoRPointsText, MB_OK | MB_ICONERROR);
          return;
        }
        if (View()) View()->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpFile, wv::files::kOpRRIntervalText);
        if (g_pJobState) g_pJobState->fileOperationResult = 0;
        return;
      default: return;
    }
  }
  if (menuNumber != kOptionPopup || !WithData()) return;
  switch (n) {
    case kEcgClipboardItem:
      if (g_pClipboardBitmap) g_pClipboardBitmap->CopyGraphToClipboard();
      return;
    case kEcgHeartRateItem:
      if (g_pAnalysis) g_pAnalysis->MakeHeartRateChannel();
      // The trace cache is keyed only by window position, so after the channel data changes it
      // must be cleared or the old decimated trace would be drawn.
      if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
      wv::bars::RedrawView(wv::job::kRedraw, wv::job::kOperationSubCode);
      return;
    case kEcgReplaceTypeItem: {
      CWvECGReplaceTypeSelectDlg dialog(View());
      dialog.DoModal();
      return;
    }
    default: return;
  }
}

// The caption update and the cleared file result happen even when reading fails (-1). On success
// the conditions are saved to set 2, as in OnInitDialog, and the preset is applied before
// redrawing from the start.
void CJobBarECGRRDlg::ReadWaveFile() {
  ClearReadouts();
  const int result = g_pDataFile ? g_pDataFile->ReadWaveFile() : -1;
  const wv::bars::WaveBarCaption& caption = wv::bars::WaveBarCaptionCalls();
  if (caption.updateWithFile) caption.updateWithFile();
  if (g_pJobState) g_pJobState->fileOperationResult = 0;
  if (result == -1) return;
  if (g_pRecCondition) g_pRecCondition->SaveToSet(2);
  ApplyEcgPreset();
  wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::job::kRedrawFromStartSubCode);
}

// The left arrow runs button 5, and any other key runs button 6.
void CJobBarECGRRDlg::OnArrowKey(WPARAM key) { RunButton(key == VK_LEFT ? 5 : 6); }
