// Line cursors: vertical markers laid over the waveform screen at samples of the record, drawn
// directly on the view's window as overlays (exclusive-or for the line, the arrow and the drag
// handle, so drawing the same thing again erases it), their readouts and their placement.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/window/winuser.h"
#include "recorder/core/current_job.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

namespace {

// Any index maps into 0 to kMaxLineCursors - 1, so -1 reads or writes the first cursor and
// kMaxLineCursors the last, never past the positions array.
int ClampIndex(int i) { return std::clamp(i, 0, wv::kMaxLineCursors - 1); }
// Holds a readout row number inside 0 to 9, whatever the caller passes.
int ClampRow(int r) { return std::clamp(r, 0, 9); }

// A window context of the view for the operations that take none; empty without a view.
class ViewWindowDC {
 public:
  // Without a view no context is taken, get() returns null, and Stroke then draws nothing.
  explicit ViewWindowDC(HWND view) : view_(view), dc_(view ? ::GetDC(view) : nullptr) {}
  // The context goes back to the same window it was taken from, and only when one was taken.
  ~ViewWindowDC() {
    if (dc_) ::ReleaseDC(view_, dc_);
  }
  // Copying is deleted so that each context is released exactly once.
  ViewWindowDC(const ViewWindowDC&) = delete;
  ViewWindowDC& operator=(const ViewWindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND view_;
  HDC dc_;
};

// One stroke with a solid pen of width 1, the raster operation given. On paper nothing is to be
// undone and a mix with what lies under it only leaves fragments: there an exclusive-or stroke is
// drawn solid, in the colour it shows over the screen's white background.
void Stroke(HDC dc, int rop, COLORREF colour, std::initializer_list<POINT> points) {
  if (!dc) return;
  // Exclusive-or over white gives the complement of the pen colour, so the copy pen takes colour ^
  // white: the default white exclusive-or colour prints as black.
  if (rop == R2_XORPEN && ::GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER) {
    rop = R2_COPYPEN;
    colour ^= RGB(255, 255, 255);
  }
  WvDcState keep(dc);
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  ::SelectObject(dc, pen);
  // A raster operation of 0 leaves the context's current mix mode in place; DrawCursorMarker
  // relies on this for its plain strokes.
  if (rop) ::SetROP2(dc, rop);
  // The first point is only a move; each later point adds one segment, so n points draw n - 1
  // segments and the list must hold at least one point.
  const POINT* p = points.begin();
  ::MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) ::LineTo(dc, p->x, p->y);
  ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::DeleteObject(pen);
}

}  // namespace

// ---- Geometry ---------------------------------------------------------------------------------

int CWvWaveGraphFunc::CursorDeviceX(int i) const {
  // The slot's world x range starts at windowStart, so a cursor's sample is first made relative to
  // the window.
  const CWvDrawSlot& s = Slot(cursors->cursorSlot);
  const int p = cursors->cursorPositions[ClampIndex(i)];
  // Example: deviceLeft 140, worldXMin 0, deviceXFactor 0.5 and a cursor 200 samples past
  // windowStart give x = 240. A cursor before windowStart is pinned to the frame's left edge.
  return s.deviceLeft + static_cast<int>((std::max(p - windowStart, 0) - s.worldXMin) * s.deviceXFactor);
}

// Splits the slot's world x span into n + 1 equal steps and puts cursor i at step i + 1. One or
// two cursors are nudged right by span/40: with a span of 1000 and n = 2 the step is 333 + 25 =
// 358, giving 358 and 716; with n = 3 they land at 250, 500 and 750. An n below 1 counts as 1.
int CWvWaveGraphFunc::SpreadCursorPosition(int i, int n) const {
  const CWvDrawSlot& s = Slot(cursors->cursorSlot);
  const int count = std::max(n, 1);
  const int span = static_cast<int>(std::fabs(s.worldXMax - s.worldXMin));
  int step = span / (count + 1);
  if (count == 1 || count == 2) step += span / 40;
  return static_cast<int>((i + 1) * step + s.worldXMin) + windowStart;
}

