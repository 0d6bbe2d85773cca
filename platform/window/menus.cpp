// Menus: menu objects and their API, the menu bar in the frame, popup menu windows and the
// modal menu loop of TrackPopupMenu and the menu bar.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/mbcs.h"
#include "platform/gdi/raster_dc.h"
#include "platform/window/menu_bar.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

// A command entry has id set. A submenu entry has popup set and id left 0. text may hold an '&'
// before the underlined letter, and a tab before shortcut text.
struct MenuItem {
  std::string text;
  UINT id = 0;
  UINT flags = 0;
  HMENU popup = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Recursive because functions that already hold it, such as AppendMenu and GetMenuState, call
// FindMenu, which takes it again.
std::recursive_mutex menuMutex;
// Created on first use and never destroyed, so the table stays usable during static destruction.
std::unordered_map<std::uintptr_t, std::shared_ptr<Menu>>& Menus() {
  static auto* m = new std::unordered_map<std::uintptr_t, std::shared_ptr<Menu>>;
  return *m;
}
// Handles start at 0x30000 and step by 4, and they are not reused after DestroyMenu, so a
// destroyed handle finds nothing rather than a newer menu.
std::uintptr_t nextMenu = 0x30000;

// Returns a shared_ptr copy, so the menu stays alive for the caller even if DestroyMenu erases it
// from the table.
std::shared_ptr<Menu> FindMenu(HMENU h) {
  std::lock_guard lock(menuMutex);
  auto it = Menus().find(reinterpret_cast<std::uintptr_t>(h));
  return it == Menus().end() ? nullptr : it->second;
}

HMENU NewMenu(bool popup) {
  std::lock_guard lock(menuMutex);
  auto m = std::make_shared<Menu>();
  m->popup = popup;
  const std::uintptr_t id = nextMenu;
  nextMenu += 4;
  Menus().emplace(id, m);
  return reinterpret_cast<HMENU>(id);
}

// The item addressed by command (searching popups) or by position; its menu in *owner.
MenuItem* Locate(HMENU menu, UINT item, UINT flags, std::shared_ptr<Menu>* owner = nullptr) {
  auto m = FindMenu(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    return &m->items[item];
  }
  for (auto& it : m->items) {
    if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == item) {
      if (owner) *owner = m;
      return &it;
    }
  }
  for (auto& it : m->items)
    if (it.popup)
      if (MenuItem* found = Locate(it.popup, item, flags, owner)) return found;
  return nullptr;
}

// Drops the operation flags, keeping only those that describe the item. Separators, bitmaps and
// owner-draw items keep no text.
MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuItem it;
  it.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP)
    it.popup = reinterpret_cast<HMENU>(idOrPopup);
  else
    it.id = static_cast<UINT>(idOrPopup);
  if (text && !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))) it.text = text;
  return it;
}

// ---- Drawing helpers ----
constexpr int kBarHeight = 20;
constexpr int kBarPadding = 7;
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 9;

// Selects a 12-pixel font into the given DC, or into a memory DC it creates and owns when none is
// given. The destructor restores the old object and deletes what this object created.
struct FontDC {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  explicit FontDC(HDC target = nullptr) {
    dc = target ? target : CreateCompatibleDC(nullptr);
    owned = target == nullptr;
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "MS UI Gothic");
    font = CreateFontIndirect(&lf);
    old = SelectObject(dc, font);
  }
  ~FontDC() {
    SelectObject(dc, old);
    DeleteObject(font);
    if (owned) DeleteDC(dc);
  }
  int Width(const std::string& text) {
    RECT r{0, 0, 10000, 0};
    DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right;
  }
  bool owned;
};

// Gives the bar items left to right from x 0, in bar coordinates, each as wide as its text plus 7
// pixels on each side. Text widths 30 and 40 give {0,0,44,20} and {44,0,98,20}.
std::vector<RECT> BarRects(HMENU bar) {
  std::vector<RECT> rects;
  auto m = FindMenu(bar);
  if (!m) return rects;
  FontDC f;
  int x = 0;
  for (const auto& it : m->items) {
    const int w = f.Width(it.text) + 2 * kBarPadding;
    rects.push_back(RECT{x, 0, x + w, kBarHeight});
    x += w;
  }
  return rects;
}

