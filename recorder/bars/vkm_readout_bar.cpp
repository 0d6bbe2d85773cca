/*
 * The readout bar shown beside the perspiration job bar. It holds the per-channel value boxes, the
 * set and elapsed record times, the Y-range buttons, an event comment and draw-type picker with
 * set, delete and redraw buttons, and the channel checks. Channel visibility lives in the wave
 * graph's display order: SetVkmChannelShown writes it and SyncChannelChecks copies it back to the
 * checks. While the engine monitors or records, changes flush the worker's display rings and
 * redraw the live view. The worker reaches the bar by a message to its window, which the
 * destructor unhooks under the pipeline lock. Event marks also go through a posted message, whose
 * handler draws the mark on the view.
 */
#include "recorder/bars/vkm_readout_bar.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/live_pipeline.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/view_state.h"
#include "recorder/bars/vkm_bar_ids.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"

namespace wv::bars {
const char kDeleteLastEventQuestion[] = "最後のイベントを\n削除しますか？";
}  // namespace wv::bars

namespace {

using namespace wv::bars;
namespace job = wv::job;

// The two time boxes follow the channel value boxes in valueBoxes, at indexes kVkmValueBoxes and
// kVkmValueBoxes + 1.
constexpr int kSetTimeBox = kVkmValueBoxes;
constexpr int kRecordTimeBox = kVkmValueBoxes + 1;
// Comment numbers wrap within 0..19 and are shown 1-based with a letter.
constexpr int kCommentCount = 20;
// Used when the graph's event draw type is 0.
constexpr int kDefaultDrawType = 3;
constexpr int kLayoutHeight = 48;
constexpr int kKeepStartCommand = 3;
// Check ids in channel order. The first id is not next to the others, which is why the message map
// routes two ranges to OnChannelCheck.
constexpr int kChannelCheckIds[kVkmValueBoxes] = {IDC_VKM_CHANNEL1, 1792, 1793, 1794, 1795, 1796, 1797, 1798};

// No engine counts as no mode.
int Mode() { return g_pADRecord ? g_pADRecord->mode : wv::rec::kModeNone; }

CWvSerialPortFunc* Pipeline() { return g_pThread ? &g_pThread->serialPort : nullptr; }

// Flushes what the worker wrote and redraws the live view from the rings with its marks.
void FlushAndRedrawLive() {
  CWvSerialPortFunc* port = Pipeline();
  if (!port || !g_pWaveGraph) return;
  // The rings are flushed before the redraw so that it shows everything the worker has written;
  // the pending flag is cleared only afterwards.
  port->FlushDisplayRings();
  g_pWaveGraph->RedrawLiveView(kKeepStartCommand);
  port->flushPending = 0;
  // Marks the pen as placed after the redraw; RedrawLiveAfterChange's frame-only path sets it back
  // to 0.
  if (g_pADRecord) g_pADRecord->penPositioned = 1;
}

}  // namespace

int VkmChannelCount() {
  // A count outside 0..kVkmValueBoxes is held to those ends; no conditions give 0.
  return g_pRecCondition ? std::clamp(g_pRecCondition->Live().vkmChannelCount, 0, kVkmValueBoxes) : 0;
}

void SetVkmChannelShown(int channel, bool shown) {
  if (!g_pWaveGraph || channel < 0 || channel >= kVkmValueBoxes) return;
  // Both the selection and the live-trace flag follow the requested state; a channel outside the
  // boxes is ignored.
  g_pWaveGraph->displayOrder.selection[channel] = shown ? 1 : 0;
  g_pWaveGraph->displayOrder.liveTrace[channel] = shown ? 1 : 0;
  // A channel shown on the single axis is drawn on its range.
  if (shown) g_pWaveGraph->ApplyOverlayRange();
}

