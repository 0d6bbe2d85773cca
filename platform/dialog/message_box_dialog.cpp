// The message box as Windows builds it: a dialog ("#32770") from a template made for the
// text, with an icon, the text and "Button" children, run modally. FindWindow with the
// dialog class and the caption finds it, as programs and tests expect.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/msgbox.h"
#include "platform/dialog/dialog_state.h"
#include "platform/dialog/windlg.h"
#include "platform/window/window_system.h"

namespace wv::dlg {
namespace {

constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 20;
constexpr int kMaxTextWidth = 560;  // pixels before the text wraps
constexpr int kMargin = 16, kButtonWidth = 88, kButtonHeight = 26, kGap = 8, kIcon = 32;
constexpr int kPointSize = 9;
constexpr char kFace[] = "MS UI Gothic";

struct Box {
  UINT type = 0;
  std::vector<int> buttons;
  int defaultId = IDOK;
};

UINT IconId(UINT type) {
  switch (type & MB_ICONMASK) {
    case 0: return 0;
    case MB_ICONHAND: return 32513;
    case MB_ICONQUESTION: return 32514;
    case MB_ICONEXCLAMATION: return 32515;
    default: return 32516;
  }
}

bool Has(const Box& box, int id) { return std::find(box.buttons.begin(), box.buttons.end(), id) != box.buttons.end(); }

INT_PTR CALLBACK BoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      box = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      // The default button takes the focus.
      SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, box->defaultId)), TRUE);
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (!box) return FALSE;
      if (id == IDCANCEL && !Has(*box, IDCANCEL)) {
        // Escape and the close box answer OK in a box with only OK; otherwise they do nothing.
        if (box->buttons.size() == 1 && box->buttons[0] == IDOK) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (Has(*box, id)) EndDialog(dialog, id);
      return TRUE;
    }
    default: return FALSE;
  }
}

// The rows the text inks when drawn at the top of a `width` wide area: at least `cellHeight`
// (the lines' cells), more when a glyph reaches below the last line's cell (the descenders
// of g, j, p and y in a font whose cell is shorter than its glyphs).
int InkedHeight(HDC dc, const std::string& text, int width, int cellHeight) {
  const int height = cellHeight + cellHeight / 2 + 8;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!canvas || !bits) return cellHeight;
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT at{0, 0, width, cellHeight};
  DrawText(dc, text.c_str(), -1, &at, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  const std::uint32_t white = pixels[static_cast<std::size_t>(height) * width - 1];
  int inked = cellHeight;
  for (int y = cellHeight; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pixels[static_cast<std::size_t>(y) * width + x] != white) inked = y + 1;
  SelectObject(dc, old);
  DeleteObject(canvas);
  return inked;
}

// Pixels to dialog units of the box's font.
int UnitsX(int pixels, const SIZE& base) { return (pixels * 4 + base.cx - 1) / base.cx; }
int UnitsY(int pixels, const SIZE& base) { return (pixels * 8 + base.cy - 1) / base.cy; }

int ShowMessageBoxDialog(HWND owner, const char* text, const char* caption, UINT type) {
  while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  const HWND over = win::WindowToStandOver(owner);  // before the box is made and becomes active
  Box box;
  box.type = type;
  box.buttons = wv::MessageBoxButtons(type);
  box.defaultId = wv::DefaultButton(type);
  const std::string body = text ? text : "";

  LOGFONT lf{};
  lf.lfHeight = -(kPointSize * 96 + 36) / 72;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, kFace);
  HFONT font = CreateFontIndirect(&lf);
  const SIZE base = BaseUnitsOf(font);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT textRect{0, 0, kMaxTextWidth, 0};
  DrawText(dc, body.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  textRect.bottom = InkedHeight(dc, body, textRect.right, textRect.bottom);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);

  const UINT icon = IconId(type);
  const int iconSpace = icon ? kIcon + kMargin : 0;
  const int buttonsWidth = static_cast<int>(box.buttons.size()) * (kButtonWidth + kGap) - kGap;
  const int width = std::max({iconSpace + static_cast<int>(textRect.right), buttonsWidth, 200 - 2 * kMargin});
  const int contentHeight = std::max<int>(textRect.bottom, icon ? kIcon : 0);
  const int buttonsTop = kMargin + contentHeight + kMargin;

  res::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.exStyle = WS_EX_TOPMOST;
  t.caption = caption ? caption : "";
  t.pointSize = kPointSize;
  t.fontFace = kFace;
  t.cx = UnitsX(width + 2 * kMargin, base);
  t.cy = UnitsY(buttonsTop + kButtonHeight + kMargin, base);
  const DWORD child = WS_CHILD | WS_VISIBLE;
  if (icon)
    t.items.push_back(
        {WC_STATIC, "", kIconId, UnitsX(kMargin, base), UnitsY(kMargin, base), 0, 0, child | SS_ICON, 0, icon});
  const int textTop = kMargin + (icon && textRect.bottom < kIcon ? (kIcon - textRect.bottom) / 2 : 0);
  t.items.push_back({WC_STATIC, body, kTextId, UnitsX(kMargin + iconSpace, base), UnitsY(textTop, base),
                     UnitsX(textRect.right + 2, base), UnitsY(textRect.bottom, base), child | SS_LEFT | SS_NOPREFIX, 0,
                     0});
  int x = kMargin + (width - buttonsWidth) / 2;
  for (int id : box.buttons) {
    const DWORD kind = id == box.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    t.items.push_back({WC_BUTTON, win::MessageBoxButtonText(id), id, UnitsX(x, base), UnitsY(buttonsTop, base),
                       UnitsX(kButtonWidth, base), UnitsY(kButtonHeight, base), child | WS_TABSTOP | kind, 0, 0});
    x += kButtonWidth + kGap;
  }

  CreateOptions options;
  options.parent = owner;
  options.proc = BoxProc;
  options.param = reinterpret_cast<LPARAM>(&box);
  HWND dialog = CreateFromTemplate(t, options);
  if (!dialog) return box.defaultId;
  RECT frame{};
  GetWindowRect(dialog, &frame);
  const POINT at = win::MessageBoxPosition(over, SIZE{frame.right - frame.left, frame.bottom - frame.top});
  SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  MessageBeep(type & MB_ICONMASK);
  const INT_PTR result = RunModal(dialog);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result > 0 ? static_cast<int>(result) : (Has(box, IDCANCEL) ? IDCANCEL : box.defaultId);
}

}  // namespace

void InstallDialogMessageBox() { win::SetMessageBoxBuilder(&ShowMessageBoxDialog); }

namespace {
// Wherever the dialog manager is linked, message boxes are dialogs from the start.
const bool kInstalled = (InstallDialogMessageBox(), true);
}  // namespace

}  // namespace wv::dlg
