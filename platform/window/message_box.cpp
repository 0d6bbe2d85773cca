// The message box as a real modal window: icon, text and buttons, owner disabled while it
// is up, answered by mouse or keyboard.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/msgbox.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

// Window class names; both are registered once by RegisterClasses before any box is made.
constexpr char kBoxClass[] = "WvMessageBox";
constexpr char kButtonClass[] = "WvMessageBoxButton";
constexpr int kButtonWidth = 88, kButtonHeight = 26, kGap = 8, kMargin = 16;

// State of one open box. It lives on the stack of ShowMessageBoxWindow and is reached from the
// window through GWLP_USERDATA. `buttons` holds the button ids in display order, `done` marks that
// an answer was taken, and `result` holds that answer.
struct BoxState {
  std::string text;
  UINT type = 0;
  int result = 0;
  bool done = false;
  std::vector<int> buttons;
  bool hasCancel = false;
};

// The font is created on the first call and then shared by the button painting, the text measuring
// and the box painting, so sizes and drawing agree.
HFONT BoxFont() {
  static HFONT font = [] {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "MS UI Gothic");
    return CreateFontIndirect(&lf);
  }();
  return font;
}

// When set, ShowMessageBoxWindow hands the whole request to this function and builds no window of
// its own.
MessageBoxBuilder builder = nullptr;

}  // namespace

// Each caption that has an '&' before a letter gives that letter as a keyboard shortcut, read back
// by ButtonProc's WM_CHAR. "OK" and the cancel caption have none. An id not listed gives an empty
// caption.
const char* MessageBoxButtonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "キャンセル";
    case IDABORT: return "中止(&A)";
    case IDRETRY: return "再試行(&R)";
    case IDIGNORE: return "無視(&I)";
    case IDYES: return "はい(&Y)";
    case IDNO: return "いいえ(&N)";
    default: return "";
  }
}

namespace {

// Null while the box is being created (the pointer is stored only after CreateWindowEx returns)
// and after teardown clears it, so every caller checks for null.
BoxState* StateOf(HWND box) { return reinterpret_cast<BoxState*>(GetWindowLongPtr(box, GWLP_USERDATA)); }

// Only the first answer is kept; later clicks or keys after `done` change nothing.
void Finish(HWND box, int id) {
  if (BoxState* s = StateOf(box); s && !s->done) {
    s->result = id;
    s->done = true;
  }
}

// Moves focus among the box's children in creation order, wrapping at both ends. With three
// buttons, going back from index 0 gives (0 - 1 + 3) % 3 = 2, the last one.
void FocusSibling(HWND button, int step) {
  HWND box = GetParent(button);
  std::vector<HWND> all;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  auto it = std::find(all.begin(), all.end(), button);
  if (it == all.end() || all.empty()) return;
  const int n = static_cast<int>(all.size());
  const int i = (static_cast<int>(it - all.begin()) + step + n) % n;
  SetFocus(all[static_cast<std::size_t>(i)]);
}

// A self-drawn push button. A click counts only if the mouse went down on the button and came up
// inside it, and it is reported to the box as WM_COMMAND/BN_CLICKED with the button's id.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      // The "pressed" property is set on mouse-down and removed on mouse-up; it selects the sunken
      // edge and shifts the caption by one pixel.
      const bool pressed = GetProp(hwnd, "pressed") != nullptr;
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      RECT e = r;
      DrawEdge(dc, &e, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      if (GetFocus() == hwnd) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RECT f = r;
        InflateRect(&f, -4, -4);
        DrawFocusRect(dc, &f);
      }
      HGDIOBJ old = SelectObject(dc, BoxFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      char text[64];
      GetWindowText(hwnd, text, sizeof text);
      if (pressed) OffsetRect(&r, 1, 1);
      DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // Capture makes sure the mouse-up reaches this button even if the pointer has left it, so
      // the pressed state is always cleared.
      SetCapture(hwnd);
      SetProp(hwnd, "pressed", reinterpret_cast<HANDLE>(1));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      const bool wasPressed = RemoveProp(hwnd, "pressed") != nullptr;
      if (GetCapture() == hwnd) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      RECT r;
      GetClientRect(hwnd, &r);
      // A release outside the client rectangle drops the click, so dragging off the button cancels
      // it.
      if (wasPressed && PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
        SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(hwnd)), BN_CLICKED),
                    reinterpret_cast<LPARAM>(hwnd));
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN:
        case VK_SPACE:
          SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(hwnd)), BN_CLICKED),
                      reinterpret_cast<LPARAM>(hwnd));
          return 0;
        // Escape goes to the box as IDCANCEL, whether or not a cancel button exists; BoxProc
        // decides what it means.
        case VK_ESCAPE: SendMessage(GetParent(hwnd), WM_COMMAND, IDCANCEL, 0); return 0;
        // A negative GetKeyState value means Shift is held, so Shift+Tab steps backwards.
        case VK_TAB: FocusSibling(hwnd, GetKeyState(VK_SHIFT) < 0 ? -1 : 1); return 0;
        case VK_LEFT:
        case VK_UP: FocusSibling(hwnd, -1); return 0;
        case VK_RIGHT:
        case VK_DOWN: FocusSibling(hwnd, 1); return 0;
        // Other keys are swallowed here rather than passed to DefWindowProc.
        default: return 0;
      }
    case WM_CHAR: {
      // Mnemonics of the buttons ("はい(&Y)"): the letter presses that button.
      HWND box = GetParent(hwnd);
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[64];
        GetWindowText(c, text, sizeof text);
        const char* amp = std::strchr(text, '&');
        if (amp && amp[1] &&
            std::toupper(static_cast<unsigned char>(amp[1])) == std::toupper(static_cast<int>(wParam))) {
          SendMessage(box, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(c)), BN_CLICKED),
                      reinterpret_cast<LPARAM>(c));
          return 0;
        }
      }
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Measures the wrapped text in the shared font at a fixed maximum width. The result's origin is
// 0,0, so `right` and `bottom` are the width and height. Sizing and painting both call it with 560
// so the layout matches.
RECT TextRect(const std::string& text, int maxWidth) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, BoxFont());
  RECT r{0, 0, maxWidth, 0};
  DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteDC(dc);
  return r;
}