// Separators also count as disabled, so they can never be chosen.
bool ItemEnabled(const MenuItem& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)) && !(it.flags & MF_SEPARATOR); }

// ---- Popup windows ----
struct PopupState {
  HMENU menu = nullptr;
  int selected = -1;
  std::vector<RECT> rows;  // client coordinates
};

// Lives on the stack of TrackBar or TrackPopupMenu while menuTracking points at it. Setting done
// ends RunPopup's loop; a nonzero chosen is the command picked.
struct MenuTracking {
  HWND owner = nullptr;
  HWND popup = nullptr;
  PopupState state;
  UINT chosen = 0;
  bool done = false;
  // Menu bar tracking.
  HWND barWindow = nullptr;
  int barIndex = -1;
  int switchTo = -1;        // another bar popup to open after this one closes
  bool byKeyboard = false;  // opened from the keyboard: popups open with their first item selected
};
MenuTracking* menuTracking = nullptr;  // the menu loop of the UI thread

// "Open\tCtrl+O" gives "Open" here and "Ctrl+O" from ItemAccel. Text without a tab gives the whole
// text here and an empty string there.
std::string ItemLabel(const std::string& text) { return text.substr(0, text.find('\t')); }
std::string ItemAccel(const std::string& text) {
  const auto t = text.find('\t');
  return t == std::string::npos ? std::string() : text.substr(t + 1);
}

// Width is 24 for the check mark, plus the widest label, plus 24 and the widest shortcut when
// there is one, plus 24. Labels up to 60 and shortcuts up to 40 give 172. Rows start 2 pixels in,
// and the height adds 2 pixels top and bottom. An unknown menu gives 100 by 10 with no rows.
SIZE LayoutPopup(PopupState& st) {
  st.rows.clear();
  auto m = FindMenu(st.menu);
  if (!m) return SIZE{100, 10};
  FontDC f;
  int labelW = 0, accelW = 0;
  for (const auto& it : m->items) {
    labelW = std::max(labelW, f.Width(ItemLabel(it.text)));
    accelW = std::max(accelW, f.Width(ItemAccel(it.text)));
  }
  const int width = 24 + labelW + (accelW ? 24 + accelW : 0) + 24;
  int y = 2;
  for (const auto& it : m->items) {
    const int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    st.rows.push_back(RECT{2, y, width - 2, y + h});
    y += h;
  }
  return SIZE{width, y + 2};
}