// Returns 1 and sets index to the first cursor, in array order, within 3 pixels of the point;
// otherwise returns 0 with index 0.
int CWvWaveGraphFunc::HitTestCursor(POINT point, int& index) const {
  index = 0;
  const CWvDrawSlot& s = Slot(cursors->cursorSlot);
  const int bottom = s.deviceBottom;
  // The band reaches 9 pixels above the scaled world height, so a click on the marker drawn above
  // the frame also hits.
  const int top = bottom - static_cast<int>((s.worldYMax - s.worldYMin) * s.deviceHeight / s.worldYSpan) - 9;
  if (point.y < top || point.y > bottom) return 0;
  const int count = std::clamp(cursors->cursorCount, 0, wv::kMaxLineCursors);
  for (int k = 0; k < count; ++k) {
    const int p = cursors->cursorPositions[k];
    const int d = static_cast<int>((std::max(p - windowStart, 0) - s.worldXMin) * s.deviceWidth / s.worldXSpan);
    // The band is 7 pixels wide; when two cursors overlap it, the lower index wins.
    if (s.deviceLeft + d - 3 <= point.x && point.x <= s.deviceLeft + d + 3) {
      index = k;
      return 1;
    }
  }
  return 0;
}

// ---- Glyphs -----------------------------------------------------------------------------------

void CWvWaveGraphFunc::DrawCursorLine(HDC dc, int x) {
  const CWvDrawSlot& s = Slot(cursors->cursorSlot);
  // The line spans the slot's full world height; being exclusive-or, a second call at the same x
  // erases it.
  Stroke(dc, R2_XORPEN, cursors->xorColour, {{x, s.DeviceY(s.worldYMin)}, {x, s.DeviceY(s.worldYMax)}});
}

// Draws the marker arrow pointing at the frame's top with the context's own mix mode: black when
// on, white when off, so turning it off only restores a white background.
void CWvWaveGraphFunc::DrawCursorMarker(HDC dc, int x, bool on) {
  const int t = Slot(cursors->cursorSlot).deviceTop;
  // The pixel offsets scale with ratioX and ratioY, and adding 0.5 rounds them to the nearest
  // pixel.
  const int tipY = t - static_cast<int>(2 * ratioY + 0.5);
  const int backY = t - static_cast<int>(7 * ratioY + 0.5);
  const int dx = static_cast<int>(3 * ratioX + 0.5);
  const COLORREF c = on ? RGB(0, 0, 0) : RGB(255, 255, 255);
  Stroke(dc, 0, c, {{x, tipY}, {x, t - static_cast<int>(11 * ratioY + 0.5)}});
  Stroke(dc, 0, c, {{x, tipY}, {x - dx, backY}});
  Stroke(dc, 0, c, {{x, tipY}, {x + dx, backY}});
}

// Draws the arrow pointing down at the height GetArrowY gives, with exclusive-or, so the same call
// erases it again. It is skipped when that height lies within 12 pixels below the frame's top,
// where the arrow would reach above the frame.
void CWvWaveGraphFunc::DrawCursorArrow(HDC dc, int i, int x) {
  const int t = Slot(cursors->cursorSlot).deviceTop;
  const int y = GetArrowY(i);
  if (!(t + 12 < y)) return;
  const int b = y - 2;
  const int tipY = b - static_cast<int>(2 * ratioY + 0.5);
  const int backY = b - static_cast<int>(7 * ratioY + 0.5);
  const int dx = static_cast<int>(3 * ratioX + 0.5);
  const COLORREF c = cursors->xorColour;
  Stroke(dc, R2_XORPEN, c, {{x, tipY}, {x, b - static_cast<int>(15 * ratioY + 0.5)}});
  Stroke(dc, R2_XORPEN, c, {{x, tipY}, {x - dx, backY}});
  Stroke(dc, R2_XORPEN, c, {{x, tipY}, {x + dx, backY}});
}

