// The default window procedure: system commands, the window text, the non-client mouse and
// system keys, activation, the position messages and the default control colours.
#include <cctype>
#include <cstring>

#include "platform/base/mbcs.h"
#include "platform/window/menu_bar.h"
#include "platform/window/nonclient.h"
#include "platform/window/scroll_bar_parts.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

using namespace wv::win;

namespace {

// Climbs parents while the window is a child; null when the chain ends at a child with no parent.
HWND TopLevelAncestor(HWND hwnd) {
  HWND h = hwnd;
  while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

// Alt+letter opens the menu-bar popup with that mnemonic.
bool OpenMenuByMnemonic(HWND hwnd, unsigned ch) {
  // Only the character after the first '&' of each bar item counts, compared case-insensitively:
  // 'f' opens "&File". The first match wins.
  HWND top = TopLevelAncestor(hwnd);
  HMENU bar = GetMenu(top);
  if (!bar) return false;
  const int n = GetMenuItemCount(bar);
  for (int i = 0; i < n; ++i) {
    char text[256];
    GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const char* amp = std::strchr(text, '&');
    if (amp && amp[1] && std::toupper(static_cast<unsigned char>(amp[1])) == static_cast<int>(std::toupper(ch))) {
      TrackMenuBarFromKeyboard(top, i);
      return true;
    }
  }
  return false;
}

// The system menu below the caption icon, its items enabled by the window's state; the
// choice comes back as WM_SYSCOMMAND.
void ShowSystemMenu(HWND hwnd) {
  // Restore is enabled for a zoomed or minimized window, Maximize and Minimize only when the style
  // has the box and the window is not in that state already.
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const bool zoomed = IsZoomed(hwnd), iconic = IsIconic(hwnd);
  const auto enable = [&](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(SC_RESTORE, zoomed || iconic);
  enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed);
  enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic);
  RECT wr, client;
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &client);
  POINT below{0, 0};
  ClientToScreen(hwnd, &below);
  // The frame width is the client origin's distance from the window's left edge; the menu opens
  // below the caption, inside the frame.
  const int frame = below.x - wr.left;
  // TPM_RETURNCMD makes the popup return the chosen id rather than post it; 0 means nothing was
  // chosen.
  const UINT id = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, wr.left + frame,
                                                   wr.top + frame + GetSystemMetrics(SM_CYCAPTION), 0, hwnd, nullptr));
  // The menu loop may have destroyed the window, so the command is sent only if it still exists.
  if (id && IsWindow(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, id, 0);
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits are masked off before comparing with the SC_ values.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE: {
      // A window that a modal window has disabled is not closed behind that window's back.
      if (!IsWindowEnabled(hwnd)) return 0;
      auto w = FindWindowObject(hwnd);
      // A class with CS_NOCLOSE is not closed by the system command.
      if (w && (w->cls->style & CS_NOCLOSE)) return 0;
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    }
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_KEYMENU:
      // A character opens that mnemonic's popup; zero (Alt or F10 alone) opens the first bar item
      // when there is a menu.
      if (lParam)
        OpenMenuByMnemonic(hwnd, static_cast<unsigned>(lParam));
      else if (GetMenu(hwnd))
        TrackMenuBarFromKeyboard(hwnd, 0);
      return 0;
    default: return 0;
  }
}

LRESULT OnPaintMessage(HWND hwnd, UINT msg, WPARAM wParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // Begin and end with no drawing still validate the update region, so the paint does not come
    // back.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  auto w = FindWindowObject(hwnd);  // WM_ERASEBKGND: the class background, if any
  // Returns 1 when the class brush filled the client area, 0 when there is no brush or window.
  if (!w || !w->cls->background) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(reinterpret_cast<HDC>(wParam), &r, w->cls->background);
  return 1;
}

// The window text kept with the window (the caption of a frame).
LRESULT OnTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  switch (msg) {
    case WM_SETTEXT:
      if (!w) return FALSE;
      // A null string sets empty text; the caption is marked for redraw and the screen version
      // bumped.
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      w->ncDirty = true;
      BumpScreenVersion();
      return TRUE;
    case WM_GETTEXT:
      // A null buffer or zero size copies nothing; otherwise the count CopyToField returns is the
      // answer.
      if (!w || !lParam || wParam == 0) return 0;
      return static_cast<LRESULT>(
          wv::mbcs::CopyToField(reinterpret_cast<char*>(lParam), static_cast<std::size_t>(wParam), w->text));
    case WM_GETTEXTLENGTH: return w ? static_cast<LRESULT>(w->text.size()) : 0;
    default: return 0;
  }
}

// Presses on the caption buttons, the scroll bars and the menu bar.
LRESULT OnNonClientButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  switch (static_cast<LRESULT>(wParam)) {
    // Caption buttons post their system command, so it runs after this press has been handled.
    case HTCLOSE: PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); return 0;
    case HTMAXBUTTON: PostMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam); return 0;
    case HTMINBUTTON: PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); return 0;
    case HTSYSMENU: ShowSystemMenu(hwnd); return 0;
    case HTVSCROLL:
    case HTHSCROLL:
      BeginScrollTracking(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, wParam == HTVSCROLL,
                          POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case HTMENU: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT wr;
      GetWindowRect(hwnd, &wr);
      // The menu bar is hit-tested in window-relative coordinates; a negative item means no item
      // there.
      const int item = MenuBarItemAt(hwnd, POINT{p.x - wr.left, p.y - wr.top});
      if (item >= 0) TrackMenuBar(hwnd, item);
      return 0;
    }
    default: return 0;
  }
}

