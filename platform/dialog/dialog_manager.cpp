// Dialog windows: creation from templates, the dialog window procedure, the modal loop.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/msgbox.h"
#include "platform/dialog/dialog_state.h"
#include "platform/dialog/windlg.h"
#include "platform/window/window_system.h"

namespace wv::dlg {

// value * numerator / denominator, rounded to the nearest integer.
int Scale(int value, int numerator, int denominator) {
  const long long p = static_cast<long long>(value) * numerator;
  return static_cast<int>(p >= 0 ? (p + denominator / 2) / denominator : (p - denominator / 2) / denominator);
}

namespace {

LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void RegisterDialogClass() {
  InstallDialogMessageBox();
  static std::once_flag once;
  std::call_once(once, [] {
    InitCommonControls();
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogWindowProc;
    wc.cbWndExtra = 48;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
  });
}

HFONT MakeTemplateFont(const res::DialogTemplate& t) {
  if (!(t.style & DS_SETFONT) || t.fontFace.empty()) return nullptr;
  LOGFONT lf{};
  lf.lfHeight = -Scale(t.pointSize, 96, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strncpy(lf.lfFaceName, t.fontFace.c_str(), sizeof lf.lfFaceName - 1);
  return CreateFontIndirect(&lf);
}

}  // namespace

// Average character width and height of a font, the base of dialog units. The Japanese
// dialog font (MS UI Gothic 9 pt) gives 6 x 12 on Windows: its average width is half its
// em. The face that stands in for it has wider Latin letters, so for Japanese fonts the
// width is the font's average character width (half the em, as there), not the average of
// the alphabet, which would make every dialog a sixth wider than on Windows.
SIZE BaseUnitsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  static const char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE ext{};
  GetTextExtentPoint32(dc, kSample, 52, &ext);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  const LONG width = tm.tmCharSet == SHIFTJIS_CHARSET ? tm.tmAveCharWidth : (ext.cx / 26 + 1) / 2;
  return SIZE{std::max<LONG>(1, width), std::max<LONG>(1, tm.tmHeight)};
}

namespace {

RECT ToPixels(const SIZE& base, int x, int y, int cx, int cy) {
  return RECT{Scale(x, base.cx, 4), Scale(y, base.cy, 8), Scale(x + cx, base.cx, 4), Scale(y + cy, base.cy, 8)};
}

void SaveFocus(HWND hwnd, DialogData& d) {
  HWND f = GetFocus();
  if (f && IsChild(hwnd, f)) d.focusSave = f;
}

LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    AttachData(hwnd, *static_cast<std::shared_ptr<DialogData>*>(cs->lpCreateParams));
  }
  std::shared_ptr<DialogData> d = DataOf(hwnd);  // kept alive even if the handler destroys us
  if (d && d->proc) {
    SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
    const INT_PTR handled = d->proc(hwnd, msg, wParam, lParam);
    if (handled) {
      switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return handled;
        default: return IsWindow(hwnd) ? GetWindowLongPtr(hwnd, DWLP_MSGRESULT) : 0;
      }
    }
  }
  if (msg == WM_NCDESTROY) {
    LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
    DetachData(hwnd);
    return r;
  }
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

}  // namespace