// Paints the icon and text, and turns button commands into an answer through Finish. Every branch
// tolerates a missing state.
LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BoxState* s = StateOf(hwnd);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (s) {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        const UINT icon = s->type & MB_ICONMASK;
        int x = kMargin;
        if (icon) {
          const int id = icon == MB_ICONHAND          ? 32513
                         : icon == MB_ICONQUESTION    ? 32514
                         : icon == MB_ICONEXCLAMATION ? 32515
                                                      : 32516;
          DrawIcon(dc, kMargin, kMargin, LoadIcon(nullptr, MAKEINTRESOURCE(id)));
          // The text starts after a 32-pixel icon and a margin.
          x += 32 + kMargin;
        }
        HGDIOBJ old = SelectObject(dc, BoxFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT tr = TextRect(s->text, 560);
        // Short text is centred against the icon: a text 16 pixels high is moved down by (32 - 16)
        // / 2 = 8.
        OffsetRect(&tr, x, kMargin + (icon && tr.bottom < 32 ? (32 - tr.bottom) / 2 : 0));
        DrawText(dc, s->text.c_str(), -1, &tr, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (!s) return 0;
      if (id == IDCANCEL && !s->hasCancel) {
        // Escape and the close box answer OK in a box with only OK; otherwise they do nothing.
        if (s->buttons.size() == 1 && s->buttons[0] == IDOK) Finish(hwnd, IDOK);
        return 0;
      }
      // Ids that are not among this box's buttons are ignored.
      if (std::find(s->buttons.begin(), s->buttons.end(), id) != s->buttons.end()) Finish(hwnd, id);
      return 0;
    }
    // The close box is treated like Escape.
    case WM_CLOSE: SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0); return 0;
    case WM_ACTIVATE:
      // Activated again (a click on its disabled owner brings it forward): the keys go to a button.
      if (LOWORD(wParam) != WA_INACTIVE && s && !IsChild(hwnd, GetFocus())) {
        // Child ids are the button ids, so GetDlgItem finds the default button directly.
        if (HWND button = GetDlgItem(hwnd, wv::DefaultButton(s->type))) SetFocus(button);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// call_once keeps repeated message boxes from registering the classes again.
void RegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = BoxProc;
    wc.lpszClassName = kBoxClass;
    // The usual system-colour convention: colour index plus one used as a brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    RegisterClass(&wc);
    WNDCLASS bc{};
    bc.lpfnWndProc = ButtonProc;
    bc.lpszClassName = kButtonClass;
    RegisterClass(&bc);
  });
}

}  // namespace