LRESULT OnNonClientDoubleClick(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // A double click on a scroll bar acts as another press on it.
  if (wParam == HTVSCROLL || wParam == HTHSCROLL) return OnNonClientButtonDown(hwnd, wParam, lParam);
  // A double click on the icon posts SC_CLOSE; a double click on the caption toggles maximize,
  // only when the window has a maximize box.
  if (wParam == HTSYSMENU) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);  // a double click on the icon closes
  if (wParam == HTCAPTION && (GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
    PostMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
  return 0;
}

// Alt+F4 closes the top window; F10 or Alt alone opens the menu bar; Alt+letter its popup.
LRESULT OnSystemKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SYSKEYDOWN:
      // Alt+F4 posts SC_CLOSE to the top-level ancestor, so a focused child closes its frame.
      if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) PostMessage(TopLevelAncestor(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:
      if (wParam == VK_F10 || wParam == VK_MENU) {
        HWND top = TopLevelAncestor(hwnd);
        // Goes through SC_KEYMENU with lParam 0, which opens the first bar item.
        if (GetMenu(top)) PostMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+Space opens the system menu only if the top window has WS_SYSMENU; other characters
      // look for a mnemonic.
      if (wParam != ' ')
        OpenMenuByMnemonic(hwnd, static_cast<unsigned>(wParam));
      else if (GetWindowLong(TopLevelAncestor(hwnd), GWL_STYLE) & WS_SYSMENU)
        ShowSystemMenu(TopLevelAncestor(hwnd));  // Alt+Space
      return 0;
    default: return 0;
  }
}

LRESULT OnActivation(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATE:
      // On activation, focus moves to the window unless it is minimized or the focus already lies
      // in it or one of its children.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
        HWND f = GetFocus();
        if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        if (parent) {
          // A child asks its parent first; a nonzero answer from the parent wins, else
          // MA_ACTIVATE.
          const LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
          if (r) return r;
        }
      }
      return MA_ACTIVATE;
    case WM_NCACTIVATE: {
      std::lock_guard lock(WindowLock());
      if (auto w = FindWindowObject(hwnd)) {
        // The active flag is recorded and the non-client area marked dirty so the caption redraws
        // in its new state.
        w->active = wParam != 0;
        w->ncDirty = true;
      }
      BumpScreenVersion();
      return TRUE;
    }
    default: return 0;
  }
}

// The window's own icon (shown in its caption); WM_SETICON answers the previous one.
LRESULT OnIconMessage(HWND hwnd, UINT msg, LPARAM lParam) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return 0;
  // Both messages answer the previous icon; only WM_SETICON replaces it. The size in wParam is not
  // passed in, so there is one icon per window.
  HICON old = w->icon;
  if (msg == WM_SETICON) {
    w->icon = reinterpret_cast<HICON>(lParam);
    w->ncDirty = true;
    BumpScreenVersion();
  }
  return reinterpret_cast<LRESULT>(old);
}

// WM_WINDOWPOSCHANGED becomes WM_MOVE and WM_SIZE.
LRESULT OnWindowPosChanged(HWND hwnd, const WINDOWPOS* pos) {
  RECT client, wr;
  bool minimized = false, maximized = false;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return 0;
    client = w->client;
    wr = w->rect;
    minimized = (w->style & WS_MINIMIZE) != 0;
    maximized = (w->style & WS_MAXIMIZE) != 0;
  }
  // With no WINDOWPOS both messages go out. WM_MOVE carries the client origin, the window
  // rectangle plus the client offset.
  if (!pos || !(pos->flags & SWP_NOMOVE))
    SendMessage(hwnd, WM_MOVE, 0,
                MAKELPARAM(static_cast<unsigned>(wr.left + client.left), static_cast<unsigned>(wr.top + client.top)));
  // SWP_FRAMECHANGED sends WM_SIZE even without a size change; a minimized window reports size 0.
  if (!pos || !(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
    const UINT type = minimized ? SIZE_MINIMIZED : maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, type,
                minimized ? 0
                          : MAKELPARAM(static_cast<unsigned>(client.right - client.left),
                                       static_cast<unsigned>(client.bottom - client.top)));
  }
  return 0;
}

// Dialogs, statics and buttons on the face colour; edits and lists on the window colour.
LRESULT OnCtlColor(UINT msg, HDC dc) {
  // E.g. a static gets the button-face colour; an edit, list box or scroll bar gets the window
  // colour.
  const bool face =
      msg == WM_CTLCOLORMSGBOX || msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN;
  const int background = face ? COLOR_BTNFACE : COLOR_WINDOW;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  // The brush is a system brush.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // TRUE lets window creation go on.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return OnSysCommand(hwnd, wParam, lParam);
    case WM_PAINT:
    case WM_ERASEBKGND: return OnPaintMessage(hwnd, msg, wParam);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return OnTextMessage(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST: return NonClientHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN: return OnNonClientButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return OnNonClientDoubleClick(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return OnSystemKey(hwnd, msg, wParam, lParam);
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
    case WM_NCACTIVATE: return OnActivation(hwnd, msg, wParam, lParam);
    // FALSE lets the cursor be set by default.
    case WM_SETCURSOR: return FALSE;
    case WM_SETICON:
    case WM_GETICON: return OnIconMessage(hwnd, msg, lParam);
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: return OnCtlColor(msg, reinterpret_cast<HDC>(wParam));
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // A child passes these on to its parent.
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
        if (HWND parent = GetParent(hwnd)) return SendMessage(parent, msg, wParam, lParam);
      }
      return 0;
    case WM_CANCELMODE:
      // Capture is released only when this window holds it.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    // Every other message is answered with 0 and no action.
    default: return 0;
  }
}