// Stops at the shorter of items and rows, since the menu may have changed since its layout.
void PaintPopup(HWND hwnd, HDC dc, PopupState& st) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
  auto m = FindMenu(st.menu);
  if (!m) return;
  FontDC f(dc);
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < m->items.size() && i < st.rows.size(); ++i) {
    const MenuItem& it = m->items[i];
    RECT r = st.rows[i];
    if (it.flags & MF_SEPARATOR) {
      RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    const bool sel = static_cast<int>(i) == st.selected;
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, !ItemEnabled(it) ? GetSysColor(COLOR_GRAYTEXT)
                     : sel            ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                      : GetSysColor(COLOR_MENUTEXT));
    // The label starts 22 pixels in, past the check mark. The shortcut is drawn right-aligned in
    // the same rectangle with DT_NOPREFIX, so an '&' in it shows as written.
    RECT tr{r.left + 22, r.top, r.right - 8, r.bottom};
    DrawText(dc, ItemLabel(it.text).c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const std::string accel = ItemAccel(it.text);
    if (!accel.empty()) DrawText(dc, accel.c_str(), -1, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (it.flags & MF_CHECKED) {
      // A check mark drawn as two strokes.
      const int cx = r.left + 11, cy = (r.top + r.bottom) / 2;
      HPEN pen = CreatePen(PS_SOLID, 2, GetTextColor(dc));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      MoveToEx(dc, cx - 4, cy, nullptr);
      LineTo(dc, cx - 1, cy + 3);
      LineTo(dc, cx + 5, cy - 4);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    if (it.popup) {
      RECT ar{r.right - 16, r.top, r.right - 4, r.bottom};
      DrawText(dc, ">", -1, &ar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
}

// Returns -1 for points on no row, such as the 2-pixel border.
int RowAt(const PopupState& st, POINT client) {
  for (std::size_t i = 0; i < st.rows.size(); ++i)
    if (PtInRect(&st.rows[i], client)) return static_cast<int>(i);
  return -1;
}

// Ignores positions out of range, disabled items, separators and submenu entries. An item with id
// 0 ends the loop, but callers read a chosen of 0 as no choice.
void Choose(MenuTracking& t, int index) {
  auto m = FindMenu(t.state.menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
  const MenuItem& it = m->items[static_cast<std::size_t>(index)];
  if (!ItemEnabled(it) || it.popup) return;
  t.chosen = it.id;
  t.done = true;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Converts the screen point to window coordinates. Returns -1 outside every bar item, or when no
// bar is being tracked.
int BarItemAtScreen(const MenuTracking& t, POINT screen) {
  if (!t.barWindow) return -1;
  RECT wr;
  GetWindowRect(t.barWindow, &wr);
  return MenuBarItemAt(t.barWindow, POINT{screen.x - wr.left, screen.y - wr.top});
}

// RunPopup gives this window the capture, so mouse messages arrive here even for points outside
// it, in its client coordinates. Messages for any window other than the current popup are ignored.
LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MenuTracking* t = menuTracking;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (t && t->popup == hwnd) PaintPopup(hwnd, dc, t->state);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      if (!t || t->popup != hwnd) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client;
      GetClientRect(hwnd, &client);
      const bool inside = PtInRect(&client, p);
      const int row = inside ? RowAt(t->state, p) : -1;
      // Moves inside make the selection follow the pointer, and a move outside clears it. A click
      // outside leaves the selection alone.
      if (row != t->state.selected && (inside || msg == WM_MOUSEMOVE)) {
        t->state.selected = row;
        Redraw(hwnd);
      }
      POINT screen = p;
      ClientToScreen(hwnd, &screen);
      const int bar = inside ? -1 : BarItemAtScreen(*t, screen);
      // Moving onto another bar item ends this popup, and TrackBar opens that item's popup next.
      if (msg == WM_MOUSEMOVE && bar >= 0 && bar != t->barIndex) {
        t->switchTo = bar;
        t->done = true;
      } else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) {
        if (inside) Choose(*t, row);
      } else if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        // A press outside closes the popup. On the open bar item nothing else follows, on another
        // bar item that item opens next, and anywhere else the menu is cancelled.
        if (!inside) {
          if (bar == t->barIndex && bar >= 0)
            t->done = true;  // a click on the open bar item closes it
          else if (bar >= 0) {
            t->switchTo = bar;
            t->done = true;
          } else {
            t->done = true;
          }
        }
      }
      (void)wParam;
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Registered once per process. CS_SAVEBITS is the only class style.
void RegisterPopupClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = "#32768";
    RegisterClass(&wc);
  });
}

// Steps with wraparound and skips separators. With items A, separator, B and A selected, one step
// down lands on B.
void MoveSelection(MenuTracking& t, int step) {
  auto m = FindMenu(t.state.menu);
  if (!m || m->items.empty()) return;
  const int n = static_cast<int>(m->items.size());
  int i = t.state.selected;
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    if (!(m->items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR)) break;
  }
  t.state.selected = i;
  Redraw(t.popup);
}

// Keys while a menu is open; true when the key was used.
bool MenuKey(MenuTracking& t, const MSG& msg) {
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    switch (msg.wParam) {
      case VK_ESCAPE: t.done = true; return true;
      case VK_UP: MoveSelection(t, -1); return true;
      case VK_DOWN: MoveSelection(t, 1); return true;
      case VK_RETURN: Choose(t, t.state.selected); return true;
      case VK_LEFT:
      case VK_RIGHT:
        // Only bar menus switch, and the index wraps: with 4 bar items, Left from item 0 opens
        // item 3.
        if (t.barWindow) {
          const int n = GetMenuItemCount(GetMenu(t.barWindow));
          if (n > 0) {
            t.switchTo = (t.barIndex + (msg.wParam == VK_LEFT ? -1 : 1) + n) % n;
            t.done = true;
          }
        }
        return true;
      case VK_MENU:
      // Alt and F10 close the menu without a choice.
      case VK_F10: t.done = true; return true;
      default:
        TranslateMessage(&msg);  // a letter's character picks the item that underlines it
        return true;
    }
  }
  // Picks the first item whose letter after its first '&' matches, ignoring case, so "&File"
  // answers 'f'. Choose does nothing when that item is disabled or a submenu entry.
  if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    auto m = FindMenu(t.state.menu);
    if (!m) return true;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
      const std::string& text = m->items[i].text;
      const auto amp = text.find('&');
      if (amp != std::string::npos && amp + 1 < text.size() &&
          std::toupper(static_cast<unsigned char>(text[amp + 1])) == std::toupper(static_cast<int>(msg.wParam))) {
        Choose(t, static_cast<int>(i));
        break;
      }
    }
    return true;
  }
  return msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
}

