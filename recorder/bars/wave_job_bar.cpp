#include "recorder/bars/wave_job_bar.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/ch_select_bar.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/time_span_picker.h"
#include "recorder/bars/view_state.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/bmp_capture.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/index_data.h"

namespace wv::bars {
namespace {
WaveBarCaption waveBarCaption;

constexpr const char* kWaveButtonTexts[12] = {"ﾌｧｲﾙ",    "解析",    "演算処理", "波形編集", "ｵﾌﾟｼｮﾝ",   "表示時間幅",
                                              "ｵｰﾄｽｹｰﾙ", "ｻｰﾁｶｰｿﾙ", "2本ｶｰｿﾙ",  "表示条件", "収録条件", "終了"};
constexpr const char* kJobTitle = "波形表示";
constexpr const char* kNoDataText = "波形データがありません。";
constexpr const char* kOneHertzText = "1Hzｻﾝﾌﾟﾘﾝｸﾞ周期は間引き書き込み出来ません。";
constexpr const char* kTextRangeText = "テキストセーブする範囲エラー";
constexpr const char* kNoSearchCursorText = "サーチカーソルが表示されていません。";
constexpr const char* kNoTwoCursorsText = "区間指定の<2本カーソル>が表示されていません。";
constexpr int kWholeRecordAxis = 81;
constexpr int kSixtySecondsAxis = 38;

// Popup texts by kind (index 0 unused).
const std::vector<const char*> kPopupTexts[] = {
    {},
    {"波形読込", "<発汗計:KRT-880型式>テキストファイル読込", "ファイルCH合成処理", "波形保存", "間引き波形保存",
     "テキスト保存", "画面保存", "印刷", "DATASET形式ファイル読込", "バイナリ形式ファイル読込"},
    {"周波数解析", "ガボールウェーブレット周波数解析", "心電図R点・RR間隔編集", "フィルタ設計"},
    {"スムージング演算", "フィルター演算", "微分演算", "積分演算", "定数四則演算", "指標(平均、最大、面積)算出"},
    {"ｻｰﾁｶｰｿﾙの左側波形削除", "ｻｰﾁｶｰｿﾙの右側波形削除", "2本ｶｰｿﾙ区間の波形削除", "2本ｶｰｿﾙ区間の波形切り取り",
     "2本ｶｰｿﾙ区間にゼロ値代入", "[発汗波形]負の数値にゼロ値代入", "波形編集(スプライン補間)", "曲線ﾄﾚﾝﾄﾞ除去",
     "多点直線ﾄﾚﾝﾄﾞ除去(2点間直線式)", "直線ﾄﾚﾝﾄﾞ除去(2点間直線式)"},
    {"イベントコメント設定", "シングル座標単位登録", "波形編集[許可/禁止]設定", "クリップボード保存 (貼り付け用)",
     "チャンネルの削除・追加", "CH並び替え・CHｺﾋﾟｰ機能", "チャンネル時間軸補正処理", "リサンプリング波形作成",
     "正弦波作成", "正弦波スイープ(掃引)波形作成"},
};

// The cursors of the waveform display show their times and the shown channels' values on the
// readout bar with every change (an edit operation's cursors use the words for their own).
void ShowCursorReadouts() {
  if (!g_pLineCursors) return;
  g_pLineCursors->readoutCode = static_cast<int>(kReadoutCursorValues);
  g_pLineCursors->readoutNotify = 1;
}

bool WaveEditProhibited() { return g_pRecCondition && g_pRecCondition->LiveHeader().waveEditProhibit != 0; }

CWnd* View() { return g_pViewWnd; }

void ShowNotYet(const char* name) {
  CString text;
  text.Format("「%s」は、このバージョンではまだ使用できません。", name);
  AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

void FocusView() {
  if (View()) View()->SetFocus();
}

void ClearReadouts() {
  if (g_pJobBar) g_pJobBar->UpdateDispBar(kReadoutClear);
}

// Opens a panel of the job through the view, or says that this build does not have it. The
// calculation panels are asked for by a posted message (1227), the file panels by a job drawn at
// once (1229) after the cursors are put away.
void OpenJobPanel(int slot, int jobCode, const char* name) {
  if (!HasBarFactory(slot)) {
    ShowNotYet(name);
    return;
  }
  if (!View()) return;
  if (jobCode == wv::job::kOpenFourOperations || jobCode == wv::job::kOpenIndexList) {
    View()->PostMessage(wv::job::kMsgJobOperation, wv::job::kOpWaveJob, jobCode);
    return;
  }
  if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
  View()->SendMessage(wv::job::kMsgJobDrawNow, static_cast<WPARAM>(jobCode), 0);
}

// The edits at the search cursor or between the two cursors, and the perspiration channels'
// negative values: each asks its own question; true when the record changed.
bool RunCursorEdit(int n) {
  if (!g_pWaveGraph || !g_pRecCondition) return false;
  const CWvLineCursorSet& cursors = *g_pWaveGraph->cursors;
  const bool searchCursor = cursors.cursorsOn && cursors.requestedCount == 1;
  const bool twoCursors = cursors.cursorsOn && cursors.requestedCount == 2;
  if (n <= kDeleteRightItem && !searchCursor) {
    AfxMessageBox(kNoSearchCursorText, MB_OK | MB_ICONERROR);
    return false;
  }
  if (n >= kDeleteSectionItem && n <= kZeroSectionItem && !twoCursors) {
    AfxMessageBox(kNoTwoCursorsText, MB_OK | MB_ICONERROR);
    return false;
  }
  CWvRecConditionFunc& rc = *g_pRecCondition;
  const int first = cursors.cursorPositions[0];
  const int second = cursors.cursorPositions[1];
  switch (n) {
    case kDeleteLeftItem: return rc.DeleteLeftOfCursor(first) != 0;
    case kDeleteRightItem: return rc.DeleteRightOfCursor(first) != 0;
    case kDeleteSectionItem: return rc.DeleteSection(first, second) != 0;
    case kCutSectionItem: return rc.CutSection(first, second) != 0;
    case kZeroSectionItem: return rc.ZeroSection(first, second) != 0;
    default: return rc.ZeroNegativePerspiration() != 0;
  }
}

// The samples a text save covers: between two placed cursors, else the display window; false
// when the cursors give no range or the range is empty, reversed or beyond the record.
bool TextSaveRange(int& first, int& last) {
  if (!g_pWaveGraph || !g_pRecCondition) return false;
  const CWvLineCursorSet& cursors = *g_pWaveGraph->cursors;
  if (cursors.cursorsOn && cursors.cursorCount == 2) {
    first = std::min(cursors.cursorPositions[0], cursors.cursorPositions[1]);
    last = std::max(cursors.cursorPositions[0], cursors.cursorPositions[1]);
  } else if (!cursors.cursorsOn || cursors.cursorCount == 1) {
    first = g_pWaveGraph->windowStart;
    last = g_pWaveGraph->windowEnd;
  } else {
    return false;
  }
  const int samples = g_pRecCondition->LiveHeader().samplesPerChannel;
  return first < last && first <= samples && last <= samples;
}

// Runs a data-file operation as the work bars do (message 1227 with wParam 6); the result the
// job state keeps is taken and reset.
int RunFileOperationThroughView(int operation) {
  if (!View()) return -1;
  View()->SendMessage(job::kMsgJobOperation, job::kOpFile, operation);
  int result = -1;
  if (g_pJobState) {
    result = g_pJobState->fileOperationResult;
    g_pJobState->fileOperationResult = 0;
  }
  return result;
}
}  // namespace

void SetWaveBarCaption(const WaveBarCaption& c) { waveBarCaption = c; }
const WaveBarCaption& WaveBarCaptionCalls() { return waveBarCaption; }

bool IsWavePopupItemEnabled(int popup, int n, bool withData) {
  switch (popup) {
    // Every item is offered with data, the items its popup greys in every state too: an item
    // whose work this build does not have says so when it is chosen.
    case kFilePopup: return withData || IsWaveFileReader(n);
    // A record marked as not to be edited (its indices were computed from it) keeps its samples:
    // every item that rewrites them is greyed; the index computation only reads them.
    case kCalculationPopup: return withData && (n == kIndexComputationItem || !WaveEditProhibited());
    case kWaveEditPopup: return withData && !WaveEditProhibited();
    case kOptionsPopup: return n <= kSingleAxisUnitItem || withData;
    // The frequency, wavelet and ECG jobs need a record; the filter design needs none.
    case kAnalysisPopup: return withData || n == kFilterDesignItem;
    default: return false;
  }
}

CWnd* MakeWaveJobBar(CWnd* view, int stackSlot) {
  return MakeShownBar<CJobBarWaveDlg>(view, kWaveBarDialog, stackSlot);
}

}  // namespace wv::bars

using namespace wv::bars;

BEGIN_MESSAGE_MAP(CJobBarWaveDlg, CDialogEx)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

bool wv::bars::StepCursorByKey(WPARAM key) {
  if (key != VK_LEFT && key != VK_RIGHT) return false;
  if (!g_pWaveGraph || !g_pLineCursors || !g_pLineCursors->cursorsOn || !g_pJobState ||
      g_pJobState->jobKind != wv::kJobWaveDisplay)
    return false;
  g_pWaveGraph->StepKeyCursor(key == VK_LEFT ? -1 : 1);
  return true;
}

CJobBarWaveDlg::CJobBarWaveDlg(CWnd* parent) : CDialogEx(kWaveBarDialog, parent) {
  // The job begins with no cursor: none shown, requested or placed, the mouse not taken.
  if (g_pWaveGraph) g_pWaveGraph->ResetCursorState();
  if (waveBarCaption.setCaption) waveBarCaption.setCaption(kJobTitle, "", 1);
}

CJobBarWaveDlg::~CJobBarWaveDlg() {
  // Nor do the job's cursors outlive it: the next job's paints would draw them again.
  if (g_pWaveGraph) g_pWaveGraph->ResetCursorState();
  if (waveBarCaption.setCaption) waveBarCaption.setCaption("", "", 0);
  popup.Release();
}

BOOL CJobBarWaveDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (g_pJobState && g_pJobState->jobReturnFlag == 1) {
    g_pJobState->jobReturnFlag = 0;  // another job handed the screen back as it was
    return TRUE;
  }
  if (g_pADRecord) g_pADRecord->ResetStatus();
  if (g_pRecCondition) {
    int& axis = g_pRecCondition->Live().timeAxisIndex;
    if (axis == kWholeRecordAxis) axis = kSixtySecondsAxis;
    g_pRecCondition->GetSet(2).Reset();
  }
  if (g_pWaveGraph) g_pWaveGraph->windowStart = g_pWaveGraph->windowEnd = 0;
  return TRUE;
}