// The drag handle is a closed cyan triangle, wider than the marker (5 against 3 scaled units),
// drawn with exclusive-or.
void CWvWaveGraphFunc::DrawCursorHandle(HDC dc, int x) {
  const int t = Slot(cursors->cursorSlot).deviceTop;
  const int tipY = t - static_cast<int>(2 * ratioY + 0.5);
  const int backY = t - static_cast<int>(7 * ratioY + 0.5);
  const int dx = static_cast<int>(5 * ratioX + 0.5);
  Stroke(dc, R2_XORPEN, RGB(0, 255, 255), {{x, tipY}, {x - dx, backY}, {x + dx, backY}, {x, tipY}});
}

// Also sets currentSlot to the chosen slot as a side effect. The value is taken from the peer only
// during frequency display; otherwise it is 0, and the result is that value's height clamped into
// the slot's device rows.
int CWvWaveGraphFunc::GetArrowY(int i) {
  const WvGraphPeerLink& link = GetGraphPeerLink();
  int g = link.analysisSelectedSlot ? link.analysisSelectedSlot() : 0;
  g = ClampSlot(std::min(g, slotCount - 1));
  currentSlot = g;
  const CWvDrawSlot& s = slots[g];
  const int position = cursors->cursorPositions[ClampIndex(i)];
  const double v =
      (wv::CurrentJobKind() == wv::kJobFrequencyDisplay && link.analysisValueAt) ? link.analysisValueAt(position) : 0.0;
  const int y = s.deviceBottom - static_cast<int>((v - s.worldYMin) * s.deviceYFactor);
  return std::clamp(y, s.deviceTop, s.deviceBottom);
}

// The marker is drawn in black or white according to on, but the line (style 0) and the arrow
// (style 1) are exclusive-or and toggle on every call, so an on call followed by an off call at
// the same place leaves the screen as before. Other styles draw the marker only.
void CWvWaveGraphFunc::DrawCursorGlyphs(HDC dc, int i, bool on) {
  const int x = CursorDeviceX(i);
  DrawCursorMarker(dc, x, on);
  switch (cursors->drawStyle) {
    case 0: DrawCursorLine(dc, x); break;
    case 1: DrawCursorArrow(dc, i, x); break;
    default: break;
  }
}

// ---- Show, hide, draw -------------------------------------------------------------------------

void CWvWaveGraphFunc::ShowSpreadCursors(int on, int n) {
  // A value other than 1 turns the cursors off. The count is kept within 0 to 10, and
  // PlaceSpreadCursors further limits it to kMaxLineCursors.
  ViewWindowDC dc(view);
  if (on == 1) {
    cursors->mouseInputOn = 1;
    cursors->requestedCount = std::clamp(n, 0, 10);
    cursors->cursorCount = cursors->requestedCount;
    cursors->cursorsOn = 1;
    PlaceSpreadCursors(dc.get());
  } else {
    CursorsOffInDC(dc.get());
    cursors->mouseInputOn = 0;
  }
}

void CWvWaveGraphFunc::ToggleCursors(int n) {
  // A different requested count first clears the old cursors, which also resets cursorsOn, so the
  // branch below shows n new ones.
  if (cursors->requestedCount != 0 && cursors->requestedCount != n) CursorsOff();
  if (cursors->cursorsOn) {
    ViewWindowDC dc(view);
    CursorsOffInDC(dc.get());
    cursors->mouseInputOn = 0;
  } else {
    ShowSpreadCursors(1, n);
    NotifyCursorReadouts();
  }
}

void CWvWaveGraphFunc::CursorsOff() {
  if (!cursors->cursorsOn) return;
  ViewWindowDC dc(view);
  CursorsOffInDC(dc.get());
  cursors->mouseInputOn = 0;
}

// Returns 0 and changes nothing when no cursors are shown.
int CWvWaveGraphFunc::CursorsOffInDC(HDC dc) {
  if (!cursors->cursorsOn || cursors->cursorCount == 0) return 0;
  // Erasing must come before the counts are reset, because it walks cursorCount and the stored
  // positions.
  EraseLineCursors(dc);
  cursors->currentCursor = cursors->keyCursor = 0;
  cursors->requestedCount = 0;
  cursors->cursorCount = 0;
  ClearCursorReadouts();
  // The peer's readouts are cleared along with the local rows.
  if (GetGraphPeerLink().clearReadouts) GetGraphPeerLink().clearReadouts();
  cursors->cursorsOn = 0;
  return 1;
}