// Shows one popup and runs the loop until a choice, a cancel or a switch to another bar item.
void RunPopup(MenuTracking& t, HMENU menu, POINT at, UINT flags) {
  RegisterPopupClass();
  t.state = PopupState{menu, -1, {}};
  const SIZE size = LayoutPopup(t.state);
  const SIZE screen = ScreenSize();
  int x = at.x, y = at.y;
  if (flags & TPM_RIGHTALIGN)
    x -= size.cx;
  else if (flags & TPM_CENTERALIGN)
    x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN)
    y -= size.cy;
  else if (flags & TPM_VCENTERALIGN)
    y -= size.cy / 2;
  x = std::clamp<int>(x, 0, std::max<int>(0, screen.cx - size.cx));
  y = std::clamp<int>(y, 0, std::max<int>(0, screen.cy - size.cy));
  t.popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP, x, y, size.cx, size.cy, t.owner,
                           nullptr, nullptr, nullptr);
  // Runs before the popup is shown, so its first paint shows the selection.
  if (t.byKeyboard) MoveSelection(t, 1);  // the first item that is not a separator
  ShowWindow(t.popup, SW_SHOWNA);
  SetWindowPos(t.popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetCapture(t.popup);
  t.done = false;
  while (!t.done && IsWindow(t.popup)) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    // Posted again so that the application's own loop also sees WM_QUIT after the menu closes.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (MenuKey(t, msg)) continue;
    // Lets message hooks take the message first, with MSGF_MENU as the code.
    if (CallMsgFilter(&msg, MSGF_MENU)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (GetCapture() == t.popup) ReleaseCapture();
  if (IsWindow(t.popup)) DestroyWindow(t.popup);
  t.popup = nullptr;
}

}  // namespace

// A child window, or one whose menu handle is no longer a menu, has no bar.
int MenuBarHeight(const Window& w) {
  if ((w.style & WS_CHILD) || !w.menu) return 0;
  return FindMenu(w.menu) ? kBarHeight : 0;
}

