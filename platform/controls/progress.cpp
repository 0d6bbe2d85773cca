// The progress bar. PBM_SETPOS and its kin draw at once on the bar's picture, so the bar
// moves while its owner runs a long job without handling messages.
#include <algorithm>

#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

// The range starts as 0..100 with a step of 10; bar stays CLR_DEFAULT until PBM_SETBARCOLOR, and
// painting then uses a fixed green.
struct ProgressState : ControlState {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT;
};

void PaintProgress(HWND hwnd, HDC dc) {
  ProgressState* s = StateOf<ProgressState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRectColor(dc, r, GetSysColor(COLOR_BTNFACE));
  RECT inner = r;
  DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(&inner, -2, -2);
  // Keeping span at least 1 keeps an empty range (high == low) from dividing by zero. With range
  // 0..100, pos 25 and an inner width of 200, 50 pixels are filled.
  const int span = std::max(1, s->high - s->low);
  const double fraction = std::clamp(static_cast<double>(s->pos - s->low) / span, 0.0, 1.0);
  const COLORREF color = s->bar == CLR_DEFAULT ? RGB(6, 176, 37) : s->bar;
  const bool vertical = (StyleOf(hwnd) & PBS_VERTICAL) != 0;
  RECT filled = inner;
  if (vertical)
    filled.top = inner.bottom - static_cast<int>((inner.bottom - inner.top) * fraction);
  else
    filled.right = inner.left + static_cast<int>((inner.right - inner.left) * fraction);
  // Smooth and vertical bars fill a single rectangle, and an empty fill is skipped.
  if (StyleOf(hwnd) & PBS_SMOOTH || vertical) {
    if (filled.right > filled.left && filled.bottom > filled.top) FillRectColor(dc, filled, color);
    return;
  }
  // Blocks, as the classic bar draws them.
  const int block = std::max(4, (inner.bottom - inner.top) * 2 / 3);
  for (int x = inner.left; x < filled.right; x += block + 2) {
    RECT b{x, inner.top, std::min<LONG>(x + block, filled.right), inner.bottom};
    FillRectColor(dc, b, color);
  }
}

// Clamps to the range, repaints at once only when the position changed, and returns the old
// position, which PBM_SETPOS, PBM_DELTAPOS and PBM_STEPIT all return.
LRESULT Move(HWND hwnd, ProgressState& s, int pos) {
  const int old = s.pos;
  s.pos = std::clamp(pos, s.low, s.high);
  if (s.pos != old) RepaintNow(hwnd, PaintProgress);
  return old;
}

}  // namespace

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<ProgressState>(hwnd, msg, wParam, lParam, &result)) return result;
  ProgressState* s = StateOf<ProgressState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: PaintWith(hwnd, PaintProgress); return 0;
    case PBM_SETRANGE: {
      const LRESULT old = MAKELONG(static_cast<WORD>(s->low), static_cast<WORD>(s->high));
      // LOWORD and HIWORD are unsigned 16-bit, so this form sets a range within 0..65535; the
      // current position is pulled into the new range.
      s->low = LOWORD(lParam);
      s->high = HIWORD(lParam);
      s->pos = std::clamp(s->pos, s->low, s->high);
      RepaintNow(hwnd, PaintProgress);
      return old;
    }
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELONG(static_cast<WORD>(s->low), static_cast<WORD>(s->high));
      s->low = static_cast<int>(wParam);
      s->high = static_cast<int>(lParam);
      // Bounds given in reverse are swapped so that the clamp and the fraction work on low <=
      // high.
      if (s->high < s->low) std::swap(s->low, s->high);
      s->pos = std::clamp(s->pos, s->low, s->high);
      RepaintNow(hwnd, PaintProgress);
      return old;
    }
    case PBM_GETRANGE:
      if (lParam) {
        auto* range = reinterpret_cast<PBRANGE*>(lParam);
        range->iLow = s->low;
        range->iHigh = s->high;
      }
      // A nonzero wParam asks for the low bound and zero asks for the high; the PBRANGE is filled
      // only when one is passed.
      return wParam ? s->low : s->high;
    case PBM_SETPOS: return Move(hwnd, *s, static_cast<int>(wParam));
    case PBM_DELTAPOS: return Move(hwnd, *s, s->pos + static_cast<int>(wParam));
    case PBM_GETPOS: return s->pos;
    case PBM_SETSTEP: {
      const int old = s->step;
      // Only the stored step changes, so nothing is repainted.
      s->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      int next = s->pos + s->step;
      // With range 0..100, pos 95 and step 10, next is 105 and wraps to 0 + 5 = 5.
      if (next > s->high) next = s->low + (next - s->high);  // wraps around, as the bar does
      return Move(hwnd, *s, next);
    }
    case PBM_SETBARCOLOR: {
      const COLORREF old = s->bar;
      s->bar = static_cast<COLORREF>(lParam);
      RepaintNow(hwnd, PaintProgress);
      return static_cast<LRESULT>(old);
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