void CJobBarWaveDlg::BindButtons() {
  for (int i = 0; i < 12; ++i) buttons[i] = GetDlgItem(kWaveBarButtonIds[i]);
}

void CJobBarWaveDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  if (!show) return;
  if (g_pWaveGraph)
    for (int i = 0; i < 10; ++i) g_pWaveGraph->ClearBarRect(i);
  PlaceBar();
  for (int i = 0; i < 12; ++i) {
    if (!buttons[i]) continue;
    buttons[i]->SetWindowText(kWaveButtonTexts[i]);
    buttons[i]->EnableWindow(TRUE);
  }
  SetFocus();
}

void CJobBarWaveDlg::PlaceBar() { PlaceButtonRowBar(*this, stackSlot, kWaveBarButtonIds, buttons); }

void CJobBarWaveDlg::EnableBarButtons(int flag) {
  BindButtons();
  for (int i : {0, 1, 2, 3, 4, 7, 8, 11})
    if (buttons[i]) buttons[i]->EnableWindow(flag ? TRUE : FALSE);
}

BOOL CJobBarWaveDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_TAB:
      case VK_RETURN: return CDialogEx::PreTranslateMessage(msg);
      case VK_LEFT:
      case VK_RIGHT:
        // With cursors shown the keys move the cursor; otherwise they turn the screen over.
        if (!wv::bars::StepCursorByKey(msg->wParam))
          wv::bars::RedrawView(wv::job::kRedraw, msg->wParam == VK_LEFT ? 27 : 23);
        return TRUE;
      default: return TRUE;  // the bar takes no other keys
    }
  }
  return CDialogEx::PreTranslateMessage(msg);
}