void DrawMenuBar(Window& w, gdi::Raster& raster, int x, int y, int width) {
  auto m = FindMenu(w.menu);
  if (!m) return;
  // The aliasing constructor with an empty owner wraps the raster without owning it, so the DC
  // never frees it.
  std::shared_ptr<gdi::Raster> shared(std::shared_ptr<gdi::Raster>{}, &raster);
  // The region clips drawing to the bar strip, and the DC origin at (x, y) lets the bar be drawn
  // from 0, 0.
  HDC dc = gdi::CreateRasterDC(shared, POINT{x, y}, gdi::Region(RECT{x, y, x + width, y + kBarHeight}), w.handle);
  RECT bg{0, 0, width, kBarHeight};
  FillRect(dc, &bg, GetSysColorBrush(COLOR_MENUBAR));
  {
    FontDC f(dc);
    SetBkMode(dc, TRANSPARENT);
    const auto rects = BarRects(w.menu);
    for (std::size_t i = 0; i < m->items.size() && i < rects.size(); ++i) {
      RECT r = rects[i];
      // The bar item whose popup is open is drawn highlighted, as read from menuTracking.
      const bool open =
          menuTracking && menuTracking->barWindow == w.handle && menuTracking->barIndex == static_cast<int>(i);
      if (open) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, !ItemEnabled(m->items[i]) ? GetSysColor(COLOR_GRAYTEXT)
                       : open                    ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                 : GetSysColor(COLOR_MENUTEXT));
      DrawText(dc, m->items[i].text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  DeleteDC(dc);
}

// windowPoint is relative to the window's top-left corner. The bar lies just above the client
// area, shifted right by client.left. With client.left 4 and client.top 42 the bar's top is 22, so
// the item {0,0,44,20} covers x 4 to 48 and y 22 to 42. WindowLock is released before the text is
// measured.
int MenuBarItemAt(HWND hwnd, POINT windowPoint) {
  RECT client{};
  HMENU menu = nullptr;
  int frame = 0;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return -1;
    menu = w->menu;
    client = w->client;
    frame = w->client.left;
  }
  const int barTop = client.top - kBarHeight;
  const auto rects = BarRects(menu);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    OffsetRect(&r, frame, barTop);
    if (PtInRect(&r, windowPoint)) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Each turn opens popup `index`. The loop ends on a chosen command, on a cancel (switchTo stays
// -1), or when the window is destroyed. WM_INITMENU is sent once, and WM_INITMENUPOPUP before each
// popup. A bar item without a submenu counts as chosen at once.
void TrackBar(HWND hwnd, int index, bool byKeyboard) {
  if (menuTracking) return;
  HMENU bar = GetMenu(hwnd);
  if (!bar) return;
  SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  MenuTracking t;
  t.owner = hwnd;
  t.barWindow = hwnd;
  t.byKeyboard = byKeyboard;
  menuTracking = &t;
  SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
  while (index >= 0) {
    t.barIndex = index;
    t.switchTo = -1;
    auto m = FindMenu(bar);
    // Stops when the menu was destroyed or has shrunk below the index.
    if (!m || index >= static_cast<int>(m->items.size())) break;
    // A copy, so changes to the menu while its popup is open do not affect this turn.
    const MenuItem item = m->items[static_cast<std::size_t>(index)];
    {
      std::lock_guard lock(WindowLock());
      // Marks the frame so that the bar is drawn again with the new item highlighted.
      if (auto w = FindWindowObject(hwnd)) w->ncDirty = true;
      BumpScreenVersion();
    }
    if (!ItemEnabled(item)) break;  // a greyed popup of the bar does not open
    if (!item.popup) {
      t.chosen = item.id;
      break;
    }
    SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(item.popup),
                MAKELPARAM(static_cast<unsigned>(index), 0));
    RECT wr, client;
    GetWindowRect(hwnd, &wr);
    {
      std::lock_guard lock(WindowLock());
      client = FindWindowObject(hwnd)->client;
    }
    const auto rects = BarRects(bar);
    // Places the popup's top-left at the item's left edge and the top of the client area, which is
    // the bar's bottom.
    POINT at{wr.left + client.left + rects[static_cast<std::size_t>(index)].left, wr.top + client.top};
    RunPopup(t, item.popup, at, TPM_LEFTALIGN | TPM_TOPALIGN);
    if (t.chosen || !IsWindow(hwnd)) break;
    index = t.switchTo;
  }
  // Cleared before the final redraw, so the bar is drawn with no item highlighted.
  menuTracking = nullptr;
  {
    std::lock_guard lock(WindowLock());
    if (auto w = FindWindowObject(hwnd)) w->ncDirty = true;
    BumpScreenVersion();
  }
  if (IsWindow(hwnd)) {
    SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    // Posted rather than sent, so the command is handled after the menu has fully closed.
    if (t.chosen) PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
  }
}

}  // namespace

void TrackMenuBar(HWND hwnd, int index) { TrackBar(hwnd, index, false); }
void TrackMenuBarFromKeyboard(HWND hwnd, int index) { TrackBar(hwnd, index, true); }

// Looks in submenus too, and reports the item's enabled state through *enabled when it is given.
bool MenuHasCommand(HMENU menu, UINT id, bool* enabled) {
  std::lock_guard lock(menuMutex);
  MenuItem* it = Locate(menu, id, MF_BYCOMMAND);
  if (!it) return false;
  if (enabled) *enabled = ItemEnabled(*it);
  return true;
}

HWND OpenPopupMenuWindow() { return menuTracking ? menuTracking->popup : nullptr; }

// path lists positions from the bar down: {0,2} picks the third item of the first popup. The
// function sends the same INIT messages as a real menu. It fails on a missing or disabled item at
// any level, on a path that stops at a submenu, or on one that goes past a command.
bool ChooseMenuItem(HWND frame, const std::vector<int>& path) {
  HMENU menu = GetMenu(frame);
  if (!menu || path.empty()) return false;
  SendMessage(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  for (std::size_t level = 0; level < path.size(); ++level) {
    const UINT pos = static_cast<UINT>(path[level]);
    const UINT state = GetMenuState(menu, pos, MF_BYPOSITION);
    if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) return false;
    HMENU sub = GetSubMenu(menu, static_cast<int>(pos));
    if (sub) {
      SendMessage(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(pos, 0));
      menu = sub;
      continue;
    }
    if (level + 1 != path.size()) return false;
    PostMessage(frame, WM_COMMAND, MAKEWPARAM(GetMenuItemID(menu, static_cast<int>(pos)), 0), 0);
    return true;
  }
  return false;
}

// Builds recursively: each MF_POPUP entry gets a popup menu built from its children.
HMENU BuildMenu(const std::vector<MenuTemplateItem>& items, bool popup) {
  HMENU m = popup ? CreatePopupMenu() : CreateMenu();
  for (const auto& it : items) {
    if (it.flags & MF_POPUP) {
      HMENU sub = BuildMenu(it.children, true);
      AppendMenu(m, (it.flags & ~MF_POPUP) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), it.text.c_str());
    } else if (it.flags & MF_SEPARATOR) {
      AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(m, it.flags, it.id, it.text.c_str());
    }
  }
  return m;
}

}  // namespace wv::win

