// The readout bar's labels of an edit in progress: edit kind, channel and name, sub-mode and
// detrend reference, and the R-point count of the ECG job. The labels are painted over the boxes
// rather than stored as their texts, so the next repaint of a box takes them away again.
#include <cstdio>
#include <cstring>

#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"

namespace {
// Dialog control IDs that PaintBoxText looks up with GetDlgItem; they are not indices into boxes.
constexpr int kKindBox = 1820;
constexpr int kChannelBox = 1819;
constexpr int kNameBox = 1827;
constexpr int kModeBox = 1828;
constexpr int kReferenceBox = 1826;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Null for any other kind, and ShowEditKind then paints nothing, not even the channel label.
const char* EditKindLabel(int kind) {
  switch (kind) {
    case wv::kEditCurveDetrend: return "<曲線ﾄﾚﾝﾄﾞ除去>";
    case wv::kEditMultiPointDetrend: return "<多点直線ﾄﾚﾝﾄﾞ除去>";
    case wv::kEditLinearDetrend: return "<直線ﾄﾚﾝﾄﾞ除去>";
    case wv::kEditSpline: return "<波形補間編集>";
    case wv::kEditRPoints: return "<R検出点編集>";
    default: return nullptr;
  }
}

// Null for any other sub-mode, in which case ShowEditMode paints nothing.
const char* EditModeLabel(int subMode) {
  switch (subMode) {
    case wv::kSubCreate: return "編集ﾓｰﾄﾞ： 作成  ";
    case wv::kSubMove: return "編集ﾓｰﾄﾞ： 移動  ";
    case wv::kSubDelete: return "編集ﾓｰﾄﾞ： 削除  ";
    case wv::kSubReplace: return "実行ﾓｰﾄﾞ： 置換 ";
    case wv::kSubRestore: return "編集ﾓｰﾄﾞ： 復元  ";
    case wv::kSubStoreWave: return "登録ﾓｰﾄﾞ： 波形 ";
    default: return nullptr;
  }
}
}  // namespace

// Draws straight onto the box's device context, so the box's own text is untouched. A missing box,
// null text or failed DC does nothing.
void CWvDispBarDlg::PaintBoxText(const char* text, int boxId, COLORREF background) {
  CWnd* box = GetDlgItem(boxId);
  if (!box || !text) return;
  HDC dc = ::GetDC(box->m_hWnd);
  if (!dc) return;
  LOGFONT lf{};
  lf.lfHeight = 14;
  lf.lfWeight = FW_NORMAL;
  // The Shift-JIS character set lets the Japanese labels render in this face.
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, "MS UI Gothic");
  HFONT font = ::CreateFontIndirect(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  // An opaque background makes the label cover what lies under it. Mode, colour and font are
  // restored in reverse order, and the font is deleted only after it has been deselected.
  const int oldMode = ::SetBkMode(dc, OPAQUE);
  const COLORREF oldBack = ::SetBkColor(dc, background);
  ::TextOut(dc, 4, 2, text, static_cast<int>(std::strlen(text)));
  ::SetBkColor(dc, oldBack);
  ::SetBkMode(dc, oldMode);
  ::SelectObject(dc, oldFont);
  ::DeleteObject(font);
  ::ReleaseDC(box->m_hWnd, dc);
}

void CWvDispBarDlg::ShowEditKind() {
  if (!g_pWaveGraph) return;
  const char* label = EditKindLabel(g_pWaveGraph->kept.editKind);
  if (!label) return;
  PaintBoxText(label, kKindBox, RGB(0, 255, 128));
  const int channel = g_pWaveGraph->kept.editChannel;
  char text[32];
  // The channel is shown one-based: editChannel 0 prints 1.
  std::snprintf(text, sizeof text, "<選択CH= %2d>", channel + 1);
  PaintBoxText(text, kChannelBox, kWhite);
  // The name is painted only for a channel within 0..kChannelCount-1 whose name is not empty.
  if (g_pRecCondition && channel >= 0 && channel < wv::kChannelCount) {
    const char* name = g_pRecCondition->LiveHeader().channels[channel].name;
    if (name[0] != '\0') PaintBoxText(name, kNameBox, kWhite);
  }
}

void CWvDispBarDlg::ShowEditMode() {
  if (!g_pWaveGraph) return;
  if (const char* label = EditModeLabel(g_pWaveGraph->kept.editMouseMode))
    PaintBoxText(label, kModeBox, RGB(255, 255, 0));
}

void CWvDispBarDlg::ShowEditReference() {
  if (!g_pWaveGraph) return;
  const int kind = g_pWaveGraph->kept.editKind;
  // Only edit kinds 1 to 3 carry a reference label.
  if (kind < 1 || kind > 3) return;
  const std::string text = "<" + g_pWaveGraph->GetReferenceText() + ">";
  PaintBoxText(text.c_str(), kReferenceBox, RGB(255, 180, 255));
}

// The R points being edited (the graph engine's cursors) or those the detector found.
void CWvDispBarDlg::ShowRPointCount() { ShowRCount(g_pWaveGraph ? g_pWaveGraph->cursors->cursorCount : 0); }

void CWvDispBarDlg::ShowDetectedRCount() { ShowRCount(g_pRPointDetect ? g_pRPointDetect->m_list.count : 0); }

void CWvDispBarDlg::ShowRCount(int count) {
  // Unlike the painted labels, these are set as box texts in headings 1 and 2 and stay until
  // overwritten; the count is padded to five places.
  SetBox(wv::bars::kReadoutChannelBoxes, "心電図Ｒ点検出");
  char text[32];
  std::snprintf(text, sizeof text, "検出数=%5d", count);
  SetBox(wv::bars::kReadoutChannelBoxes + 1, text);
}