BEGIN_MESSAGE_MAP(CWvDispVKMBarDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_MESSAGE(wv::persp::kReadoutMessage, &CWvDispVKMBarDlg::OnFirstLiveData)
ON_MESSAGE(job::kMsgVkmEvent, &CWvDispVKMBarDlg::OnEventMessage)
ON_BN_CLICKED(IDC_VKM_YMAX_UP, &CWvDispVKMBarDlg::OnYMaxUp)
ON_BN_CLICKED(IDC_VKM_YMAX_DOWN, &CWvDispVKMBarDlg::OnYMaxDown)
ON_BN_CLICKED(IDC_VKM_YMIN_UP, &CWvDispVKMBarDlg::OnYMinUp)
ON_BN_CLICKED(IDC_VKM_YMIN_DOWN, &CWvDispVKMBarDlg::OnYMinDown)
ON_BN_CLICKED(IDC_VKM_COMMENT_UP, &CWvDispVKMBarDlg::OnCommentUp)
ON_BN_CLICKED(IDC_VKM_COMMENT_DOWN, &CWvDispVKMBarDlg::OnCommentDown)
ON_BN_CLICKED(IDC_VKM_EVENT_SET, &CWvDispVKMBarDlg::OnEventSet)
ON_BN_CLICKED(IDC_VKM_EVENT_DELETE, &CWvDispVKMBarDlg::OnEventDelete)
ON_BN_CLICKED(IDC_VKM_DRAW_TYPE_UP, &CWvDispVKMBarDlg::OnDrawTypeUp)
ON_BN_CLICKED(IDC_VKM_DRAW_TYPE_DOWN, &CWvDispVKMBarDlg::OnDrawTypeDown)
ON_BN_CLICKED(IDC_VKM_EVENT_REDRAW, &CWvDispVKMBarDlg::OnEventRedraw)
ON_BN_CLICKED(IDC_VKM_ALL, &CWvDispVKMBarDlg::OnAllChannels)
ON_BN_CLICKED(IDC_VKM_RESET, &CWvDispVKMBarDlg::OnNoChannels)
ON_CONTROL_RANGE(BN_CLICKED, IDC_VKM_CHANNEL1, IDC_VKM_CHANNEL1, &CWvDispVKMBarDlg::OnChannelCheck)
ON_CONTROL_RANGE(BN_CLICKED, IDC_VKM_CHANNEL2, 1798, &CWvDispVKMBarDlg::OnChannelCheck)
END_MESSAGE_MAP()

CWvDispVKMBarDlg::CWvDispVKMBarDlg(CWnd* parent) : CDialog(IDD_VKM_READOUT_BAR, parent) {}

CWvDispVKMBarDlg::~CWvDispVKMBarDlg() {
  // The worker posts its first-data message to no window from now on.
  if (CWvSerialPortFunc* port = Pipeline()) {
    // The window is cleared under the pipeline lock so the worker does not read it half-changed,
    // and only if it is still this bar's window.
    CSingleLock hold(&port->lock, TRUE);
    if (port->run.readoutWindow == m_hWnd) port->run.readoutWindow = nullptr;
  }
}

BOOL CWvDispVKMBarDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Subclassing lets checks_ read and set the real controls used by SyncChannelChecks and
  // OnChannelCheck.
  for (int i = 0; i < kVkmValueBoxes; ++i) checks_[i].SubclassDlgItem(kChannelCheckIds[i], this);
  BindValueBoxes();
  BindControls();
  if (g_pWaveGraph) {
    drawType = g_pWaveGraph->viewSettings.eventDrawType;
    // A graph draw type of 0 is replaced by the default in both the bar and the graph.
    if (drawType == 0) {
      drawType = kDefaultDrawType;
      g_pWaveGraph->SetEventDrawType(kDefaultDrawType);
    }
  }
  // Event buttons start disabled; the run enables them through the registered EnableEventButtons
  // call.
  DisableVKMEventButtons();
  const int n = VkmChannelCount();
  for (int c = 0; c < kVkmValueBoxes; ++c) SetVkmChannelShown(c, c < n);
  SyncChannelChecks();
  EnableChannelChecks();
  return TRUE;
}

void CWvDispVKMBarDlg::BindValueBoxes() {
  // Bound again before each use, because the window pointers GetDlgItem returns may be temporary
  // objects.
  for (int i = 0; i < kVkmValueBoxes; ++i) valueBoxes[i] = GetDlgItem(IDC_VKM_VALUE1 + i);
  valueBoxes[kSetTimeBox] = GetDlgItem(IDC_VKM_SET_TIME);
  valueBoxes[kRecordTimeBox] = GetDlgItem(IDC_VKM_RECORD_TIME);
}

void CWvDispVKMBarDlg::BindControls() {
  for (int i = 0; i < kVkmValueBoxes; ++i) channelChecks[i] = &checks_[i];
}

void CWvDispVKMBarDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // The bar is placed only when shown; the event comment and draw type are refreshed on both show
  // and hide.
  if (show) PlaceBar();
  ShowVKMEventComment();
  ShowEventDrawType();
}