// Removes the glyphs and empties the positions but leaves cursorsOn set.
void CWvWaveGraphFunc::EraseCursors() {
  if (!cursors->cursorsOn) return;
  ViewWindowDC dc(view);
  EraseLineCursors(dc.get());
}

int CWvWaveGraphFunc::RemoveCursors() {
  ViewWindowDC dc(view);
  return CursorsOffInDC(dc.get());
}

void CWvWaveGraphFunc::RefreshReadoutBar() {
  if (GetGraphPeerLink().updateDispBar) GetGraphPeerLink().updateDispBar(cursors->readoutCode);
}

int CWvWaveGraphFunc::DrawCursors(HDC dc) {
  const int result = DrawLineCursors(dc);
  // Returns 1 only when cursors are on and at least one exists.
  if (result == 1 && cursors->readoutNotify) RefreshReadoutBar();
  return result;
}

// Only cursors whose sample lies in windowStart to windowEnd inclusive are drawn; the result is 1
// even when none of them is visible.
int CWvWaveGraphFunc::DrawLineCursors(HDC dc) {
  if (!cursors->cursorsOn || cursors->cursorCount <= 0) return 0;
  const int count = std::min(cursors->cursorCount, wv::kMaxLineCursors);
  for (int i = 0; i < count; ++i) {
    const int p = cursors->cursorPositions[i];
    if (p >= windowStart && p <= windowEnd) DrawCursorGlyphs(dc, i, true);
  }
  return 1;
}

int CWvWaveGraphFunc::EraseLineCursors(HDC dc) {
  if (cursors->cursorCount <= 0) return 0;
  const int count = std::min(cursors->cursorCount, wv::kMaxLineCursors);
  for (int i = 0; i < count; ++i) {
    // DrawCursorOff skips cursors outside the window, which DrawLineCursors never drew, so the
    // exclusive-or glyphs stay paired.
    DrawCursorOff(dc, i);
    cursors->cursorPositions[i] = 0;
  }
  cursors->cursorCount = 0;
  return 1;
}

int CWvWaveGraphFunc::DrawCursorOff(HDC dc, int i) {
  const int p = cursors->cursorPositions[ClampIndex(i)];
  // Outside the window nothing was drawn, so nothing is toggled.
  if (p < windowStart || p > windowEnd) return 0;
  DrawCursorGlyphs(dc, ClampIndex(i), false);
  return 1;
}

void CWvWaveGraphFunc::SetCursorPosition(HDC dc, int slot, int i, int sample) {
  // The slot is shared by all cursors, not kept per cursor.
  cursors->cursorSlot = ClampSlot(slot);
  cursors->cursorPositions[ClampIndex(i)] = sample;
  // Draws at the new sample without erasing any glyph at the cursor's old place.
  DrawCursorGlyphs(dc, ClampIndex(i), true);
}

void CWvWaveGraphFunc::EraseCursor(HDC dc, int i) {
  DrawCursorOff(dc, i);
  cursors->cursorPositions[ClampIndex(i)] = 0;
}

// Overwrites the first count positions with the evenly spread ones and draws each, without erasing
// earlier glyphs.
void CWvWaveGraphFunc::PlaceSpreadCursors(HDC dc) {
  const int count = std::clamp(cursors->cursorCount, 0, wv::kMaxLineCursors);
  for (int i = 0; i < count; ++i) {
    cursors->cursorPositions[i] = SpreadCursorPosition(i, count);
    DrawCursorGlyphs(dc, i, true);
  }
}