BOOL CJobBarWaveDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (popup.pendingMenu != kNoPopup) {
    const int kind = popup.pendingMenu;
    popup.pendingMenu = kNoPopup;
    popup.count = 0;
    // After the file popup, whatever comes next, its two panels close first.
    if (kind == kFilePopup && g_pJobBar) {
      g_pJobBar->CloseTimeBaseCorrectionDlg();
      g_pJobBar->CloseFileCHSynthesisDlg();
    }
    if (id >= kPopupFirstCommand && (id - kPopupFirstCommand) % 2 == 0) {
      RunPopupItem(kind, static_cast<int>(id - kPopupFirstCommand) / 2);
      return TRUE;
    }
  }
  for (int i = 0; i < static_cast<int>(std::size(kWaveBarButtonIds)); ++i) {
    if (static_cast<int>(id) == kWaveBarButtonIds[i] && HIWORD(wParam) == BN_CLICKED) {
      RunButton(i);
      return TRUE;
    }
  }
  return CDialogEx::OnCommand(wParam, lParam);
}

void CJobBarWaveDlg::ShowPopup(int kind, int buttonIndex) {
  BindButtons();
  const auto& texts = kPopupTexts[kind];
  popup.count = 0;
  popup.SetFirst(texts[0]);
  for (std::size_t i = 1; i < texts.size(); ++i) popup.Add(texts[i]);
  CWnd* button = buttons[buttonIndex];
  if (popup.openMenu || popup.count == 0 || !button) return;
  button->SendMessage(BM_SETSTATE, 1, 0);
  popup.pendingMenu = kind;
  CRect rect;
  button->GetWindowRect(&rect);
  popup.openMenu = std::make_unique<CMenu>();
  popup.openMenu->CreatePopupMenu();
  const bool data = RecordLoaded();
  int n = 0;
  for (int i = 0; i < popup.count; ++i) {
    const UINT id = kPopupFirstCommand + static_cast<UINT>(i);
    if (popup.items[i].IsEmpty()) {
      popup.openMenu->AppendMenu(MF_SEPARATOR, id, static_cast<LPCSTR>(nullptr));
      continue;
    }
    popup.openMenu->AppendMenu(MF_STRING | (IsWavePopupItemEnabled(kind, n++, data) ? 0 : MF_GRAYED), id,
                               popup.items[i]);
  }
  popup.openMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rect.left, rect.bottom, this);
  popup.openMenu->DestroyMenu();
  popup.openMenu.reset();
  button->SendMessage(BM_SETSTATE, 0, 0);
}