void CWvDispVKMBarDlg::PlaceBar() {
  if (!g_pWaveGraph) return;
  CRect own;
  GetWindowRect(&own);
  // The layout's rows (two value boxes of 20, text boxes from 20 to 48) need 48 pixels; the
  // dialog's 27 units give fewer with the bar's font.
  if (own.Height() < kLayoutHeight) own.bottom = own.top + kLayoutHeight;
  // The graph works out the bar's place in its stack slot from the bar's own rectangle.
  const CRect place(g_pWaveGraph->StackBarRect(stackSlot, own, 2));
  MoveWindow(&place, TRUE);
  LayoutBar(place);
}

void CWvDispVKMBarDlg::LayoutBar(const CRect& bar) {
  BindValueBoxes();
  const int W = bar.Width(), H = bar.Height();
  auto move = [this](int id, int x, int y, int w, int h) {
    if (CWnd* c = GetDlgItem(id)) c->MoveWindow(x, y, w, h, TRUE);
  };
  auto clientOf = [this](int id) {
    CRect r;
    if (CWnd* c = GetDlgItem(id)) c->GetClientRect(&r);
    return r;
  };
  // 1. Times and values.
  const int d = std::min((W - 148) / 8, 90);
  // Row height is the set-time box's client height, but at least 20.
  const int h = std::max(static_cast<int>(clientOf(IDC_VKM_SET_TIME).Height()), 20);
  move(IDC_VKM_SET_TIME, 4, 2, 128, h);
  move(IDC_VKM_RECORD_TIME, 4, h + 3, 128, h);
  for (int i = 0; i < 4; ++i) {
    // Channels 1–4 go on the top row and 5–8 on the second row, with one pixel between boxes.
    move(IDC_VKM_VALUE1 + i, 133 + i * (d + 1), 2, d, h);
    move(IDC_VKM_VALUE1 + 4 + i, 133 + i * (d + 1), h + 3, d, h);
  }
  // The right edge used for the next group; for example, d = 90 gives 493.
  int end = 133 + 4 * d;
  // 2., 3. Y maximum and minimum.
  const int half = H / 2 - 2;
  // Each range group places a 50×30 label, centred vertically, with the up and down buttons in the
  // upper and lower halves beside it; it returns x + 84 as its right edge.
  auto rangeGroup = [&](int x, int label, int up, int down) {
    move(label, x, (H - 30) / 2 - 3, 50, 30);
    move(up, x + 54, 0, 30, half);
    move(down, x + 54, H / 2 - 2, 30, half);
    return x + 84;
  };
  // Y maximum starts 8 pixels after the value boxes, and Y minimum 16 pixels after Y maximum.
  end = rangeGroup(end + 8, IDC_VKM_YMAX_LABEL, IDC_VKM_YMAX_UP, IDC_VKM_YMAX_DOWN);
  end = rangeGroup(end + 16, IDC_VKM_YMIN_LABEL, IDC_VKM_YMIN_UP, IDC_VKM_YMIN_DOWN);
  // 4. Event comment. The captions end where their text boxes begin, so that they do not hide
  // the boxes' top borders.
  const int captionHeight = 18;
  const int boxHeight = 28;
  int x = end + 8;
  move(IDC_VKM_COMMENT_LABEL, x + 8, 2, 132, captionHeight);
  move(IDC_VKM_COMMENT_TEXT, x + 8, 20, 138, boxHeight);
  move(IDC_VKM_COMMENT_UP, x + 150, 0, 30, half);
  move(IDC_VKM_COMMENT_DOWN, x + 150, H / 2 - 2, 30, half);
  move(IDC_VKM_EVENT_SET, x + 186, (H - 40) / 2, 52, 40);
  move(IDC_VKM_EVENT_DELETE, x + 242, (H - 40) / 2, 52, 40);
  // The comment group ends just after its delete button (x + 242 + 52).
  end = x + 294;
  // 5. Draw type.
  x = end + 8;
  move(IDC_VKM_DRAW_TYPE_LABEL, x + 8, 2, 106, captionHeight);
  move(IDC_VKM_DRAW_TYPE_TEXT, x + 8, 20, 106, boxHeight);
  move(IDC_VKM_DRAW_TYPE_UP, x + 118, 0, 30, half);
  move(IDC_VKM_DRAW_TYPE_DOWN, x + 118, H / 2 - 2, 30, half);
  move(IDC_VKM_EVENT_REDRAW, x + 154, (H - 40) / 2, 60, 40);
  end = x + 148;
  // 6. Channels.
  x = end + 80;
  const CRect label = clientOf(IDC_VKM_CHANNELS_LABEL);
  const CRect all = clientOf(IDC_VKM_ALL);
  const int w1 = label.Width(), h1 = label.Height(), w2 = all.Width();
  // The ALL and reset buttons are at least 20 pixels high; that height also sets the channel rows.
  const int a = std::max(static_cast<int>(all.Height()), 20);
  const CRect first = clientOf(IDC_VKM_CHANNEL1);
  // Channel check width comes from the first check's height, held between 30 and 34.
  const int c = std::clamp(static_cast<int>(first.Height()), 30, 34);
  // The two rows of channel buttons stand beside "ALL" and "ﾘｾｯﾄ" and are as high as they are.
  const int checkHeight = a;
  move(IDC_VKM_CHANNELS_LABEL, x, 8, w1, h1);
  move(IDC_VKM_ALL, x + w1 + 4, 0, w2, a);
  move(IDC_VKM_RESET, x + w1 + 4, a + 1, w2, a);
  for (int i = 0; i < 4; ++i) {
    // Checks 1–4 go in the top row beside ALL, and 5–8 in the lower row beside reset, each c + 2
    // pixels apart.
    move(kChannelCheckIds[i], x + w1 + w2 + 6 + i * (c + 2), 0, c, checkHeight);
    move(kChannelCheckIds[4 + i], x + w1 + w2 + 6 + i * (c + 2), a + 1, c, checkHeight);
  }
}

