// The edit control: single and multi-line, read-only, number-only, aligned, with a byte
// limit that never splits a CP932 character, selection, caret, clipboard and one undo.
#include <algorithm>
#include <vector>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/clipboard/clipboard.h"
#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

constexpr size_t kDefaultLimit = 30000;

struct EditState : ControlState {
  std::string text;
  size_t anchor = 0, caret = 0;  // byte offsets; the selection lies between them
  size_t limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  int scrollX = 0;         // single-line: pixels scrolled to the left
  int firstLine = 0;       // multi-line: first visible line
  unsigned char pendingLead = 0;
  std::string undoText;
  bool canUndo = false;
};

bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }
size_t SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

std::string Shown(HWND h, const std::string& text) {
  if (!(StyleOf(h) & ES_PASSWORD)) return text;
  return std::string(mbcs::CharCount(text), '*');
}

// Lines of a multi-line edit as [start, end) byte ranges (without the line break).
std::vector<std::pair<size_t, size_t>> Lines(const std::string& t) {
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0;
  for (size_t i = 0; i < t.size(); i += mbcs::CharLength(t, i)) {
    if (t[i] == '\n') {
      const size_t end = (i > start && t[i - 1] == '\r') ? i - 1 : i;
      lines.emplace_back(start, end);
      start = i + 1;
    }
  }
  lines.emplace_back(start, t.size());
  return lines;
}

size_t LineOf(const std::vector<std::pair<size_t, size_t>>& lines, size_t pos) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (pos <= lines[i].second || i + 1 == lines.size() || pos < lines[i + 1].first) return i;
  return lines.size() - 1;
}

int TextWidth(HWND hwnd, HDC dc, const std::string& s) {
  if (s.empty()) return 0;
  SIZE ext{};
  const std::string shown = Shown(hwnd, s);
  GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &ext);
  return ext.cx;
}