void CJobBarWaveDlg::RunButton(int index) {
  switch (index) {
    case kFileButton: ShowPopup(kFilePopup, index); return;
    case kAnalysisButton: ShowPopup(kAnalysisPopup, index); return;
    case kCalculationButton: ShowPopup(kCalculationPopup, index); return;
    case kWaveEditButton: ShowPopup(kWaveEditPopup, index); return;
    case kOptionsButton: ShowPopup(kOptionsPopup, index); return;
    case kEndButton:
      if (g_pADRecord) g_pADRecord->ClearDisplayCounters();
      if (g_pJobBar) g_pJobBar->DestroySlot(kIndexList);
      // Posted: ending the job destroys this bar, which must not happen inside its own handler.
      if (View()) View()->PostMessage(wv::job::kMsgJobSwitch, wv::job::kSwitchEndJob, 0);
      return;
    default: break;
  }
  if (!RecordLoaded()) return;  // the other buttons need a record
  switch (index) {
    case kTimeSpanButton: ChooseTimeSpan(View(), buttons[index]); return;
    case kAutoScaleButton: AutoScale(); return;
    case kSearchCursorButton:
    case kTwoCursorsButton:
      ShowCursorReadouts();
      if (g_pWaveGraph) g_pWaveGraph->ToggleCursors(index == kSearchCursorButton ? 1 : 2);
      return;
    case kDisplayConditionsButton:
      ClearReadouts();
      RunDialog(kRecordScaleDialog, View());
      RefreshChannelSelectFromGraph();
      RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
      return;
    case kRecordConditionsButton:
      ClearReadouts();
      if (g_pJobState) {
        g_pJobState->jobCode = wv::job::kRedraw;
        g_pJobState->jobSubCode = wv::job::kIdleSubCode;
      }
      if (RunDialog(kRecConditionSheet, View()) != IDCANCEL) RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
      return;
    default: return;
  }
}