void CWvDispVKMBarDlg::SetBox(int index, const CString& text) {
  BindValueBoxes();
  if (valueBoxes[index]) valueBoxes[index]->SetWindowText(text);
}

void CWvDispVKMBarDlg::ClearRecordTime() { SetBox(kRecordTimeBox, ZeroRecordTimeText()); }

void CWvDispVKMBarDlg::ShowRecordTime() {
  CString text;
  // The elapsed time is written only when ElapsedRecordTimeText yields one; otherwise the box
  // keeps its old text.
  if (ElapsedRecordTimeText(text)) SetBox(kRecordTimeBox, text);
}

void CWvDispVKMBarDlg::ShowSetTime() {
  if (g_pADRecord) SetBox(kSetTimeBox, SetRecordTimeText());
}

void CWvDispVKMBarDlg::ClearVKMReadouts() {
  // Empties every value box and both time boxes.
  for (int i = 0; i < kVkmValueBoxes + 2; ++i) SetBox(i, "");
}

void CWvDispVKMBarDlg::DisableVKMEventButtons() { EnableVKMEventButtons(0); }

void CWvDispVKMBarDlg::EnableVKMEventButtons(int enable) {
  for (int id : {IDC_VKM_EVENT_SET, IDC_VKM_EVENT_DELETE, IDC_VKM_EVENT_REDRAW})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enable ? TRUE : FALSE);
}