using namespace wv::win;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

// The handle is erased under the lock, and its submenus are destroyed afterwards. A submenu
// attached to two menus is destroyed with the first one.
BOOL DestroyMenu(HMENU menu) {
  std::shared_ptr<Menu> m;
  {
    std::lock_guard lock(menuMutex);
    auto it = Menus().find(reinterpret_cast<std::uintptr_t>(menu));
    if (it == Menus().end()) return FALSE;
    m = it->second;
    Menus().erase(it);
  }
  for (auto& item : m->items)
    if (item.popup) DestroyMenu(item.popup);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard lock(menuMutex);
  auto m = FindMenu(menu);
  if (!m) return FALSE;
  m->items.push_back(MakeItem(flags, idOrPopup, text));
  return TRUE;
}

// By position, a position past the end appends. By command, the new item goes before the found
// one, in whichever menu holds it, which may be a submenu.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard lock(menuMutex);
  auto m = FindMenu(menu);
  if (!m) return FALSE;
  std::size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    if (position < m->items.size()) at = position;
  } else {
    std::shared_ptr<Menu> owner;
    MenuItem* found = Locate(menu, position, MF_BYCOMMAND, &owner);
    if (!found) return FALSE;
    at = static_cast<std::size_t>(found - owner->items.data());
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, idOrPopup, text));
    return TRUE;
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, idOrPopup, text));
  return TRUE;
}

// Replaces the whole item, flags included. A submenu it held stays alive.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard lock(menuMutex);
  MenuItem* it = Locate(menu, position, flags);
  if (!it) return FALSE;
  *it = MakeItem(flags, idOrPopup, text);
  return TRUE;
}