// Pane display scales each displayed channel to its own data; the overlay scales the channels
// of the chosen unit to one common range.
void CJobBarWaveDlg::AutoScale() {
  if (!g_pWaveGraph) return;
  {
    CWaitCursor wait;
    if (g_pWaveGraph->DisplayMode() == wv::graph::kSeparatePanes) {
      g_pWaveGraph->AutoScaleChannels2();
    } else {
      g_pWaveGraph->LoadChannelSelection();
      g_pWaveGraph->BuildOrderSelectedChannels();
      g_pWaveGraph->AutoScaleChannels();
    }
  }
  RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
}

void CJobBarWaveDlg::RunPopupItem(int kind, int n) {
  const auto& texts = kPopupTexts[kind];
  if (n < 0 || n >= static_cast<int>(texts.size())) return;
  if (kind == kFilePopup) {
    RunFileItem(n);
    return;
  }
  if (!IsWavePopupItemEnabled(kind, n, RecordLoaded())) return;
  if (kind == kAnalysisPopup && n == kFrequencyItem) {
    // Posted: the switch replaces this bar by the frequency bars.
    if (View()) View()->PostMessage(wv::job::kMsgJobSwitch, wv::job::kSwitchToFrequency, wv::job::kOpenFrequency);
    return;
  }
  if (kind == kAnalysisPopup && n == kFilterDesignItem) {
    // Posted: the switch closes this bar and its side bars before the filter-design bar opens;
    // the index-data list of the record goes now, as it does for the ECG job.
    if (g_pJobBar) g_pJobBar->DestroySlot(kIndexList);
    if (View()) View()->PostMessage(wv::job::kMsgJobSwitch, wv::job::kSwitchToFilterDesign, wv::job::kOpenFilterDesign);
    return;
  }
  if (kind == kAnalysisPopup && n == kEcgItem) {
    // The ECG R-point and RR job; posted, since the switch replaces this bar by the ECG bars.
    if (g_pJobBar) g_pJobBar->DestroySlot(kIndexList);
    if (View()) View()->PostMessage(wv::job::kMsgJobSwitch, wv::job::kSwitchToEcg, wv::job::kOpenEcg);
    return;
  }
  if (kind == kAnalysisPopup) {  // the wavelet analysis of a channel, with the map it computes
    RunDialog(kGaborWaveletDialog, View());
    return;
  }
  if (kind == kOptionsPopup && n == kEventCommentItem) {  // the marks' texts are redrawn after it
    if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
    RunDialog(kEventCommentDialog, View());
    RedrawView(wv::job::kRedrawAfterChange, wv::job::kRereadSubCode);
    return;
  }
  if (kind == kOptionsPopup && n == kSingleAxisUnitItem) {
    RunDialog(kSingleAxisUnitDialog, View());
    return;
  }
  if (kind == kWaveEditPopup && n <= kZeroNegativeItem) {
    FocusView();
    if (!RunCursorEdit(n)) return;
    if (n != kZeroNegativeItem && g_pWaveGraph) g_pWaveGraph->CursorsOff();
    if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
    RedrawView(wv::job::kRedrawAfterChange, wv::job::kRereadSubCode);
    return;
  }
  if (kind == kWaveEditPopup && n >= kSplineEditItem) {
    static constexpr wv::EditKind kEditKinds[4] = {wv::kEditSpline, wv::kEditCurveDetrend, wv::kEditMultiPointDetrend,
                                                   wv::kEditLinearDetrend};
    BeginWaveEditFromBar(kEditKinds[n - kSplineEditItem]);
    return;
  }
  if (kind == kCalculationPopup && n <= kIntegralItem) {
    static constexpr wv::job::Operation kDialogOps[4] = {wv::job::kOpSmoothing, wv::job::kOpFirFilter,
                                                         wv::job::kOpDifferentiation, wv::job::kOpIntegral};
    if (View()) View()->SendMessage(wv::job::kMsgJobOperation, kDialogOps[n], 0);
    return;
  }
  if (kind == kCalculationPopup && n >= kFourOperationsItem) {  // the job's panels
    const bool four = n == kFourOperationsItem;
    OpenJobPanel(four ? kFourOperationsPanel : kIndexList,
                 four ? wv::job::kOpenFourOperations : wv::job::kOpenIndexList, texts[n]);
    return;
  }
  if (kind == kOptionsPopup && n == kClipboardItem) {
    if (g_pClipboardBitmap) g_pClipboardBitmap->CopyGraphToClipboard();
    return;
  }
  if (kind == kOptionsPopup && n == kTimeBaseCorrectionItem) {
    OpenJobPanel(kTimeBaseCorrectionPanel, wv::job::kOpenTimeBaseCorrection, texts[n]);
    return;
  }
  if (kind == kOptionsPopup) RunOptionsEditingItem(n);
}

