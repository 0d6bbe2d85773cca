// Push buttons (default, multi-line, pressed state), check boxes and radio buttons
// (automatic and manual, push-like) and group boxes.
#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"
#include "platform/controls/dialog_items.h"

namespace wv::ctl {
namespace {

// Per-window button state, fetched with StateOf. The check field holds BST_UNCHECKED, BST_CHECKED
// or BST_INDETERMINATE. The pushed field is the only flag painting reads for the sunken look,
// whoever set it.
struct ButtonState : ControlState {
  int check = BST_UNCHECKED;
  bool pushed = false;  // drawn pressed (mouse held inside, space held, BM_SETSTATE)
  bool focused = false;
  // WM_MOUSEMOVE updates pushed, and WM_LBUTTONUP clicks, only while this is set; losing the
  // capture clears it.
  bool tracking = false;   // the mouse went down on the button
  bool spaceHeld = false;  // the space bar went down on the button
};

// Masking with BS_TYPEMASK keeps flags such as BS_PUSHLIKE, BS_LEFTTEXT and BS_MULTILINE out of
// the type comparisons below.
DWORD TypeOf(HWND h) { return StyleOf(h) & BS_TYPEMASK; }
bool IsCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

void DrawLabel(HWND hwnd, HDC dc, RECT r, UINT align) {
  const std::string text = TextOf(hwnd);
  const DWORD style = StyleOf(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  UINT format = align;
  // DT_VCENTER works only with DT_SINGLELINE, so wrapped text is centred by hand. Its height is
  // measured with DT_CALCRECT, then top moves down by half the spare height. Example: a 40-pixel
  // rectangle and 28 pixels of text give top += 6. Text taller than the rectangle gives 0, so it
  // starts at the top and is clipped.
  if (style & BS_MULTILINE) {
    RECT calc = r;
    const int h = DrawText(dc, text.c_str(), -1, &calc, format | DT_WORDBREAK | DT_CALCRECT);
    r.top += std::max(0, ((r.bottom - r.top) - h) / 2);
    format |= DT_WORDBREAK;
  } else {
    format |= DT_SINGLELINE | DT_VCENTER;
  }
  DrawText(dc, text.c_str(), -1, &r, format);
  SelectObject(dc, old);
}

// checkedLook draws a push-like check box or radio button sunken while it is checked, the same as
// a held press.
void PaintPush(HWND hwnd, HDC dc, ButtonState& s, bool checkedLook) {
  RECT r;
  GetClientRect(hwnd, &r);
  const bool isDefault = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
  FillRectColor(dc, r, GetSysColor(COLOR_BTNFACE));
  // A default button gets a one-pixel frame, and the face is drawn one pixel further in.
  if (isDefault) {
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    InflateRect(&r, -1, -1);
  }
  const bool down = s.pushed || checkedLook;
  RaisedButtonFace(dc, r, down);
  // The caption may use the whole face inside the 3-pixel edge, as the dialogs are laid out.
  RECT label = r;
  // The caption box sits 3 pixels in at the sides and 2 at top and bottom: a 75x23 face leaves
  // 69x19. When pressed, it shifts one pixel right and down so the caption looks pushed in.
  InflateRect(&label, -3, -2);
  if (down) OffsetRect(&label, 1, 1);
  DrawLabel(hwnd, dc, label, DT_CENTER);
  if (s.focused) {
    RECT f = r;
    InflateRect(&f, -4, -4);
    DrawFocusRect(dc, &f);
  }
}

void PaintButton(HWND hwnd, HDC dc) {
  ButtonState* s = StateOf<ButtonState>(hwnd);
  if (!s) return;
  const DWORD type = TypeOf(hwnd);
  const DWORD style = StyleOf(hwnd);
  // Owner-draw and user buttons are painted here as plain push buttons.
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW || type == BS_USERBUTTON) {
    PaintPush(hwnd, dc, *s, false);
    return;
  }
  if ((style & BS_PUSHLIKE) && (IsCheck(type) || IsRadio(type))) {
    PaintPush(hwnd, dc, *s, s->check != BST_UNCHECKED);
    return;
  }
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH bg = ParentColors(hwnd, dc, WM_CTLCOLORBTN);
  FillRect(dc, &r, bg);
  if (type == BS_GROUPBOX) {
    HGDIOBJ old = SelectControlFont(hwnd, dc);
    SIZE ext{};
    const std::string text = TextOf(hwnd);
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &ext);
    SelectObject(dc, old);
    RECT frame = r;
    // The frame starts half a text height lower, so the etched line runs through the caption's
    // middle. Example: a 16-pixel-high font puts it 8 pixels down.
    frame.top += ext.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      // This strip, 8 pixels in and 4 wider than the text, is filled with the background to blank
      // the etched line behind the caption. The caption then starts 2 pixels into it.
      RECT label{r.left + 8, r.top, r.left + 8 + ext.cx + 4, r.top + ext.cy};
      FillRect(dc, &label, bg);
      label.left += 2;
      DrawLabel(hwnd, dc, label, DT_LEFT);
    }
    return;
  }
  // Check box or radio button: the box, then the text beside it.
  const int box = 13;
  const bool leftText = (style & BS_LEFTTEXT) != 0;
  // The 13-pixel box is centred vertically: a 20-pixel client gives top 3. A client shorter than
  // 13 makes top negative.
  const int top = (r.bottom - box) / 2;
  RECT mark{leftText ? r.right - box : r.left, top, leftText ? r.right : r.left + box, top + box};
  // The box face turns the button-face colour while the button is pressed or disabled.
  const COLORREF face = GetSysColor(IsWindowEnabled(hwnd) && !s->pushed ? COLOR_WINDOW : COLOR_BTNFACE);
  const COLORREF ink = GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  if (IsRadio(type)) {
    HBRUSH b = CreateSolidBrush(face);
    HPEN p = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
    Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(b);
    DeleteObject(p);
    // Any nonzero check draws the dot. BM_SETCHECK turns an indeterminate value into checked for
    // radio buttons.
    if (s->check) {
      HBRUSH dot = CreateSolidBrush(ink);
      HGDIOBJ od = SelectObject(dc, dot), opn = SelectObject(dc, GetStockObject(NULL_PEN));
      // Inset 4 at top-left and 3 at bottom-right: in a 13-pixel box the dot spans from offset 4
      // to offset 10.
      Ellipse(dc, mark.left + 4, mark.top + 4, mark.right - 3, mark.bottom - 3);
      SelectObject(dc, od);
      SelectObject(dc, opn);
      DeleteObject(dot);
    }
  } else {
    FillRectColor(dc, mark, face);
    RECT edge = mark;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    if (s->check) {
      // An indeterminate box draws the same tick in the grey text colour.
      const COLORREF tick = s->check == BST_INDETERMINATE ? GetSysColor(COLOR_GRAYTEXT) : ink;
      HPEN p = CreatePen(PS_SOLID, 2, tick);
      HGDIOBJ op = SelectObject(dc, p);
      MoveToEx(dc, mark.left + 3, mark.top + 6, nullptr);
      LineTo(dc, mark.left + 5, mark.top + 9);
      LineTo(dc, mark.left + 10, mark.top + 3);
      SelectObject(dc, op);
      DeleteObject(p);
    }
  }
  RECT label = r;
  if (leftText)
    label.right = mark.left - 4;
  else
    label.left = mark.right + 4;
  DrawLabel(hwnd, dc, label, leftText ? DT_RIGHT : DT_LEFT);
  // The focus rectangle hugs the caption measured as one line, capped at the label's right edge.
  // Example: client height 20 and text height 14 give top 2 and bottom 18.
  if (s->focused) {
    HDC measure = dc;
    HGDIOBJ old = SelectControlFont(hwnd, measure);
    SIZE ext{};
    const std::string text = TextOf(hwnd);
    GetTextExtentPoint32(measure, text.c_str(), static_cast<int>(text.size()), &ext);
    SelectObject(measure, old);
    RECT f{label.left - 1, (r.bottom - ext.cy) / 2 - 1, std::min<LONG>(label.right, label.left + ext.cx + 1),
           (r.bottom + ext.cy) / 2 + 1};
    DrawFocusRect(dc, &f);
  }
}