namespace {

// A window with a title bar of its own; a popup with a border only (a program's bar) has none.
bool HasTitleBar(HWND w) { return (static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION; }

bool IsShown(HWND w) { return w && IsWindowVisible(w) && !IsIconic(w); }

// The shown window of `w`'s chain of owners that a box asked from `w` stands over: the first
// one with a title bar (a bar belongs to the window that owns it, a hidden or minimised window
// shows nowhere), else the first shown one; null when none is shown.
HWND ShownWindowOfOwners(HWND w) {
  HWND shown = nullptr;
  // The walk starts at the top-level window of `w`, then follows owners.
  for (w = w ? GetAncestor(w, GA_ROOT) : nullptr; w; w = GetWindow(w, GW_OWNER)) {
    if (!IsShown(w)) continue;
    if (HasTitleBar(w)) return w;
    if (!shown) shown = w;
  }
  return shown;
}

}  // namespace

// Decides where the box is centred; null means centre on the work area.
HWND WindowToStandOver(HWND owner) {
  if (!owner) return nullptr;
  if (HWND over = ShownWindowOfOwners(owner)) return over;
  // An owner that shows nowhere (not yet shown, or hidden): the window the user works in.
  return ShownWindowOfOwners(GetActiveWindow());
}

// Centres the box over `over` or over the work area, then lets KeptOnWorkArea adjust it. Example:
// over a window 800 wide at left 100, a 300-wide box gets x = 100 + (800 - 300) / 2 = 350.
POINT MessageBoxPosition(HWND over, SIZE size) {
  RECT around = WorkArea();
  if (over && IsWindow(over)) GetWindowRect(over, &around);
  const int x = around.left + ((around.right - around.left) - size.cx) / 2;
  const int y = around.top + ((around.bottom - around.top) - size.cy) / 2;
  return KeptOnWorkArea(POINT{x, y}, size);
}

void SetMessageBoxBuilder(MessageBoxBuilder b) { builder = b; }

// Before this point a child window passed as owner is replaced by its nearest non-child ancestor,
// so the owner that is disabled and reactivated is a top-level window.
int ShowMessageBoxWindow(HWND owner, const char* text, const char* caption, UINT type) {
  if (builder) return builder(owner, text, caption, type);
  RegisterClasses();
  while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  const HWND over = WindowToStandOver(owner);  // before the box is made and becomes active
  BoxState state;
  state.text = text ? text : "";
  state.type = type;
  state.buttons = wv::MessageBoxButtons(type);
  state.hasCancel = std::find(state.buttons.begin(), state.buttons.end(), IDCANCEL) != state.buttons.end();

  const int iconSpace = (type & MB_ICONMASK) ? 32 + kMargin : 0;
  const RECT tr = TextRect(state.text, 560);
  // Three buttons need 3 * (88 + 8) - 8 = 280 pixels: a gap between buttons but none after the
  // last.
  const int buttonsWidth = static_cast<int>(state.buttons.size()) * (kButtonWidth + kGap) - kGap;
  const int contentWidth = std::max<int>(iconSpace + tr.right, buttonsWidth);
  const int contentHeight = std::max<int>(tr.bottom, (type & MB_ICONMASK) ? 32 : 0);
  // The height is margins around the content, the button row and a bottom margin: contentHeight +
  // 74.
  RECT client{0, 0, contentWidth + 2 * kMargin, kMargin + contentHeight + kMargin + kButtonHeight + kMargin};
  client.right = std::max<LONG>(client.right, 200);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT frame = client;
  // Turns the client size into the outer window size for this style, so the client area gets
  // exactly the computed room.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const POINT at = MessageBoxPosition(over, SIZE{w, h});
  HWND box = CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kBoxClass, caption ? caption : "", style, at.x, at.y,
                            w, h, owner, nullptr, nullptr, nullptr);
  // If the window cannot be made, the default button's id is returned without showing anything.
  if (!box) return wv::DefaultButton(type);
  SetWindowLongPtr(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  const int clientW = client.right;
  // The button row is centred; with a 312-wide client and 280 of buttons, the first starts at 16.
  int bx = (clientW - buttonsWidth) / 2;
  const int by = client.bottom - kMargin - kButtonHeight;
  HWND defaultButton = nullptr;
  const int def = wv::DefaultButton(type);
  for (int id : state.buttons) {
    HWND b = CreateWindowEx(0, kButtonClass, MessageBoxButtonText(id), WS_CHILD | WS_VISIBLE | WS_TABSTOP, bx, by,
                            kButtonWidth, kButtonHeight, box, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)),
                            nullptr, nullptr);
    // If the default id matches no button, nothing gets focus here.
    if (id == def) defaultButton = b;
    bx += kButtonWidth + kGap;
  }
  // The owner is re-enabled later only if this call disabled it, so an owner already disabled by
  // another modal stays disabled.
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(box, SW_SHOW);
  if (defaultButton) SetFocus(defaultButton);
  MessageBeep(type & MB_ICONMASK);
  // Runs until an answer is taken or the box is destroyed by other means.
  RunModalLoop([&] { return state.done || !IsWindow(box); }, MSGF_MESSAGEBOX);
  // The owner is enabled before the box goes, so that activation returns to it.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(box)) {
    // Clearing the pointer before destruction keeps BoxProc from touching `state` during teardown
    // messages.
    SetWindowLongPtr(box, GWLP_USERDATA, 0);
    DestroyWindow(box);
  }
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  // A box closed without an answer reports IDCANCEL if it had a cancel button, else the default
  // button.
  return state.done ? state.result : (state.hasCancel ? IDCANCEL : def);
}

// Routes the generic message box calls to this window-based implementation.
void InstallMessageBoxWindow() { wv::SetMessageBoxPresenter(&ShowMessageBoxWindow); }

}  // namespace wv::win