void CWvWaveGraphFunc::ClearCursorsOutsideWindow() {
  // Acts only after the window has moved.
  if (!cursors->windowChanged) return;
  ViewWindowDC dc(view);
  // All cursors are removed if any one falls outside the new window, but only while no edit is in
  // progress.
  if (cursors->cursorsOn && kept.editKind == wv::kEditNone) {
    bool outside = false;
    const int count = std::clamp(cursors->cursorCount, 0, wv::kMaxLineCursors);
    for (int i = 0; i < count && !outside; ++i) {
      const int p = cursors->cursorPositions[i];
      outside = p < windowStart || p > windowEnd;
    }
    if (outside) CursorsOffInDC(dc.get());
  }
  // The flag is cleared whether or not cursors were removed.
  cursors->windowChanged = 0;
}

// ---- Clicks and dragging ----------------------------------------------------------------------

void CWvWaveGraphFunc::AddCursorAtPoint(HDC dc, POINT point) {
  // Past the limit no cursor is added; the count is only held at kMaxLineCursors.
  const int count = std::max(cursors->cursorCount, 0) + 1;
  if (count > wv::kMaxLineCursors) {
    cursors->cursorCount = wv::kMaxLineCursors;
    return;
  }
  const CWvDrawSlot& s = Slot(cursors->cursorSlot);
  // Maps the pixel back to a sample: with deviceLeft 140, deviceWidth 800, worldXSpan 4000 and
  // worldXMin 0, x = 340 gives 200 × 5 = 1000, so the cursor lands at windowStart + 1000.
  const double v = static_cast<double>(point.x - s.deviceLeft) * s.worldXSpan / s.deviceWidth + s.worldXMin;
  const int sample = static_cast<int>(v) + windowStart;
  // A sample holds one cursor at most: a second one there would mark nothing new and gives the
  // R points an interval of zero and the edit splines two knots at one place.
  if (std::find(cursors->cursorPositions, cursors->cursorPositions + count - 1, sample) !=
      cursors->cursorPositions + count - 1)
    return;
  // The count rises before SetCursorPosition, which writes the new entry at count - 1.
  cursors->cursorCount = count;
  SetCursorPosition(dc, cursors->cursorSlot, count - 1, sample);
  // Sorting keeps positions ascending, so index order follows screen order; the glyphs already on
  // screen depend only on the positions, so sorting leaves them unchanged.
  if (count > 1) std::sort(cursors->cursorPositions, cursors->cursorPositions + count);
}

// Erases the hit cursor, moves the later positions down one place, zeroes the freed last entry and
// lowers the count.
void CWvWaveGraphFunc::RemoveCursorAtPoint(HDC dc, POINT point) {
  int k = 0;
  if (!HitTestCursor(point, k)) return;
  EraseCursor(dc, k);
  const int count = std::min(cursors->cursorCount, wv::kMaxLineCursors);
  if (count <= 0) return;
  for (int i = k + 1; i < count; ++i) cursors->cursorPositions[i - 1] = cursors->cursorPositions[i];
  cursors->cursorPositions[count - 1] = 0;
  cursors->cursorCount = std::max(count - 1, 0);
}

void CWvWaveGraphFunc::ShowDragPointer() {
  // The system help pointer is loaded once and kept for later calls.
  if (!cursors->dragPointer) cursors->dragPointer = ::LoadCursor(nullptr, IDC_HELP);
  ::SetCursor(static_cast<HCURSOR>(cursors->dragPointer));
}

// Returns 0 when the point hits no cursor. In both styles the marker is whitened and the handle
// toggled on; style 0 keeps its line, while style 1 toggles its arrow off and its line on. Either
// way the drag shows the handle and the line, which DragCursor moves.
int CWvWaveGraphFunc::BeginCursorDrag(HDC dc, POINT point) {
  int k = 0;
  if (!HitTestCursor(point, k)) return 0;
  cursors->dragging = 1;
  cursors->currentCursor = cursors->keyCursor = k;
  const int x = CursorDeviceX(k);
  switch (cursors->drawStyle) {
    case 0:
      DrawCursorMarker(dc, x, false);
      DrawCursorHandle(dc, x);
      break;
    case 1:
      DrawCursorMarker(dc, x, false);
      DrawCursorHandle(dc, x);
      DrawCursorArrow(dc, k, x);
      DrawCursorLine(dc, x);
      break;
    default: break;
  }
  if (cursors->readoutNotify) RefreshReadoutBar();
  cursors->dragPointer = ::LoadCursor(nullptr, IDC_HELP);
  ShowDragPointer();
  return 1;
}