void SetCheck(HWND hwnd, ButtonState& s, int check) {
  // An unchanged value causes no repaint. Setting a check never notifies the parent.
  if (s.check == check) return;
  s.check = check;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// What a click does before the parent hears of it.
void Clicked(HWND hwnd) {
  ButtonState* s = StateOf<ButtonState>(hwnd);
  if (!s) return;
  const DWORD type = TypeOf(hwnd);
  if (type == BS_AUTOCHECKBOX) {
    // Any nonzero state, indeterminate included, goes to unchecked.
    SetCheck(hwnd, *s, s->check ? BST_UNCHECKED : BST_CHECKED);
  } else if (type == BS_AUTO3STATE) {
    // Cycles 0 to 1 to 2 and back to 0: unchecked, checked, indeterminate.
    SetCheck(hwnd, *s, (s->check + 1) % 3);
  } else if (type == BS_AUTORADIOBUTTON) {
    // Check this one and clear the other automatic radio buttons of its group.
    HWND parent = GetParent(hwnd);
    SetCheck(hwnd, *s, BST_CHECKED);
    // The walk goes forward through the dialog group until it wraps back to this button or gets
    // null. Only automatic radio buttons are cleared, through BM_SETCHECK, so each one repaints
    // itself.
    for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
         other = GetNextDlgGroupItem(parent, other, FALSE)) {
      if ((static_cast<DWORD>(GetWindowLong(other, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  // Sent after the state changes, so the parent reads the new check. It is sent for every type,
  // including manual check boxes, whose state does not change here.
  NotifyCommand(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  // Unlike SetCheck, this repaints at once through RepaintNow rather than invalidating.
  RepaintNow(hwnd, PaintButton);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // HandleCommon answers the messages shared by all controls first; the rest go on below. A window
  // with no state falls back to DefWindowProc.
  if (HandleCommon<ButtonState>(hwnd, msg, wParam, lParam, &result)) return result;
  ButtonState* s = StateOf<ButtonState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  const DWORD type = TypeOf(hwnd);
  switch (msg) {
    case WM_PAINT: PaintWith(hwnd, PaintButton); return 0;
    case WM_SETTEXT:
      // DefWindowProc stores the text; the button then repaints with erase.
      result = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    // HTTRANSPARENT passes the mouse to the window beneath the group box, such as the controls
    // inside its frame.
    case WM_NCHITTEST: return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // A space press in progress is dropped without a click; a state set with BM_SETSTATE stays.
      if (s->spaceHeld) {
        s->spaceHeld = false;
        SetPushed(hwnd, *s, false);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Group boxes ignore presses. A double click counts as a press, so a fast second click still
      // clicks.
      if (type == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      SetCapture(hwnd);
      s->tracking = true;
      SetPushed(hwnd, *s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) {
        RECT r;
        GetClientRect(hwnd, &r);
        // Casting to short sign-extends the coordinates, so a point left of or above the client
        // comes out negative and falls outside.
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        SetPushed(hwnd, *s, PtInRect(&r, p) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        // This is read before SetPushed clears it, so a release outside the button gives no click.
        // ReleaseCapture then sends WM_CAPTURECHANGED, but tracking is already false there.
        const bool inside = s->pushed;
        SetPushed(hwnd, *s, false);
        ReleaseCapture();
        if (inside) Clicked(hwnd);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (s->tracking) {
        // A capture lost during a press cancels it without a click.
        s->tracking = false;
        SetPushed(hwnd, *s, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        s->spaceHeld = true;
        SetPushed(hwnd, *s, true);
        return 0;
      }
      break;
    case WM_KEYUP:
      // A key-up with no matching key-down on this button, such as one after the focus arrived,
      // does nothing.
      if (wParam == VK_SPACE && s->spaceHeld) {
        s->spaceHeld = false;
        SetPushed(hwnd, *s, false);
        Clicked(hwnd);
        return 0;
      }
      break;
    case WM_CHAR:
      // Space characters are swallowed, because WM_KEYDOWN and WM_KEYUP already handle the space
      // press.
      if (wParam == ' ') return 0;
      break;
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK:
      if (IsCheck(type) || IsRadio(type)) {
        int v = static_cast<int>(wParam);
        // Two-state boxes and radio buttons store indeterminate as checked; other values are kept
        // as given. Push buttons ignore the message.
        if (v == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) v = BST_CHECKED;
        SetCheck(hwnd, *s, v);
      }
      return 0;
    // Example: checked, pressed and focused gives 1 | 4 | 8 = 13.
    case BM_GETSTATE: return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(hwnd, *s, wParam != 0); return 0;
    case BM_SETSTYLE: {
      // Only the low 16 style bits, the BS_ part, are replaced; the window style bits above them
      // stay. LOWORD(lParam) asks for a redraw.
      const DWORD style = (StyleOf(hwnd) & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // Calls Clicked directly, with no pressed look; a disabled button ignores it.
      if (IsWindowEnabled(hwnd)) Clicked(hwnd);
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace wv::ctl