HWND CreateFromTemplate(const res::DialogTemplate& t, const CreateOptions& o) {
  RegisterDialogClass();
  auto data = std::make_shared<DialogData>();
  data->proc = o.proc;
  data->font = MakeTemplateFont(t);
  data->ownsFont = data->font != nullptr;
  data->base = BaseUnitsOf(data->font);
  const DWORD style = t.style & ~WS_VISIBLE;
  const RECT client = ToPixels(data->base, 0, 0, t.cx, t.cy);
  RECT frame = client;
  AdjustWindowRectEx(&frame, style, FALSE, t.exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int x = 0, y = 0;
  if (style & WS_CHILD) {
    const RECT at = ToPixels(data->base, t.x, t.y, 0, 0);
    x = at.left;
    y = at.top;
  } else {
    // Centred over the owner (or the work area) unless the template places it.
    RECT over{};
    HWND owner = o.parent ? GetAncestor(o.parent, GA_ROOT) : nullptr;
    if (owner && IsWindowVisible(owner))
      GetWindowRect(owner, &over);
    else
      SystemParametersInfo(SPI_GETWORKAREA, 0, &over, 0);
    if ((style & DS_CENTER) || (t.x == 0 && t.y == 0)) {
      x = over.left + ((over.right - over.left) - width) / 2;
      y = over.top + ((over.bottom - over.top) - height) / 2;
    } else {
      const RECT at = ToPixels(data->base, t.x, t.y, 0, 0);
      x = over.left + at.left;
      y = over.top + at.top;
    }
    const POINT kept = win::KeptOnWorkArea(POINT{x, y}, SIZE{width, height});
    x = kept.x;
    y = kept.y;
  }
  std::shared_ptr<DialogData> keep = data;
  HWND hwnd = CreateWindowEx(t.exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0), kDialogClass,
                             t.caption.c_str(), style, x, y, width, height, o.parent,
                             (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(t.id)) : nullptr,
                             nullptr, &keep);
  if (!hwnd) {
    if (data->ownsFont) DeleteObject(data->font);
    return nullptr;
  }
  if (o.onWindowCreated) o.onWindowCreated(hwnd);
  if (data->font) SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
  HFONT font = data->font ? data->font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const auto& item : t.items) {
    RECT r = ToPixels(data->base, item.x, item.y, item.cx, item.cy);
    const DWORD type = item.style & SS_TYPEMASK;
    const bool isStatic = mbcs::EqualsNoCase(item.className, WC_STATIC);
    if (isStatic && type == SS_ICON && item.cx == 0) {
      r.right = r.left + 32;
      r.bottom = r.top + 32;
    }
    // Dialogs have the 3-D look: a framed edit or list gets the sunken client edge in place
    // of the black line.
    DWORD itemStyle = item.style, itemExStyle = item.exStyle;
    if ((itemStyle & WS_BORDER) &&
        (mbcs::EqualsNoCase(item.className, WC_EDIT) || mbcs::EqualsNoCase(item.className, WC_LISTBOX) ||
         mbcs::EqualsNoCase(item.className, WC_LISTVIEW))) {
      itemStyle &= ~WS_BORDER;
      itemExStyle |= WS_EX_CLIENTEDGE;
    }
    HWND c = CreateWindowEx(itemExStyle, item.className.c_str(), item.text.c_str(), itemStyle, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, hwnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
    if (!c) {
      if (!(t.style & DS_NOFAILCREATE)) {
        DestroyWindow(hwnd);
        return nullptr;
      }
      continue;
    }
    SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (isStatic && item.imageId) {
      if (type == SS_ICON)
        SendMessage(c, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, MAKEINTRESOURCE(item.imageId))), 0);
      else if (type == SS_BITMAP)
        SendMessage(c, STM_SETIMAGE, IMAGE_BITMAP,
                    reinterpret_cast<LPARAM>(LoadBitmap(nullptr, MAKEINTRESOURCE(item.imageId))));
    }
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && mbcs::EqualsNoCase(item.className, WC_BUTTON) &&
        data->defId == 0)
      data->defId = item.id;
  }
  // Each window keeps a picture of its own, so the frames that enclose other controls (group
  // boxes, tab controls) go beneath them, the larger beneath the smaller so that a frame inside
  // another stays visible; they take no part in the Tab order.
  std::vector<std::pair<long, HWND>> frames;  // area, window
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassName(c, cls, sizeof cls);
    const DWORD cs = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
    const bool groupBox = mbcs::EqualsNoCase(cls, WC_BUTTON) && (cs & BS_TYPEMASK) == BS_GROUPBOX;
    if (!(groupBox || mbcs::EqualsNoCase(cls, WC_TABCONTROL)) || (cs & WS_TABSTOP)) continue;
    RECT r{};
    GetWindowRect(c, &r);
    frames.emplace_back(static_cast<long>(r.right - r.left) * (r.bottom - r.top), c);
  }
  std::stable_sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [area, c] : frames)
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  const LRESULT setFocus = SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), o.param);
  if (!IsWindow(hwnd)) return nullptr;
  if (setFocus) {
    first = GetNextDlgTabItem(hwnd, nullptr, FALSE);  // the handler may have changed the controls
    if (first)
      FocusControl(hwnd, first, true);
    else
      data->initialFocusOwed = true;  // no visible tab stop while hidden: given when shown
  }
  if (t.style & WS_VISIBLE) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    if (!(style & WS_CHILD)) SetActiveWindow(hwnd);
    // The focus could not enter the dialog while it was hidden; it goes where it was meant to.
    HWND focus = GetFocus();
    if (!(style & WS_CHILD) && (!focus || !IsChild(hwnd, focus))) {
      if (data->focusSave && IsWindow(data->focusSave))
        SetFocus(data->focusSave);
      else if (HWND firstNow = setFocus ? GetNextDlgTabItem(hwnd, nullptr, FALSE) : nullptr)
        FocusControl(hwnd, firstNow, true);
    }
  }
  return hwnd;
}