int CWvWaveGraphFunc::DragCursor(HDC dc, UINT keys, int x) {
  // Nothing moves unless a drag is active and keys is non-zero.
  if (!cursors->dragging || keys == 0) return 0;
  const int k = ClampIndex(cursors->currentCursor);
  const CWvDrawSlot& s = Slot(cursors->cursorSlot);
  double v = static_cast<double>(x - s.deviceLeft) * s.worldXSpan / s.deviceWidth + s.worldXMin;
  const bool glyphs = cursors->drawStyle == 0 || cursors->drawStyle == 1;
  if (glyphs) {
    // The old handle and line are toggled off at the old x before the position changes, since
    // their x comes from the stored position.
    const int old = CursorDeviceX(k);
    DrawCursorHandle(dc, old);
    DrawCursorLine(dc, old);
  }
  // The sample is held inside the screen's world range, so the cursor cannot be dragged off the
  // window.
  v = std::clamp(v, s.worldXMin, s.worldXMax);
  cursors->cursorPositions[k] = static_cast<int>(v) + windowStart;
  if (glyphs) {
    const int now = CursorDeviceX(k);
    DrawCursorHandle(dc, now);
    DrawCursorLine(dc, now);
  }
  if (cursors->readoutNotify) RefreshReadoutBar();
  ShowDragPointer();
  return 1;
}

// Undoes what BeginCursorDrag set up, at the cursor's final x: the handle is toggled off and the
// marker drawn black; style 1 also toggles its line off and its arrow back on at the new arrow
// height.
void CWvWaveGraphFunc::EndCursorDrag(HDC dc) {
  if (!cursors->dragging) return;
  const int k = ClampIndex(cursors->currentCursor);
  const int x = CursorDeviceX(k);
  switch (cursors->drawStyle) {
    case 0:
      DrawCursorHandle(dc, x);
      DrawCursorMarker(dc, x, true);
      break;
    case 1:
      DrawCursorHandle(dc, x);
      DrawCursorMarker(dc, x, true);
      DrawCursorLine(dc, x);
      DrawCursorArrow(dc, k, x);
      break;
    default: break;
  }
  cursors->dragging = 0;
  cursors->currentCursor = 0;
}

// Moves the key cursor one step left or right and returns 1, or returns 0 when nothing moves.
int CWvWaveGraphFunc::StepKeyCursor(int direction) {
  if (!cursors->cursorsOn || cursors->dragging || cursors->cursorCount <= 0) return 0;
  const int k = std::clamp(cursors->keyCursor, 0, std::min(cursors->cursorCount, wv::kMaxLineCursors) - 1);
  const CWvDrawSlot& s = Slot(cursors->cursorSlot);
  // One screen column of samples, so that a press always moves the line on the screen.
  const double perColumn = s.deviceWidth > 0 ? s.worldXSpan / s.deviceWidth : 1.0;
  // Example: worldXSpan 4000 over 800 pixels gives 5 samples per step; 500 over 800 gives 0.625,
  // rounded up to 1. The tiny subtraction keeps an exact 5.0 from becoming 6 through rounding
  // error.
  const int step = std::max(1, static_cast<int>(std::ceil(perColumn - 1e-9)));
  const int first = windowStart + static_cast<int>(s.worldXMin);
  const int last = windowStart + static_cast<int>(s.worldXMax);
  const int from = cursors->cursorPositions[k];
  // The target is held between the window's first and last samples, so at an edge to equals from
  // and 0 is returned.
  const int to = std::clamp(from + (direction < 0 ? -step : step), first, std::max(first, last));
  if (to == from) return 0;
  ViewWindowDC dc(view);
  const bool shown = from >= windowStart && from <= windowEnd;
  // Only a glyph that was drawn is toggled off; a cursor outside the window had none.
  if (shown) DrawCursorGlyphs(dc.get(), k, false);
  cursors->cursorPositions[k] = to;
  DrawCursorGlyphs(dc.get(), k, true);
  if (cursors->readoutNotify) {
    // The one-cursor readout is of the current cursor.
    const int current = cursors->currentCursor;
    cursors->currentCursor = k;
    RefreshReadoutBar();
    cursors->currentCursor = current;
  }
  return 1;
}