RECT TextArea(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = StyleOf(hwnd);
  const bool framed = (style & WS_BORDER) || (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  if (framed) InflateRect(&r, -2, -2);
  InflateRect(&r, -2, Multi(hwnd) ? -1 : 0);
  return r;
}

// The x where text of width `w` starts in the single-line area, by alignment.
int LineOrigin(HWND hwnd, const RECT& area, int width) {
  const DWORD style = StyleOf(hwnd);
  if (style & ES_CENTER) return area.left + std::max(0, (area.right - area.left - width) / 2);
  if (style & ES_RIGHT) return area.left + std::max(0, area.right - area.left - width);
  return area.left;
}

void Paint(HWND hwnd, HDC dc) {
  EditState* s = StateOf<EditState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = StyleOf(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  const bool readOnly = (style & ES_READONLY) != 0;
  HBRUSH bg = ParentColors(hwnd, dc, (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  const COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &r, bg);
  if ((style & WS_BORDER) || (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) {
    RECT frame = r;
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  }
  const RECT area = TextArea(hwnd);
  HRGN clip = CreateRectRgnIndirect(&area);
  SelectClipRgn(dc, clip);
  HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  const int lh = LineHeight(hwnd);
  const bool showSel = s->focused || (style & ES_NOHIDESEL);
  const auto lines = Multi(hwnd) ? Lines(s->text) : std::vector<std::pair<size_t, size_t>>{{0, s->text.size()}};
  const int top = Multi(hwnd) ? area.top : area.top + std::max(0, (int(area.bottom - area.top) - lh) / 2);
  for (size_t i = static_cast<size_t>(s->firstLine); i < lines.size(); ++i) {
    const int y = top + static_cast<int>(i - s->firstLine) * lh;
    if (y > area.bottom) break;
    const auto [b, e] = lines[i];
    const std::string line = s->text.substr(b, e - b);
    const int width = TextWidth(hwnd, dc, line);
    const int x0 = (Multi(hwnd) ? area.left : LineOrigin(hwnd, area, width)) - s->scrollX;
    // Selection highlight within this line.
    const size_t ss = std::clamp(SelStart(*s), b, e), se = std::clamp(SelEnd(*s), b, e);
    SetTextColor(dc, ink);
    const std::string shown = Shown(hwnd, line);
    TextOut(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
    if (showSel && se > ss) {
      const int xs = x0 + TextWidth(hwnd, dc, s->text.substr(b, ss - b));
      const int xe = x0 + TextWidth(hwnd, dc, s->text.substr(b, se - b));
      RECT hl{xs, y, xe, y + lh};
      FillRectColor(dc, hl, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      const std::string part = Shown(hwnd, s->text.substr(ss, se - ss));
      TextOut(dc, xs, y, part.c_str(), static_cast<int>(part.size()));
    }
    if (s->focused && LineOf(lines, s->caret) == i) {
      const int xc = x0 + TextWidth(hwnd, dc, s->text.substr(b, std::clamp(s->caret, b, e) - b));
      RECT caret{xc, y, xc + 1, y + lh};
      FillRectColor(dc, caret, GetSysColor(COLOR_WINDOWTEXT));
    }
  }
  SelectObject(dc, oldFont);
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

// Scrolls so the caret is visible.
void ShowCaret(HWND hwnd, EditState& s) {
  const RECT area = TextArea(hwnd);
  if (Multi(hwnd)) {
    const auto lines = Lines(s.text);
    const int line = static_cast<int>(LineOf(lines, s.caret));
    const int visible = std::max(1, static_cast<int>(area.bottom - area.top) / LineHeight(hwnd));
    if (line < s.firstLine) s.firstLine = line;
    if (line >= s.firstLine + visible) s.firstLine = line - visible + 1;
    return;
  }
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  const int x = TextWidth(hwnd, dc, s.text.substr(0, s.caret));
  const int total = TextWidth(hwnd, dc, s.text);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  const int width = area.right - area.left;
  if (total <= width) s.scrollX = 0;
  else if (x - s.scrollX > width - 2) s.scrollX = x - width + 2;
  else if (x < s.scrollX) s.scrollX = std::max(0, x - width / 3);
}

void Changed(HWND hwnd, EditState& s, bool notify) {
  ShowCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
  if (notify) {
    NotifyCommand(hwnd, EN_UPDATE);
    NotifyCommand(hwnd, EN_CHANGE);
  }
}

// Replaces the selection with `insert`, keeping the byte limit; true when anything changed.
bool ReplaceSelection(HWND hwnd, EditState& s, std::string insert, bool byUser) {
  const size_t a = SelStart(s), b = SelEnd(s);
  const size_t room = s.limit > s.text.size() - (b - a) ? s.limit - (s.text.size() - (b - a)) : 0;
  bool cut = false;
  if (insert.size() > room) {
    insert.resize(mbcs::SafeCutLength(insert, room));
    cut = true;
  }
  if (insert.empty() && a == b) {
    if (cut) NotifyCommand(hwnd, EN_MAXTEXT);
    return false;
  }
  s.undoText = s.text;
  s.canUndo = true;
  s.text.replace(a, b - a, insert);
  s.anchor = s.caret = a + insert.size();
  s.modified = true;
  Changed(hwnd, s, true);
  if (cut) NotifyCommand(hwnd, EN_MAXTEXT);
  (void)byUser;
  return true;
}

size_t PrevChar(const std::string& t, size_t pos) {
  if (pos == 0) return 0;
  size_t i = 0, prev = 0;
  while (i < pos) {
    prev = i;
    i += std::max<size_t>(1, mbcs::CharLength(t, i));
  }
  if (prev > 0 && t[prev] == '\n' && t[prev - 1] == '\r') --prev;  // a line break is one step
  return prev;
}
size_t NextChar(const std::string& t, size_t pos) {
  if (pos >= t.size()) return t.size();
  if (t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n') return pos + 2;
  return pos + std::max<size_t>(1, mbcs::CharLength(t, pos));
}

// Byte offset nearest to client point p.
size_t HitTest(HWND hwnd, EditState& s, POINT p) {
  const RECT area = TextArea(hwnd);
  const auto lines = Multi(hwnd) ? Lines(s.text) : std::vector<std::pair<size_t, size_t>>{{0, s.text.size()}};
  size_t li = 0;
  if (Multi(hwnd)) {
    const int row = s.firstLine + std::max(0, static_cast<int>(p.y - area.top)) / LineHeight(hwnd);
    li = std::min<size_t>(static_cast<size_t>(row), lines.size() - 1);
  }
  const auto [b, e] = lines[li];
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  const int width = TextWidth(hwnd, dc, s.text.substr(b, e - b));
  const int x0 = (Multi(hwnd) ? area.left : LineOrigin(hwnd, area, width)) - s.scrollX;
  size_t best = b;
  int bestDist = 1 << 30;
  for (size_t i = b;; i = NextChar(s.text, i)) {
    const int x = x0 + TextWidth(hwnd, dc, s.text.substr(b, i - b));
    const int d = std::abs(x - p.x);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
    if (i >= e) break;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return best;
}

void MoveCaret(HWND hwnd, EditState& s, size_t to, bool extend) {
  s.caret = std::min(to, s.text.size());
  if (!extend) s.anchor = s.caret;
  ShowCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Copy(HWND hwnd, EditState& s) {
  if (SelEnd(s) == SelStart(s) || (StyleOf(hwnd) & ES_PASSWORD)) return;
  const std::string part = s.text.substr(SelStart(s), SelEnd(s) - SelStart(s));
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  wv::clip::SetText(part);
  CloseClipboard();
}

void Paste(HWND hwnd, EditState& s) {
  if (StyleOf(hwnd) & ES_READONLY) return;
  if (!OpenClipboard(hwnd)) return;
  std::string text = wv::clip::GetText().value_or("");
  CloseClipboard();
  if (!Multi(hwnd)) {
    const auto nl = text.find_first_of("\r\n");
    if (nl != std::string::npos) text.resize(nl);
  }
  if (StyleOf(hwnd) & ES_NUMBER) {
    for (char c : text)
      if (c < '0' || c > '9') {
        MessageBeep(0);
        return;
      }
  }
  ReplaceSelection(hwnd, s, text, true);
}

void TypeChar(HWND hwnd, EditState& s, unsigned ch) {
  const DWORD style = StyleOf(hwnd);
  if (s.pendingLead) {
    std::string pair{static_cast<char>(s.pendingLead), static_cast<char>(ch)};
    s.pendingLead = 0;
    if (style & ES_NUMBER) {
      MessageBeep(0);
      return;
    }
    ReplaceSelection(hwnd, s, pair, true);
    return;
  }
  if (mbcs::IsLeadByte(static_cast<unsigned char>(ch))) {
    s.pendingLead = static_cast<unsigned char>(ch);
    return;
  }
  if (ch < 0x20) return;
  if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(0);  // a number-only edit refuses other characters
    return;
  }
  char c = static_cast<char>(ch);
  if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  ReplaceSelection(hwnd, s, std::string(1, c), true);
}

void SetText(HWND hwnd, EditState& s, const char* text) {
  s.text = text ? text : "";
  if (!Multi(hwnd)) {
    // A single-line edit shows one line; what follows a line break is dropped from view only.
  }
  s.anchor = s.caret = 0;
  s.scrollX = 0;
  s.firstLine = 0;
  s.modified = false;
  s.canUndo = false;
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<EditState>(hwnd, msg, wParam, lParam, &result)) return result;
  EditState* s = StateOf<EditState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  const DWORD style = StyleOf(hwnd);
  const bool readOnly = (style & ES_READONLY) != 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      SetText(hwnd, *s, cs->lpszName);
      return 0;
    }
    case WM_PAINT:
      PaintWith(hwnd, Paint);
      return 0;
    case WM_SETTEXT:
      DefWindowProc(hwnd, msg, wParam, lParam);
      SetText(hwnd, *s, reinterpret_cast<LPCSTR>(lParam));
      Changed(hwnd, *s, !Multi(hwnd));  // multi-line edits do not report text set this way
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0) return 0;
      auto* out = reinterpret_cast<char*>(lParam);
      const size_t n = mbcs::SafeCutLength(s->text, wParam - 1);
      s->text.copy(out, n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->text.size());
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(hwnd)) {
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        const bool key = m && (m->message == WM_KEYDOWN || m->message == WM_CHAR);
        const bool enter = key && m->wParam == VK_RETURN;
        if (!key || (enter && (style & ES_WANTRETURN)) ||
            (m->wParam != VK_RETURN && m->wParam != VK_ESCAPE && m->wParam != VK_TAB))
          code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyCommand(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      s->dragging = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyCommand(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      MoveCaret(hwnd, *s, HitTest(hwnd, *s, p), (wParam & MK_SHIFT) != 0);
      s->dragging = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) {
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        MoveCaret(hwnd, *s, HitTest(hwnd, *s, p), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        s->dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      s->anchor = 0;
      s->caret = s->text.size();
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN: {
      const auto lines = Lines(s->text);
      switch (wParam) {
        case VK_LEFT: MoveCaret(hwnd, *s, (!shift && SelEnd(*s) != SelStart(*s)) ? SelStart(*s) : PrevChar(s->text, s->caret), shift); return 0;
        case VK_RIGHT: MoveCaret(hwnd, *s, (!shift && SelEnd(*s) != SelStart(*s)) ? SelEnd(*s) : NextChar(s->text, s->caret), shift); return 0;
        case VK_HOME: MoveCaret(hwnd, *s, (ctrl || !Multi(hwnd)) ? 0 : lines[LineOf(lines, s->caret)].first, shift); return 0;
        case VK_END: MoveCaret(hwnd, *s, (ctrl || !Multi(hwnd)) ? s->text.size() : lines[LineOf(lines, s->caret)].second, shift); return 0;
        case VK_UP:
        case VK_DOWN: {
          if (!Multi(hwnd)) return 0;
          const size_t li = LineOf(lines, s->caret);
          const size_t target = wParam == VK_UP ? (li == 0 ? 0 : li - 1) : std::min(li + 1, lines.size() - 1);
          const size_t column = s->caret - lines[li].first;
          size_t pos = std::min(lines[target].first + column, lines[target].second);
          if (mbcs::IsInsideChar(s->text, pos)) --pos;
          MoveCaret(hwnd, *s, pos, shift);
          return 0;
        }
        case VK_DELETE:
          if (readOnly) return 0;
          if (SelEnd(*s) == SelStart(*s)) s->caret = NextChar(s->text, s->caret);
          if (shift) Copy(hwnd, *s);
          ReplaceSelection(hwnd, *s, "", true);
          return 0;
        case VK_INSERT:
          if (ctrl) Copy(hwnd, *s);
          else if (shift && !readOnly) Paste(hwnd, *s);
          return 0;
        default:
          return 0;
      }
    }
    case WM_CHAR: {
      const unsigned ch = static_cast<unsigned>(wParam) & 0xFF;
      if (ch == 0x03) { Copy(hwnd, *s); return 0; }                                     // Ctrl+C
      if (ch == 0x01) { s->anchor = 0; s->caret = s->text.size(); InvalidateRect(hwnd, nullptr, FALSE); return 0; }  // Ctrl+A
      if (readOnly) return 0;
      switch (ch) {
        case 0x16: Paste(hwnd, *s); return 0;                                          // Ctrl+V
        case 0x18: Copy(hwnd, *s); ReplaceSelection(hwnd, *s, "", true); return 0;     // Ctrl+X
        case 0x1A: SendMessage(hwnd, EM_UNDO, 0, 0); return 0;                         // Ctrl+Z
        case 0x08:                                                                     // Backspace
          if (SelEnd(*s) == SelStart(*s)) s->caret = PrevChar(s->text, s->caret);
          ReplaceSelection(hwnd, *s, "", true);
          return 0;
        case '\r':
          if (Multi(hwnd)) ReplaceSelection(hwnd, *s, "\r\n", true);
          return 0;
        case '\t':
        case 0x1B:
        case '\n':
          return 0;
        default:
          TypeChar(hwnd, *s, ch);
          return 0;
      }
    }
    case WM_COPY: Copy(hwnd, *s); return 0;
    case WM_CUT: if (!readOnly) { Copy(hwnd, *s); ReplaceSelection(hwnd, *s, "", false); } return 0;
    case WM_PASTE: Paste(hwnd, *s); return 0;
    case WM_CLEAR: if (!readOnly) ReplaceSelection(hwnd, *s, "", false); return 0;
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(*s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(*s));
      return MAKELONG(static_cast<WORD>(SelStart(*s)), static_cast<WORD>(SelEnd(*s)));
    }
    case EM_SETSEL: {
      const long start = static_cast<long>(static_cast<int>(wParam));
      const long end = static_cast<long>(static_cast<int>(lParam));
      if (start < 0) {
        s->anchor = s->caret;  // removes the selection
      } else {
        auto clampPos = [&](long v) {
          size_t p = v < 0 ? s->text.size() : std::min(static_cast<size_t>(v), s->text.size());
          if (mbcs::IsInsideChar(s->text, p)) --p;
          return p;
        };
        s->anchor = clampPos(start);
        s->caret = clampPos(end);
      }
      ShowCaret(hwnd, *s);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(hwnd, *s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", false);
      return 0;
    case EM_LIMITTEXT:
      s->limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_SETREADONLY: {
      const DWORD newStyle = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(newStyle));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_CANUNDO: return s->canUndo;
    case EM_UNDO:
      if (!s->canUndo) return FALSE;
      std::swap(s->text, s->undoText);
      s->anchor = s->caret = std::min(s->caret, s->text.size());
      Changed(hwnd, *s, true);
      return TRUE;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(Multi(hwnd) ? Lines(s->text).size() : 1);
    case EM_LINEINDEX: {
      const auto lines = Lines(s->text);
      const int li = static_cast<int>(wParam) < 0 ? static_cast<int>(LineOf(lines, s->caret)) : static_cast<int>(wParam);
      return li < static_cast<int>(lines.size()) ? static_cast<LRESULT>(lines[li].first) : -1;
    }
    case EM_LINEFROMCHAR: {
      const auto lines = Lines(s->text);
      const size_t pos = static_cast<int>(wParam) < 0 ? s->caret : static_cast<size_t>(wParam);
      return static_cast<LRESULT>(LineOf(lines, pos));
    }
    case EM_LINELENGTH: {
      const auto lines = Lines(s->text);
      const size_t pos = static_cast<int>(wParam) < 0 ? s->caret : static_cast<size_t>(wParam);
      const auto& l = lines[LineOf(lines, pos)];
      return static_cast<LRESULT>(l.second - l.first);
    }
    case EM_GETLINE: {
      const auto lines = Lines(s->text);
      if (wParam >= lines.size() || !lParam) return 0;
      auto* buf = reinterpret_cast<char*>(lParam);
      const size_t room = *reinterpret_cast<WORD*>(buf);
      const auto& l = lines[wParam];
      const size_t n = std::min(room, l.second - l.first);
      s->text.copy(buf, n, l.first);
      return static_cast<LRESULT>(n);
    }
    case EM_SCROLLCARET:
      ShowCaret(hwnd, *s);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