INT_PTR RunModal(HWND hwnd) {
  std::shared_ptr<DialogData> d = DataOf(hwnd);
  if (!d) return -1;
  d->modal = true;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  if (!d->ended) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetActiveWindow(hwnd);
    if (!GetFocus() || !IsChild(hwnd, GetFocus())) {
      if (HWND first = d->focusSave ? d->focusSave : GetNextDlgTabItem(hwnd, nullptr, FALSE))
        FocusControl(hwnd, first, true);
    }
  }
  bool quit = false;
  while (!d->ended && IsWindow(hwnd)) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      quit = true;
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // The program's pre-translation first (it may swallow or rewrite the message), then
    // the dialog keyboard, then ordinary dispatch.
    if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
    if (!IsDialogMessage(hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(hwnd)) {
    if (owner && GetActiveWindow() == hwnd) SetActiveWindow(owner);
    d->modal = false;
    DestroyWindow(hwnd);
  }
  if (quit && !d->ended) return IDCANCEL;
  return d->result;
}

bool IsModalRunning(HWND dialog) {
  auto d = DataOf(dialog);
  return d && d->modal;
}

HFONT DialogFont(HWND dialog) {
  auto d = DataOf(dialog);
  return d && d->font ? d->font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace wv::dlg

using namespace wv::dlg;

HWND CreateDialogParam(HINSTANCE, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const auto* t = wv::res::FindDialog(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
  if (!t) return nullptr;
  CreateOptions o;
  o.parent = parent;
  o.proc = proc;
  o.param = param;
  return CreateFromTemplate(*t, o);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc) {
  return CreateDialogParam(instance, name, parent, proc, 0);
}

INT_PTR DialogBoxParam(HINSTANCE, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  if (!IS_INTRESOURCE(name)) return -1;
  const auto* t = wv::res::FindDialog(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
  if (!t) return -1;
  wv::res::DialogTemplate hidden = *t;
  hidden.style &= ~WS_VISIBLE;
  CreateOptions o;
  o.parent = parent;
  o.proc = proc;
  o.param = param;
  HWND hwnd = CreateFromTemplate(hidden, o);
  return hwnd ? RunModal(hwnd) : -1;
}

INT_PTR DialogBox(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc) {
  return DialogBoxParam(instance, name, parent, proc, 0);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto d = DataOf(dialog);
  if (!d) return FALSE;
  d->ended = true;
  d->result = result;
  if (d->modal) {
    PostMessage(dialog, WM_NULL, 0, 0);  // wakes the dialog's loop
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner) EnableWindow(owner, TRUE);  // before the dialog hides, so activation can return
  }
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto d = DataOf(dialog);
  if (!d || !rect) return FALSE;
  *rect = RECT{Scale(rect->left, d->base.cx, 4), Scale(rect->top, d->base.cy, 8), Scale(rect->right, d->base.cx, 4),
               Scale(rect->bottom, d->base.cy, 8)};
  return TRUE;
}

LONG GetDialogBaseUnits() {
  static const LONG units = [] {
    const SIZE base = BaseUnitsOf(nullptr);
    return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
  }();
  return units;
}

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<DialogData> d = DataOf(hwnd);
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      HDC dc = reinterpret_cast<HDC>(wParam);
      HBRUSH b = reinterpret_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      FillRect(dc, &r, b ? b : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CLOSE: {
      // The close box is the Cancel button (unless that button is there and disabled).
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      if (!d) return 0;
      if (LOWORD(wParam) == WA_INACTIVE) {
        SaveFocus(hwnd, *d);
      } else if (d->focusSave && IsWindow(d->focusSave)) {
        SetFocus(d->focusSave);
      } else if (d->initialFocusOwed && IsWindowVisible(hwnd)) {
        // First shown: the focus goes to the first tab stop as it would have at creation.
        d->initialFocusOwed = false;
        if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE)) FocusControl(hwnd, first, true);
      }
      return 0;
    case WM_SETFOCUS:
      if (d && d->focusSave && IsWindow(d->focusSave) && IsChild(hwnd, d->focusSave))
        SetFocus(d->focusSave);
      else if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE))
        SetFocus(first);
      return 0;
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      if (target) FocusControl(hwnd, target, true);
      return 0;
    }
    case DM_GETDEFID: return d && d->defId ? MAKELONG(static_cast<WORD>(d->defId), DC_HASDEFID) : 0;
    case DM_SETDEFID: {
      if (!d) return FALSE;
      const int old = d->defId;
      d->defId = static_cast<int>(wParam);
      // The default look moves with the id.
      if (HWND o = GetDlgItem(hwnd, old); o && old != d->defId) SetPushButtonLook(o, BS_PUSHBUTTON);
      if (HWND n = GetDlgItem(hwnd, d->defId)) SetPushButtonLook(n, BS_DEFPUSHBUTTON);
      return TRUE;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d ? d->font : nullptr);
    case WM_SETFONT: return 0;
    case WM_DESTROY:
      if (d && d->ownsFont && d->font) {
        // Controls still hold the font until they are gone; delete it with the dialog data.
        d->deleteFontOnRelease = true;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