// The editing dialogs and generator panels of the options popup.
void CJobBarWaveDlg::RunOptionsEditingItem(int n) {
  switch (n) {
    case kEditPermissionItem: RunDialog(kEditPermissionDialog, View()); return;
    case kChannelAddDeleteItem:
    case kChannelSortItem:
      // The channels changed: the selection bar and the whole screen follow them.
      if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
      if (RunDialog(n == kChannelSortItem ? kChannelSortDialog : kNewFileDialog, View()) != IDOK) return;
      if (n == kChannelAddDeleteItem) GetTimeAxisSamples();
      RefreshChannelSelectFromGraph();
      RedrawView(wv::job::kRedrawAfterChange, wv::job::kRereadSubCode);
      return;
    case kResamplingItem:
      if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
      if (RunDialog(kResamplingDialog, View()) == IDCANCEL) return;
      if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
      RedrawView(wv::job::kRedrawAfterChange, wv::job::kIdleSubCode);  // the record changed length and rate
      return;
    case kSineItem: OpenJobPanel(kSinePanel, wv::job::kOpenSine, kPopupTexts[kOptionsPopup][n]); return;
    case kSweepSineItem: OpenJobPanel(kSweepSinePanel, wv::job::kOpenSweepSine, kPopupTexts[kOptionsPopup][n]); return;
    default: return;
  }
}

