// Static text, frames, icons and bitmaps; with SS_NOTIFY clicks reach the parent.
#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

struct StaticState : ControlState {
  // This file never deletes the handle; STM_SETIMAGE hands the previous one back to the caller.
  HANDLE image = nullptr;  // HBITMAP or HICON
};

void PaintStatic(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = StyleOf(hwnd);
  const DWORD type = style & SS_TYPEMASK;
  // The background brush comes from the parent through WM_CTLCOLORSTATIC and fills every type
  // except the solid rectangles.
  HBRUSH bg = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC);
  StaticState* s = StateOf<StaticState>(hwnd);
  switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
      // Solid rectangles fill the whole client area with a system color and ignore the parent's
      // brush and the text.
      FillRectColor(dc, r,
                    GetSysColor(type == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                                : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                      : COLOR_WINDOW));
      return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      FillRect(dc, &r, bg);
      // The frame brush is created for each paint and deleted right after FrameRect.
      HBRUSH b = CreateSolidBrush(GetSysColor(type == SS_BLACKFRAME  ? COLOR_WINDOWFRAME
                                              : type == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                                                     : COLOR_WINDOW));
      FrameRect(dc, &r, b);
      DeleteObject(b);
      return;
    }
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME:
      FillRect(dc, &r, bg);
      // The horizontal and vertical types draw a single etched line along the top or the left
      // edge.
      DrawEdge(dc, &r, EDGE_ETCHED, type == SS_ETCHEDHORZ ? BF_TOP : type == SS_ETCHEDVERT ? BF_LEFT : BF_RECT);
      return;
    default: break;
  }
  FillRect(dc, &r, bg);
  // The sunken edge does not shrink r, so text and images are placed in the full client rectangle.
  if (style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  if (type == SS_ICON) {
    // Icons are drawn at the top-left corner, with no centering.
    if (s && s->image) DrawIcon(dc, 0, 0, static_cast<HICON>(s->image));
    return;
  }
  if (type == SS_BITMAP) {
    if (!s || !s->image) return;
    BITMAP bm{};
    // The bitmap's size comes from GetObject. SS_CENTERIMAGE centers it: a client 100 wide with a
    // bitmap 60 wide gives x = 20.
    GetObject(s->image, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, s->image);
    int x = 0, y = 0;
    if (style & SS_CENTERIMAGE) {
      x = (r.right - bm.bmWidth) / 2;
      y = (r.bottom - bm.bmHeight) / 2;
    }
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return;
  }
  const std::string text = TextOf(hwnd);
  HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  // Disabled text is gray; enabled text keeps whatever color the DC already holds.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  UINT format = DT_EXPANDTABS;
  if (type == SS_CENTER)
    format |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT)
    format |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE)
    format |= DT_SINGLELINE;
  else
    format |= DT_WORDBREAK;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // SS_CENTERIMAGE on text means one line centered vertically, and DT_VCENTER takes effect only
  // with DT_SINGLELINE.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  DrawText(dc, text.c_str(), -1, &r, format);
  SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<StaticState>(hwnd, msg, wParam, lParam, &result)) return result;
  StaticState* s = StateOf<StaticState>(hwnd);
  switch (msg) {
    case WM_PAINT: PaintWith(hwnd, PaintStatic); return 0;
    case WM_SETTEXT:
      // The default handler stores the text; the window is then invalidated with erasing so the
      // new text is drawn.
      result = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Without SS_NOTIFY, HTTRANSPARENT passes clicks to the window beneath, so the button handlers
    // below run only with SS_NOTIFY.
    case WM_NCHITTEST: return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = s ? s->image : nullptr;
      // STM_SETICON carries the handle in wParam and STM_SETIMAGE carries it in lParam; the image
      // type in STM_SETIMAGE's wParam is not used.
      if (s) s->image = msg == STM_SETICON ? reinterpret_cast<HANDLE>(wParam) : reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: return reinterpret_cast<LRESULT>(s ? s->image : nullptr);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