// The removed item's submenu is destroyed only after menuMutex is released, since DestroyMenu
// takes the lock itself.
static BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroy) {
  HMENU popup = nullptr;
  {
    std::lock_guard lock(menuMutex);
    std::shared_ptr<Menu> owner;
    MenuItem* it = Locate(menu, position, flags, &owner);
    if (!it) return FALSE;
    popup = it->popup;
    owner->items.erase(owner->items.begin() + (it - owner->items.data()));
  }
  if (destroy && popup) DestroyMenu(popup);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false); }

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  UINT previous;
  {
    std::lock_guard lock(menuMutex);
    MenuItem* it = Locate(menu, item, flags);
    // Returns the previous MF_GRAYED and MF_DISABLED bits, or -1 when the item is not found.
    if (!it) return -1;
    previous = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  }
  BumpScreenVersion();
  // The frame shows the change when its bar is drawn again.
  std::lock_guard lock(WindowLock());
  for (auto& w : AllWindows())
    if (w->menu == menu) w->ncDirty = true;
  return static_cast<BOOL>(previous);
}

// Returns the previous MF_CHECKED bit, or -1 when the item is not found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(menuMutex);
  MenuItem* it = Locate(menu, item, flags);
  if (!it) return static_cast<DWORD>(-1);
  const DWORD previous = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

// Checks `check` and unchecks every other id or position from first to last; ones that are not
// found are skipped.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  for (UINT i = first; i <= last; ++i) CheckMenuItem(menu, i, flags | (i == check ? MF_CHECKED : MF_UNCHECKED));
  return TRUE;
}

// A submenu entry adds MF_POPUP and its submenu's item count shifted left by 8, so a three-item
// submenu adds 0x300.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(menuMutex);
  MenuItem* it = Locate(menu, item, flags);
  if (!it) return static_cast<UINT>(-1);
  UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_HILITE);
  if (it->popup) {
    auto sub = FindMenu(it->popup);
    state |= MF_POPUP | (sub ? static_cast<UINT>(sub->items.size()) << 8 : 0);
  }
  return state;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(menuMutex);
  auto m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lock(menuMutex);
  auto m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const MenuItem& it = m->items[static_cast<std::size_t>(position)];
  if (it.popup) return static_cast<UINT>(-1);
  // Returns 0 for a separator and -1 for a submenu entry.
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard lock(menuMutex);
  auto m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<std::size_t>(position)].popup;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  std::lock_guard lock(menuMutex);
  MenuItem* it = Locate(menu, item, flags);
  if (!it) return 0;
  // With no buffer, or a size of 0 or less, returns the text's length in bytes.
  if (!buffer || size <= 0) return static_cast<int>(it->text.size());
  return static_cast<int>(wv::mbcs::CopyToField(buffer, static_cast<std::size_t>(size), it->text));
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  RECT r;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    w->menu = menu;
    r = w->rect;
  }
  // Keeps the same rectangle; SWP_FRAMECHANGED makes the client area be worked out again around
  // the bar.
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

// Only marks the frame and bumps the screen version; the bar is drawn later.
BOOL DrawMenuBar(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  w->ncDirty = true;
  BumpScreenVersion();
  return TRUE;
}

// One menu per window handle, made on first request and made again if it has been destroyed. The
// BOOL argument is ignored.
HMENU GetSystemMenu(HWND hwnd, BOOL) {
  static std::mutex m;
  static std::map<HWND, HMENU> menus;
  if (!IsWindow(hwnd)) return nullptr;
  std::lock_guard lock(m);
  auto& menu = menus[hwnd];
  if (!IsMenu(menu)) {
    menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_RESTORE, "元のサイズに戻す(&R)");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "最小化(&N)");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4");
  }
  return menu;
}

// Accepts any arguments and changes nothing.
BOOL SetMenuDefaultItem(HMENU, UINT, UINT) { return TRUE; }

// Refuses while another menu loop is running. With TPM_RETURNCMD the chosen id is returned and no
// WM_COMMAND is posted.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
  if (!FindMenu(menu) || menuTracking) return FALSE;
  if (!(flags & TPM_NONOTIFY)) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  MenuTracking t;
  t.owner = owner;
  menuTracking = &t;
  SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  RunPopup(t, menu, POINT{x, y}, flags);
  menuTracking = nullptr;
  if (IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  if (t.chosen && IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
  return t.chosen ? TRUE : FALSE;
}

// The running loop stops the next time it checks done, after the message in hand has been handled.
BOOL EndMenu() {
  if (!menuTracking) return FALSE;
  menuTracking->done = true;
  return TRUE;
}