// ---- Values -----------------------------------------------------------------------------------

void CWvWaveGraphFunc::ReadCursorValues(int i, int row) {
  // The row is zeroed first, so every early return leaves zeros in it.
  double* values = cursors->readoutRows[ClampRow(row)];
  std::fill(values, values + 16, 0.0);
  const int p = cursors->cursorPositions[ClampIndex(i)];
  const int n = RecordLength();
  // An empty record, a cursor at or past the record's end or a missing recording condition leaves
  // the row at zero.
  if (n == 0 || p >= n || !g_pRecCondition) return;
  double volts[wv::kChannelCount] = {};
  double read[wv::kChannelCount] = {};
  // With decimation the values come from the live column for the cursor index; otherwise from the
  // frame at the cursor's sample.
  const int count = decimationFlag ? g_pRecCondition->ReadLiveColumnValues(ClampIndex(i), volts, read)
                                   : g_pRecCondition->ReadFrameValues(p, volts, read);
  // At most 16 values are copied, the width of each row.
  for (int k = 0; k < std::clamp(count, 0, 16); ++k) values[k] = read[k];
}

void CWvWaveGraphFunc::ClearCursorReadouts() {
  for (auto& row : cursors->readoutRows) std::fill(row, row + 16, 0.0);
}

// In the listed job kinds the bar is refreshed once. In frequency display it is refreshed once per
// cursor, with currentCursor stepping through them, and currentCursor ends at 0.
void CWvWaveGraphFunc::NotifyCursorReadouts() {
  if (!cursors->readoutNotify) return;
  switch (wv::CurrentJobKind()) {
    case wv::kJobAnalogRecording:
    case wv::kJobSerialPerspiration:
    case wv::kJobBoardPerspiration:
    case wv::kJobWaveDisplay:
    case wv::kJobEcgEditing: RefreshReadoutBar(); break;
    case wv::kJobFrequencyDisplay: {
      const int count = std::clamp(cursors->cursorCount, 0, wv::kMaxLineCursors);
      for (int i = 0; i < count; ++i) {
        cursors->currentCursor = i;
        RefreshReadoutBar();
      }
      cursors->currentCursor = 0;
      break;
    }
    default: break;
  }
}

// Returns the window's span, or with exactly two cursors shown the distance between them (300 and
// 1200 give 900), held between 0 and the record length.
int CWvWaveGraphFunc::GetSelectionLength() const {
  const int n = RecordLength();
  int length = windowEnd - windowStart;
  if (cursors->cursorsOn == 1 && cursors->cursorCount == 2)
    length = std::abs(cursors->cursorPositions[1] - cursors->cursorPositions[0]);
  return std::clamp(length, 0, n);
}

// ---- Reset ------------------------------------------------------------------------------------

void CWvWaveGraphFunc::ResetMouseState() {
  CWvLineCursorSet& c = *cursors;
  // Clears the mouse and readout flags and returns the cursors to the cursor slot, without erasing
  // anything on screen.
  c.mouseInputOn = c.doubleClickEnable = c.rightButtonEnable = 0;
  c.cursorsOn = c.readoutCode = c.dragging = c.readoutNotify = c.windowChanged = c.centreSample = 0;
  c.cursorSlot = kCursorSlot;
  // White exclusive-or shows as black over the white background.
  c.xorColour = 0xFFFFFF;
  kept.editMouseMode = wv::kSubNone;
}

// Clears the cursor state on top of the mouse state; glyphs still on the screen are left as they
// are.
void CWvWaveGraphFunc::ResetCursorState() {
  ResetMouseState();
  cursors->currentCursor = cursors->keyCursor = cursors->requestedCount = cursors->cursorCount = 0;
  ClearCursorReadouts();
  cursors->drawStyle = 0;
}