void CWvDispVKMBarDlg::SyncChannelChecks() {
  const int n = VkmChannelCount();
  for (int i = 0; i < kVkmValueBoxes; ++i) {
    // A check is on only for a channel below the count whose selection is exactly 1.
    const bool on = i < n && g_pWaveGraph && g_pWaveGraph->displayOrder.selection[i] == 1;
    if (channelChecks[i] && ::IsWindow(channelChecks[i]->m_hWnd))
      channelChecks[i]->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CWvDispVKMBarDlg::EnableChannelChecks() {
  const int n = VkmChannelCount();
  for (int i = 0; i < kVkmValueBoxes; ++i)
    if (channelChecks[i] && ::IsWindow(channelChecks[i]->m_hWnd)) channelChecks[i]->EnableWindow(i < n ? TRUE : FALSE);
}

void CWvDispVKMBarDlg::ShowVKMEventComment() {
  // The number wraps: 20 gives 0 and −1 gives 19. For example, 0 shows " 1 (A)" and 19 shows "20
  // (T)".
  if (commentNumber >= kCommentCount) commentNumber = 0;
  if (commentNumber < 0) commentNumber = kCommentCount - 1;
  CString label;
  label.Format("イベントコメント:%2d (%c)", commentNumber + 1, 'A' + commentNumber);
  SetDlgItemText(IDC_VKM_COMMENT_LABEL, label);
  const std::string text = g_pRecCondition ? g_pRecCondition->GetEventComment(commentNumber, 0) : std::string();
  SetDlgItemText(IDC_VKM_COMMENT_TEXT, text.c_str());
}

void CWvDispVKMBarDlg::ShowEventDrawType() {
  // The type wraps within 1..4: 0 gives 4 and 5 gives 1. The graph receives the new type only when
  // RedrawEvents runs.
  if (drawType <= 0) drawType = 4;
  if (drawType >= 5) drawType = 1;
  SetDlgItemText(IDC_VKM_DRAW_TYPE_TEXT, CWvWaveGraphFunc::GetEventDrawTypeText(drawType).c_str());
  FocusTheView();
}

void CWvDispVKMBarDlg::RedrawLiveAfterChange() {
  const int mode = Mode();
  // Monitoring and recording flush the rings and redraw; a stopped engine redraws its last screen;
  // any other state draws only the frame and clears the pen flag.
  if (mode == wv::rec::kModeMonitor || mode == wv::rec::kModeRecording) {
    FlushAndRedrawLive();
  } else if (g_pADRecord && g_pADRecord->state == wv::rec::kStateStopped) {
    // A finished recording: its last screen is still in the rings; redraw it with the new
    // range or channels.
    if (g_pWaveGraph) g_pWaveGraph->RedrawLiveView(kKeepStartCommand);
  } else if (g_pWaveGraph) {
    g_pWaveGraph->RedrawLiveFrame();
    if (g_pADRecord) g_pADRecord->penPositioned = 0;
  }
  FocusTheView();
}

void CWvDispVKMBarDlg::AfterRangeChange() {
  // The frame is redrawn in every mode, then the traces as RedrawLiveAfterChange decides.
  if (g_pWaveGraph) g_pWaveGraph->RedrawLiveFrame();
  RedrawLiveAfterChange();
}

void CWvDispVKMBarDlg::OnYMaxUp() {
  if (g_pWaveGraph) g_pWaveGraph->RaiseYMax();
  AfterRangeChange();
}
void CWvDispVKMBarDlg::OnYMaxDown() {
  if (g_pWaveGraph) g_pWaveGraph->LowerYMax();
  AfterRangeChange();
}
void CWvDispVKMBarDlg::OnYMinUp() {
  if (g_pWaveGraph) g_pWaveGraph->RaiseYMin();
  AfterRangeChange();
}
void CWvDispVKMBarDlg::OnYMinDown() {
  if (g_pWaveGraph) g_pWaveGraph->LowerYMin();
  AfterRangeChange();
}

void CWvDispVKMBarDlg::OnCommentUp() {
  ++commentNumber;
  ShowVKMEventComment();
}
void CWvDispVKMBarDlg::OnCommentDown() {
  --commentNumber;
  ShowVKMEventComment();
}

void CWvDispVKMBarDlg::OnEventSet() {
  // Only while the engine runs. The mark is posted rather than drawn here, carrying the 1-based
  // comment number for OnEventMessage.
  if (!g_pADRecord || g_pADRecord->state != wv::rec::kStateRunning) return;
  PostMessage(job::kMsgVkmEvent, kVkmEventSetCode, commentNumber + 1);
}

void CWvDispVKMBarDlg::OnEventDelete() { DeleteLastEventMark(); }

void CWvDispVKMBarDlg::OnDrawTypeUp() {
  ++drawType;
  ShowEventDrawType();
}
void CWvDispVKMBarDlg::OnDrawTypeDown() {
  --drawType;
  ShowEventDrawType();
}

void CWvDispVKMBarDlg::OnEventRedraw() { RedrawEvents(); }

void CWvDispVKMBarDlg::RedrawEvents() {
  // Does nothing when there are no marks or while a redraw is already in progress.
  if (!g_pRecCondition || g_pRecCondition->LiveHeader().eventMarkCount <= 0 || redrawBusy == 1) return;
  // Only a recording is redrawn with the new draw type; in other modes the type stays in the bar.
  if (Mode() == wv::rec::kModeRecording) {
    redrawBusy = 1;
    if (g_pWaveGraph) g_pWaveGraph->SetEventDrawType(drawType);
    FlushAndRedrawLive();
  }
  // The busy flag is cleared on every path that reaches here.
  redrawBusy = 0;
  FocusTheView();
}

void CWvDispVKMBarDlg::DeleteLastEventMark() {
  if (!g_pRecCondition) return;
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  if (h.eventMarkCount <= 0) return;
  // Only during a recording, and only after a Yes, is a mark removed; otherwise it stays.
  if (Mode() == wv::rec::kModeRecording) {
    if (AfxMessageBox(kDeleteLastEventQuestion, MB_YESNO | MB_ICONQUESTION) == IDNO) return;
    // The last used slot, kept below kEventMarkSlots. For example, 5 marks clear slot 4 and leave
    // a count of 4.
    const int last = std::min(h.eventMarkCount - 1, wv::kEventMarkSlots - 1);
    h.eventMarkCount = std::max(h.eventMarkCount - 1, 0);
    h.eventMarks[last].type = 0;
    h.eventMarks[last].position = 0;
    FlushAndRedrawLive();
  }
  FocusTheView();
}

void CWvDispVKMBarDlg::OnAllChannels() {
  const int n = VkmChannelCount();
  for (int c = 0; c < kVkmValueBoxes; ++c) SetVkmChannelShown(c, c < n);
  if (g_pRecCondition) g_pRecCondition->ApplyVKMDisplayChannels();
  SyncChannelChecks();
  // With no engine mode only the checks change, and nothing is redrawn.
  if (Mode() != wv::rec::kModeNone) RedrawLiveAfterChange();
}

void CWvDispVKMBarDlg::OnNoChannels() {
  // Clears the selection of every channel, including those beyond the meter's, before hiding the
  // meter's live traces.
  if (g_pWaveGraph)
    for (int c = 0; c < wv::kChannelCount; ++c) g_pWaveGraph->displayOrder.selection[c] = 0;
  for (int c = 0; c < kVkmValueBoxes; ++c) SetVkmChannelShown(c, false);
  SyncChannelChecks();
  if (Mode() != wv::rec::kModeNone) RedrawLiveAfterChange();
}

void CWvDispVKMBarDlg::OnChannelCheck(UINT id) {
  const int* at = std::find(std::begin(kChannelCheckIds), std::end(kChannelCheckIds), static_cast<int>(id));
  if (at == std::end(kChannelCheckIds)) return;
  // The check's position in the id table is its channel; its new check state decides whether the
  // channel is shown.
  const int channel = static_cast<int>(at - kChannelCheckIds);
  SetVkmChannelShown(channel, checks_[channel].GetCheck() == BST_CHECKED);
  if (Mode() != wv::rec::kModeNone) RedrawLiveAfterChange();
}

LRESULT CWvDispVKMBarDlg::OnFirstLiveData(WPARAM, LPARAM) {
  CWvSerialPortFunc* port = Pipeline();
  int raw[wv::persp::kChannels] = {};
  // Nothing is shown unless the pipeline hands over a readout.
  if (!port || !port->TakeReadout(raw)) return 0;
  // Shows up to the header's active channel count, held within the number of boxes.
  const int n = std::clamp(g_pRecCondition ? g_pRecCondition->LiveHeader().activeChannelCount : 0, 0, kVkmValueBoxes);
  for (int i = 0; i < n; ++i) {
    CString text;
    // For example, index 0 shows "1:" followed by the converted value in 8 columns with 3
    // decimals.
    text.Format("%01d: %8.3f", i + 1, g_pRecCondition->RawCountToValue(i, raw[i]));
    SetBox(i, text);
  }
  return 0;
}

LRESULT CWvDispVKMBarDlg::OnEventMessage(WPARAM wParam, LPARAM lParam) {
  // Acts only on the set code with a comment number from 1 to 20 and a live view; the mark is
  // drawn on the view's DC, which is released at once.
  if (wParam == kVkmEventSetCode && lParam >= 1 && lParam <= kCommentCount && g_pWaveGraph && g_pViewWnd &&
      ::IsWindow(g_pViewWnd->m_hWnd)) {
    HDC dc = ::GetDC(g_pViewWnd->m_hWnd);
    g_pWaveGraph->AddEventMarkAt(dc, static_cast<int>(lParam));
    ::ReleaseDC(g_pViewWnd->m_hWnd, dc);
  }
  FocusTheView();
  return 0;
}

BOOL CWvDispVKMBarDlg::PreTranslateMessage(MSG* msg) {
  // The bar is worked with the mouse; keys go to the view (event keys) and not to the bar's
  // controls.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

CWnd* CreateVKMReadoutBar(CWnd* view, int stackSlot) {
  auto* bar = new CWvDispVKMBarDlg(view);
  // The slot is set before the window exists, so PlaceBar has it on the first show.
  bar->stackSlot = stackSlot;
  // A failed Create deletes the bar and yields null to the manager.
  if (!bar->Create(IDD_VKM_READOUT_BAR, view)) {
    delete bar;
    return nullptr;
  }
  bar->ShowWindow(SW_SHOW);
  return bar;
}
