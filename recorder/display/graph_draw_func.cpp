/*
 * Sets up and tears down the plot context's resources: four fonts, one pen per slot, a zeroed
 * cursor-position array, and one channel entry filled on request. The constructor allocates the
 * cursor array, SetDefaults builds the fonts and pens, SetupAnalysisChannel copies the analysis
 * channel's header fields and scroll window from the shared engine objects, and Release frees
 * everything GDI and heap-allocated.
 */
#include "recorder/display/graph_draw_func.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "recorder/core/channel_number.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

namespace {
HFONT MakeFont(int height, int width, int escapement, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  // The escapement is in tenths of a degree, so 900 gives text rotated 90 degrees.
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  // At most LF_FACESIZE - 1 bytes are copied, so the zeroed last byte always ends the name.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return ::CreateFontIndirect(&lf);
}
}  // namespace

CWvGraphDrawFunc::CWvGraphDrawFunc(int cursorCapacity) {
  // Requests outside 10..144000 are clamped to that range; a failed allocation leaves a capacity
  // of 0 and shows an error text instead of throwing.
  const int capacity = std::clamp(cursorCapacity, kMinCursorCapacity, kMaxCursorCapacity);
  cursorPositions_.reset(new (std::nothrow) int[capacity]());
  if (cursorPositions_) {
    cursorCapacity_ = capacity;
  } else {
    ShowErrorText("ラインカーソル関連のメモリ領域取得エラー");
    cursorCapacity_ = 0;
  }
}

CWvGraphDrawFunc::~CWvGraphDrawFunc() { Release(); }

void CWvGraphDrawFunc::SetDefaults() {
  // Fonts from an earlier call are deleted before all four are made again, so calling this twice
  // leaks nothing.
  for (HFONT& f : fonts_) {
    if (f) ::DeleteObject(f);
  }
  fonts_[0] = MakeFont(12, 6, 0, "ＭＳ ゴシック");
  fonts_[1] = MakeFont(12, 6, 900, "ＭＳ ゴシック");
  // A negative height matches the character height rather than the cell height.
  fonts_[2] = MakeFont(-13, 0, 0, "ＭＳ Ｐゴシック");  // 10 points on the screen
  fonts_[3] = MakeFont(-11, 0, 0, "ＭＳ Ｐゴシック");  // 8 points
  for (int s = 0; s < kPlotSlotCount; ++s) slots_[s].SetPen(PS_SOLID, 1, GetDefaultChannelColor(s));
  labelWidthClass = 4;
  ratioX = ratioY = 1.0;
  analysisChannel_ = -1;
}

void CWvGraphDrawFunc::SetupAnalysisChannel(int scrollCode) {
  const WvGraphPeerLink& peers = GetGraphPeerLink();
  // Does nothing unless the fileLoaded hook is registered and returns exactly 1 and the recording
  // condition exists.
  if (!peers.fileLoaded || peers.fileLoaded() != 1 || !g_pRecCondition) return;
  const int c = wv::ClampChannel(peers.analysisChannel ? peers.analysisChannel() : 0);
  const WvChannelRecord& record = g_pRecCondition->LiveHeader().channels[c];
  WvPlotChannel& channel = channels_[c];
  channel.name = wv::CutText(wv::ReadTextField(record.name), 10);
  channel.unit = wv::CutText(wv::ReadTextField(record.unit), 10);
  channel.slope = record.slope;
  channel.offset = record.offset;
  channel.voltsPerCount = record.voltsPerCount;
  if (g_pGraphScale) channel.range = g_pGraphScale->ranges[c];
  if (g_pWaveGraph) {
    // The scroll command is applied first, so the copied window start and end are the values after
    // scrolling.
    g_pWaveGraph->ApplyScrollCommand(scrollCode);
    windowStart_ = g_pWaveGraph->windowStart;
    windowEnd_ = g_pWaveGraph->windowEnd;
  }
  analysisChannel_ = c;
  workArea_ = g_pSampleMem ? g_pSampleMem->GetArea(0) : nullptr;
  // The work area pointer is taken before the hook copies the channel into it.
  if (peers.copyChannelToWork) peers.copyChannelToWork(c);
}

void CWvGraphDrawFunc::Release() {
  for (HFONT& f : fonts_) {
    // Handles are nulled after deletion, so calling Release and then the destructor deletes
    // nothing twice.
    if (f) ::DeleteObject(f);
    f = nullptr;
  }
  for (CWvDrawSlot& s : slots_) s.DeletePen();
  cursorPositions_.reset();
  cursorCapacity_ = 0;
}