void CJobBarWaveDlg::RunFileItem(int n) {
  if (!IsWavePopupItemEnabled(kFilePopup, n, RecordLoaded())) return;
  switch (n) {
    case kReadWaveItem:
    case kReadMeterTextItem:
    case kReadDatasetItem:
    case kReadBinaryItem: ReadWaveFile(n); return;
    case kSaveWaveItem:
      if (!RecordLoaded()) {
        AfxMessageBox(kNoDataText, MB_OK | MB_ICONWARNING);
        return;
      }
      if (g_pDataFile) g_pDataFile->fileTypes.Build();
      if (g_pDataFile && g_pDataFile->SaveWaveFile() != -1) RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
      return;
    case kSaveThinnedItem: SaveThinned(); return;
    case kSaveTextItem: SaveText(); return;
    case kSaveScreenItem:
      if (g_pDataFile) g_pDataFile->SaveScreenBitmap();
      return;
    case kPrintItem: RedrawView(wv::job::kPrint, wv::job::kNoSubCode); return;
    case kChannelSynthesisItem:
      if (g_pJobBar) g_pJobBar->DestroySlot(kIndexList);
      OpenJobPanel(kChannelSynthesisPanel, wv::job::kOpenChannelSynthesis, kPopupTexts[kFilePopup][n]);
      return;
    default: return;
  }
}

// Reads a waveform file or imports one of the foreign files (the two imports that have only
// operation codes go through the view as the bars' file operations do).
void CJobBarWaveDlg::ReadWaveFile(int item) {
  ClearReadouts();
  if (g_pJobBar) g_pJobBar->DestroySlot(kIndexList);
  if (g_pDataFile && item == kReadWaveItem) g_pDataFile->ReadWaveFile();
  if (g_pDataFile && item == kReadMeterTextItem) g_pDataFile->ImportMeterTextFile();
  if (item == kReadDatasetItem) RunFileOperationThroughView(wv::files::kOpDatasetImport);
  if (item == kReadBinaryItem) RunFileOperationThroughView(wv::files::kOpBinImport);
  if (waveBarCaption.updateWithFile) waveBarCaption.updateWithFile();
  if (g_pJobState) g_pJobState->fileOperationResult = 0;
  // A refused, empty or cancelled file leaves the record on the screen as it was.
  if (!g_pDataFile || !g_pDataFile->recordReplaced) return;
  if (item == kReadWaveItem) g_pRecCondition->SaveToSet(2);
  GetTimeAxisSamples();
  RefreshChannelSelectForNewRecord();
  RedrawView(wv::job::kRedrawAfterChange, wv::job::kRedrawFromStartSubCode);
  if (g_pIndexData && g_pDataFile) g_pIndexData->CopyWaveConditions(g_pDataFile->GetCurrentFileName());
}

void CJobBarWaveDlg::SaveThinned() {
  FocusView();
  ClearReadouts();
  if (!RecordLoaded()) {
    AfxMessageBox(kNoDataText, MB_OK | MB_ICONERROR);
    return;
  }
  const double period = g_pRecCondition->LiveHeader().samplingPeriodMs;
  int match = -1;
  for (int i = 0; i < wv::kRateCount && match < 0; ++i)
    if (wv::RatePeriodMs(i) == period) match = i;
  if (match <= 0) {
    AfxMessageBox(kOneHertzText, MB_OK | MB_ICONERROR);
    return;
  }
  if (RunFileOperationThroughView(wv::files::kOpSaveThinnedWave) != -1)
    RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
}

void CJobBarWaveDlg::SaveText() {
  FocusView();
  int first = 0;
  int last = 0;
  if (!TextSaveRange(first, last)) {
    AfxMessageBox(kTextRangeText, MB_OK | MB_ICONERROR);
    return;
  }
  ClearReadouts();
  if (!RecordLoaded()) {
    AfxMessageBox(kNoDataText, MB_OK | MB_ICONERROR);
    return;
  }
  if (RunFileOperationThroughView(wv::files::kOpWaveText) != -1) RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
}
