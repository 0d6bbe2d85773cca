// The edit control: single and multi-line, read-only, number-only, aligned, with a byte
// limit that never splits a CP932 character, selection, caret, clipboard and one undo. A
// multi-line edit wraps its lines at its width (unless it scrolls sideways: ES_AUTOHSCROLL or
// WS_HSCROLL) and scrolls vertically to keep the caret in view, with its window scroll bar
// (WS_VSCROLL) in step.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/clipboard/clipboard.h"
#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"
#include "platform/controls/edit_lines.h"

namespace wv::ctl {
namespace {

// Counted in bytes, not characters: a new edit holds at most 30000 bytes until EM_LIMITTEXT
// changes it.
constexpr size_t kDefaultLimit = 30000;
constexpr int kWheelLines = 3;  // lines per wheel notch

// Per-window state. The text lives here, and WM_GETTEXT reads it from here rather than from the
// window caption.
struct EditState : ControlState {
  std::string text;
  // The anchor stays put while Shift extends the selection and the caret moves, so either one may
  // be the larger.
  size_t anchor = 0, caret = 0;  // byte offsets; the selection lies between them
  size_t limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  int scrollX = 0;    // single-line: pixels scrolled to the left
  int firstLine = 0;  // multi-line: first visible line
  // The caret sits at the end of a wrapped line, which is also the start of the next one:
  // it shows at the end of the first (after End, or a click right of a wrapped line).
  bool caretAtWrapEnd = false;
  // Set once at WM_CREATE, for multi-line edits only; without it SyncScrollBar never touches the
  // bar.
  bool vscrollBar = false;  // created with WS_VSCROLL
  // The lead byte of a double-byte character typed as two WM_CHARs; the next WM_CHAR completes the
  // pair, whatever that character is.
  unsigned char pendingLead = 0;
  // The whole text before the last change. EM_UNDO swaps it with the current text, so a second
  // undo restores the undone text.
  std::string undoText;
  bool canUndo = false;
  // The lines as last laid out, and what they were laid out for.
  std::vector<EditLine> lines;
  // The layout cache key: the lines are reused only while the text, the wrap width and the font
  // all match.
  std::string linesText;
  int linesWidth = -1;
  HFONT linesFont = nullptr;
  bool linesValid = false;
};

bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }
// A multi-line edit that does not scroll sideways wraps its lines.
bool Wraps(HWND h) { return Multi(h) && !(StyleOf(h) & (ES_AUTOHSCROLL | WS_HSCROLL)); }
size_t SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

std::string Shown(HWND h, const std::string& text) {
  if (!(StyleOf(h) & ES_PASSWORD)) return text;
  // A password shows one '*' per character, so a double-byte character shows one star, and widths
  // are measured on the stars.
  return std::string(mbcs::CharCount(text), '*');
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
  // The frame (WS_BORDER, WS_EX_CLIENTEDGE) lies in the non-client area; the text keeps a margin.
  InflateRect(&r, -2, Multi(hwnd) ? -1 : 0);
  return r;
}

// The x where text of width `w` starts in the single-line area, by alignment.
int LineOrigin(HWND hwnd, const RECT& area, int width) {
  const DWORD style = StyleOf(hwnd);
  // Centred or right-aligned text that is wider than the area starts at the left edge instead of
  // running off it.
  if (style & ES_CENTER) return area.left + std::max(0, (area.right - area.left - width) / 2);
  if (style & ES_RIGHT) return area.left + std::max(0, area.right - area.left - width);
  return area.left;
}

// The lines of the edit, laid out again when the text, the width or the font changed.
const std::vector<EditLine>& LinesOf(HWND hwnd, EditState& s) {
  if (!Multi(hwnd)) {
    // A single-line edit is one line over the whole text, rebuilt on each call and never marked
    // valid, so the multi-line cache is never reused from it.
    s.lines = {EditLine{0, s.text.size(), s.text.size(), false}};
    s.linesValid = false;
    return s.lines;
  }
  const RECT area = TextArea(hwnd);
  // A non-wrapping edit is laid out with width 0 and a wrapping one with at least 1 pixel, so a
  // collapsed wrapping edit never shares the non-wrapping key.
  const int width = Wraps(hwnd) ? std::max(1, static_cast<int>(area.right - area.left)) : 0;
  const HFONT font = FontOf(hwnd);
  if (s.linesValid && s.linesWidth == width && s.linesFont == font && s.linesText == s.text) return s.lines;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  // LayOutLines gets the partial widths of a run from GetTextExtentExPoint, measured with the
  // control's font selected into a window DC.
  s.lines = LayOutLines(s.text, width, [dc](std::string_view run) {
    std::vector<int> extents(run.size(), 0);
    GetTextExtentExPoint(dc, run.data(), static_cast<int>(run.size()), -1, nullptr, extents.data(), nullptr);
    return extents;
  });
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  s.linesText = s.text;
  s.linesWidth = width;
  s.linesFont = font;
  s.linesValid = true;
  return s.lines;
}

// The line the caret shows on.
size_t CaretLine(const std::vector<EditLine>& lines, const EditState& s) {
  const size_t li = LineIndexOf(lines, s.caret);
  if (s.caretAtWrapEnd && li > 0 && lines[li - 1].wrapped && lines[li - 1].end == s.caret) return li - 1;
  return li;
}

int VisibleLines(HWND hwnd) {
  const RECT area = TextArea(hwnd);
  // At least one line, even when the area is shorter than a line.
  return std::max(1, static_cast<int>(area.bottom - area.top) / LineHeight(hwnd));
}

// The window scroll bar follows the lines: range the lines, page the visible lines, position
// the first visible line. The bar stays (disabled) when everything fits.
void SyncScrollBar(HWND hwnd, EditState& s) {
  if (!s.vscrollBar || !Multi(hwnd)) return;
  const int count = static_cast<int>(LinesOf(hwnd, s).size());
  // The range is 0 to count-1 with a page of the visible lines. SIF_DISABLENOSCROLL keeps the bar
  // shown but disabled when everything fits.
  SCROLLINFO si{sizeof(SCROLLINFO),
                SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                0,
                count - 1,
                static_cast<UINT>(VisibleLines(hwnd)),
                s.firstLine,
                0};
  SCROLLINFO now{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, SB_VERT, &now);
  const bool shown = (StyleOf(hwnd) & WS_VSCROLL) != 0;
  // SetScrollInfo is skipped when the bar is shown and nothing changed, so the calls made on every
  // caret move do not redraw it.
  if (shown && now.nMin == si.nMin && now.nMax == si.nMax && now.nPage == si.nPage && now.nPos == si.nPos) return;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Shows the lines from `first` on (kept within the lines) and moves the scroll bar along.
void ScrollToLine(HWND hwnd, EditState& s, int first) {
  const int count = static_cast<int>(LinesOf(hwnd, s).size());
  // The largest first line leaves the last line at the bottom: 50 lines with 10 visible allow 0 to
  // 40, and fewer lines than fit give 0.
  first = std::clamp(first, 0, std::max(0, count - VisibleLines(hwnd)));
  if (first != s.firstLine) {
    s.firstLine = first;
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  SyncScrollBar(hwnd, s);
}

void PaintEdit(HWND hwnd, HDC dc) {
  EditState* s = StateOf<EditState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = StyleOf(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  const bool readOnly = (style & ES_READONLY) != 0;
  // Read-only and disabled edits ask the parent for static colours; the text colour is read from
  // the DC after the parent has set it up.
  HBRUSH bg = ParentColors(hwnd, dc, (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  const COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &r, bg);
  const RECT area = TextArea(hwnd);
  const auto& lines = LinesOf(hwnd, *s);
  HRGN clip = CreateRectRgnIndirect(&area);
  SelectClipRgn(dc, clip);
  HGDIOBJ oldFont = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  const int lh = LineHeight(hwnd);
  const bool showSel = s->focused || (style & ES_NOHIDESEL);
  const size_t caretLine = CaretLine(lines, *s);
  // A single line is centred vertically, while multi-line text starts at the top.
  const int top = Multi(hwnd) ? area.top : area.top + std::max(0, (int(area.bottom - area.top) - lh) / 2);
  for (size_t i = static_cast<size_t>(s->firstLine); i < lines.size(); ++i) {
    const int y = top + static_cast<int>(i - s->firstLine) * lh;
    // Stops after the first line that starts below the area; a partly visible last line is still
    // drawn and clipped.
    if (y > area.bottom) break;
    const size_t b = lines[i].start, e = lines[i].end;
    const std::string line = s->text.substr(b, e - b);
    const int width = TextWidth(hwnd, dc, line);
    const int x0 = (Multi(hwnd) ? area.left : LineOrigin(hwnd, area, width)) - s->scrollX;
    // Selection highlight within this line.
    const size_t ss = std::clamp(SelStart(*s), b, e), se = std::clamp(SelEnd(*s), b, e);
    SetTextColor(dc, ink);
    const std::string shown = Shown(hwnd, line);
    // The whole line is drawn first, then the selected part is painted over it in highlight
    // colours.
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
    // The caret is a 1-pixel bar painted here rather than a system caret, and it appears only on
    // the line CaretLine picks.
    if (s->focused && caretLine == i) {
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
    const auto& lines = LinesOf(hwnd, s);
    const int line = static_cast<int>(CaretLine(lines, s));
    const int visible = VisibleLines(hwnd);
    int first = s.firstLine;
    if (line < first) first = line;
    if (line >= first + visible) first = line - visible + 1;
    s.firstLine = std::clamp(first, 0, std::max(0, static_cast<int>(lines.size()) - visible));
    SyncScrollBar(hwnd, s);
    return;
  }
  // Single-line: the caret's x and the full text width are measured in the control's font.
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  const int x = TextWidth(hwnd, dc, s.text.substr(0, s.caret));
  const int total = TextWidth(hwnd, dc, s.text);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  const int width = area.right - area.left;
  // Text that fits never scrolls. A caret past the right edge scrolls just enough to show it with
  // 2 pixels to spare. A caret left of the view scrolls back so it sits a third of the width in:
  // width 90, caret x 30 and scrollX 50 give max(0, 30 - 30) = 0.
  if (total <= width)
    s.scrollX = 0;
  else if (x - s.scrollX > width - 2)
    s.scrollX = x - width + 2;
  else if (x < s.scrollX)
    s.scrollX = std::max(0, x - width / 3);
}

// Every text change ends here: scroll to the caret, repaint, then send EN_UPDATE before EN_CHANGE
// when notify is set.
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
  // Room is the bytes left once the selection is gone, and 0 when the rest already reaches the
  // limit, as after a smaller EM_LIMITTEXT. With limit 10, text 8 and a 3-byte selection, room is
  // 5.
  const size_t room = s.limit > s.text.size() - (b - a) ? s.limit - (s.text.size() - (b - a)) : 0;
  bool cut = false;
  if (insert.size() > room) {
    // Cut on a character boundary so a double-byte pair is never split; the result may be one byte
    // shorter than room.
    insert.resize(mbcs::SafeCutLength(insert, room));
    cut = true;
  }
  // With nothing to insert and nothing selected, there is no change and no undo step, though a cut
  // insert still reports EN_MAXTEXT.
  if (insert.empty() && a == b) {
    if (cut) NotifyCommand(hwnd, EN_MAXTEXT);
    return false;
  }
  // Undo keeps only the text from before this change, one level deep.
  s.undoText = s.text;
  s.canUndo = true;
  s.text.replace(a, b - a, insert);
  s.anchor = s.caret = a + insert.size();
  s.caretAtWrapEnd = false;
  s.modified = true;
  Changed(hwnd, s, true);
  // EN_MAXTEXT follows EN_CHANGE when part of the insert was dropped.
  if (cut) NotifyCommand(hwnd, EN_MAXTEXT);
  (void)byUser;
  return true;
}

size_t PrevChar(const std::string& t, size_t pos) {
  if (pos == 0) return 0;
  // Walks from the start, because a byte alone cannot tell whether it is a trail byte; the cost
  // grows with pos.
  size_t i = 0, prev = 0;
  while (i < pos) {
    prev = i;
    i += std::max<size_t>(1, mbcs::CharLength(t, i));
  }
  // For example, with the caret just after CR LF, prev lands on the LF and then steps back once
  // more to the CR.
  if (prev > 0 && t[prev] == '\n' && t[prev - 1] == '\r') --prev;  // a line break is one step
  return prev;
}
size_t NextChar(const std::string& t, size_t pos) {
  if (pos >= t.size()) return t.size();
  // CR LF is stepped over as one character.
  if (t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n') return pos + 2;
  return pos + std::max<size_t>(1, mbcs::CharLength(t, pos));
}

// The x (client) where line `l` starts.
int LineX(HWND hwnd, HDC dc, EditState& s, const EditLine& l) {
  const RECT area = TextArea(hwnd);
  // Multi-line lines all start at the left margin; a single line starts where its alignment puts
  // it.
  if (Multi(hwnd)) return area.left - s.scrollX;
  return LineOrigin(hwnd, area, TextWidth(hwnd, dc, s.text.substr(l.start, l.end - l.start))) - s.scrollX;
}

// The byte offset in line `li` nearest to client x; `atWrapEnd` tells when it is the end of
// a wrapped line (which the caret then shows at).
size_t NearestInLine(HWND hwnd, EditState& s, size_t li, int x, bool* atWrapEnd) {
  const EditLine l = LinesOf(hwnd, s)[li];
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  const int x0 = LineX(hwnd, dc, s, l);
  size_t best = l.start;
  int bestDist = 1 << 30;
  // Tries every character boundary of the line, its end included, and keeps the closest x; on a
  // tie the earlier offset wins.
  for (size_t i = l.start;; i = NextChar(s.text, i)) {
    const int d = std::abs(x0 + TextWidth(hwnd, dc, s.text.substr(l.start, i - l.start)) - x);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
    if (i >= l.end) break;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // Set only when the nearest offset is the end of a wrapped line.
  if (atWrapEnd) *atWrapEnd = l.wrapped && best == l.end;
  return best;
}

// The x (client) of the caret.
int CaretX(HWND hwnd, EditState& s) {
  const auto& lines = LinesOf(hwnd, s);
  const EditLine l = lines[CaretLine(lines, s)];
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  const int x = LineX(hwnd, dc, s, l) +
                TextWidth(hwnd, dc, s.text.substr(l.start, std::clamp(s.caret, l.start, l.end) - l.start));
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return x;
}

// Byte offset nearest to client point p.
size_t HitTest(HWND hwnd, EditState& s, POINT p, bool* atWrapEnd) {
  size_t li = 0;
  if (Multi(hwnd)) {
    const RECT area = TextArea(hwnd);
    const int lh = LineHeight(hwnd);
    const int dy = p.y - area.top;
    // Rounds toward minus infinity, so a point just above the area maps to the line before
    // firstLine: dy -1 with lh 16 gives firstLine - 1, which is then clamped.
    const int row = s.firstLine + (dy >= 0 ? dy / lh : -((-dy + lh - 1) / lh));
    li = static_cast<size_t>(std::clamp(row, 0, static_cast<int>(LinesOf(hwnd, s).size()) - 1));
  }
  return NearestInLine(hwnd, s, li, p.x, atWrapEnd);
}

void MoveCaret(HWND hwnd, EditState& s, size_t to, bool extend, bool atWrapEnd = false) {
  s.caret = std::min(to, s.text.size());
  s.caretAtWrapEnd = atWrapEnd;
  // Without extend, the selection collapses to the caret.
  if (!extend) s.anchor = s.caret;
  ShowCaret(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Moves the caret `delta` lines up or down, keeping its x.
void MoveCaretLines(HWND hwnd, EditState& s, int delta, bool extend) {
  const auto& lines = LinesOf(hwnd, s);
  const int li = static_cast<int>(CaretLine(lines, s));
  const int target = std::clamp(li + delta, 0, static_cast<int>(lines.size()) - 1);
  if (target == li) return;
  bool atWrapEnd = false;
  // The target x is the caret's x on its current line, measured before the move.
  const size_t pos = NearestInLine(hwnd, s, static_cast<size_t>(target), CaretX(hwnd, s), &atWrapEnd);
  MoveCaret(hwnd, s, pos, extend, atWrapEnd);
}

void Copy(HWND hwnd, EditState& s) {
  // Password text is never copied, and an empty selection leaves the clipboard as it was.
  if (SelEnd(s) == SelStart(s) || (StyleOf(hwnd) & ES_PASSWORD)) return;
  const std::string part = s.text.substr(SelStart(s), SelEnd(s) - SelStart(s));
  if (!OpenClipboard(hwnd)) return;
  // EmptyClipboard makes this window the owner before the text goes in.
  EmptyClipboard();
  wv::clip::SetText(part);
  CloseClipboard();
}

void Paste(HWND hwnd, EditState& s) {
  if (StyleOf(hwnd) & ES_READONLY) return;
  if (!OpenClipboard(hwnd)) return;
  std::optional<std::string> pasted = wv::clip::GetText();
  CloseClipboard();
  // A clipboard without text (a picture only) pastes nothing: the selection stays.
  if (!pasted) return;
  std::string text = std::move(*pasted);
  if (!Multi(hwnd)) {
    const auto nl = text.find_first_of("\r\n");
    // A single-line edit takes the text only up to its first CR or LF.
    if (nl != std::string::npos) text.resize(nl);
  }
  // ES_NUMBER refuses the whole paste when any byte is not a digit, and nothing changes.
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
    // Completes the pending double-byte character; ES_NUMBER refuses it whole.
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
  // Control characters that reach this point are dropped.
  if (ch < 0x20) return;
  if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(0);  // a number-only edit refuses other characters
    return;
  }
  char c = static_cast<char>(ch);
  // Case mapping touches ASCII letters only.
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
  s.caretAtWrapEnd = false;
  s.scrollX = 0;
  s.firstLine = 0;
  // Setting the text clears the modified flag and the undo.
  s.modified = false;
  s.canUndo = false;
}

// Scrolls by a scroll-bar code (WM_VSCROLL, EM_SCROLL); returns the lines moved.
int ScrollByCode(HWND hwnd, EditState& s, UINT code, int thumb) {
  const int before = s.firstLine, page = VisibleLines(hwnd);
  switch (code) {
    case SB_LINEUP: ScrollToLine(hwnd, s, before - 1); break;
    case SB_LINEDOWN: ScrollToLine(hwnd, s, before + 1); break;
    case SB_PAGEUP: ScrollToLine(hwnd, s, before - page); break;
    case SB_PAGEDOWN: ScrollToLine(hwnd, s, before + page); break;
    case SB_TOP: ScrollToLine(hwnd, s, 0); break;
    // Asking for the line count as the first line lands on the last page once ScrollToLine clamps
    // it.
    case SB_BOTTOM: ScrollToLine(hwnd, s, static_cast<int>(LinesOf(hwnd, s).size())); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollToLine(hwnd, s, thumb); break;
    default: break;
  }
  // Returns the lines actually moved after clamping, which is 0 at either end.
  return s.firstLine - before;
}

void SelectAll(HWND hwnd, EditState& s) {
  s.anchor = 0;
  s.caret = s.text.size();
  s.caretAtWrapEnd = false;
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT OnCreate(HWND hwnd, EditState& s, const CREATESTRUCT& cs) {
  SetText(hwnd, s, cs.lpszName);
  s.vscrollBar = Multi(hwnd) && (StyleOf(hwnd) & WS_VSCROLL);
  SyncScrollBar(hwnd, s);
  return 0;
}

LRESULT OnSize(HWND hwnd, EditState& s) {
  if (Multi(hwnd)) ShowCaret(hwnd, s);  // the lines wrap to the new width
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnScroll(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_VSCROLL) {
    if (Multi(hwnd)) ScrollByCode(hwnd, s, LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  if (!Multi(hwnd)) return DefWindowProc(hwnd, msg, wParam, lParam);
  // WHEEL_DELTA per notch moves kWheelLines lines, and a forward (positive) notch scrolls up. Half
  // a notch, 60, moves 60*3/120 = 1 line.
  ScrollToLine(hwnd, s, s.firstLine - static_cast<short>(HIWORD(wParam)) * kWheelLines / WHEEL_DELTA);
  return 0;
}

// The text lives in the control's state, not in the window's caption.
LRESULT OnTextMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT:
      // DefWindowProc sets the window's own caption as well.
      DefWindowProc(hwnd, msg, wParam, lParam);
      SetText(hwnd, s, reinterpret_cast<LPCSTR>(lParam));
      Changed(hwnd, s, !Multi(hwnd));  // multi-line edits do not report text set this way
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0) return 0;
      auto* out = reinterpret_cast<char*>(lParam);
      // Copies at most wParam - 1 bytes, cut back to a character boundary, then a terminator;
      // returns the bytes copied.
      const size_t n = mbcs::SafeCutLength(s.text, wParam - 1);
      s.text.copy(out, n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    // The length is in bytes.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.text.size());
    default: return 0;
  }
}

// A multi-line edit takes every key but Enter (without ES_WANTRETURN), Escape and Tab.
LRESULT OnGetDlgCode(HWND hwnd, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (Multi(hwnd)) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    const bool key = m && (m->message == WM_KEYDOWN || m->message == WM_CHAR);
    const bool enter = key && m->wParam == VK_RETURN;
    // With no message (a null lParam) or a non-key message, all keys are claimed.
    if (!key || (enter && (StyleOf(hwnd) & ES_WANTRETURN)) ||
        (m->wParam != VK_RETURN && m->wParam != VK_ESCAPE && m->wParam != VK_TAB))
      code |= DLGC_WANTALLKEYS;
  }
  return code;
}

LRESULT OnFocusChange(HWND hwnd, EditState& s, UINT msg) {
  s.focused = msg == WM_SETFOCUS;
  if (!s.focused) s.dragging = false;
  InvalidateRect(hwnd, nullptr, FALSE);
  // EN_SETFOCUS or EN_KILLFOCUS goes out after the repaint is queued.
  NotifyCommand(hwnd, s.focused ? EN_SETFOCUS : EN_KILLFOCUS);
  return 0;
}

// Clicks place the caret, a drag selects, a double click selects everything.
LRESULT OnMouse(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  bool atWrapEnd = false;
  switch (msg) {
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const size_t pos = HitTest(hwnd, s, p, &atWrapEnd);
      // Shift+click extends the selection from the old anchor.
      MoveCaret(hwnd, s, pos, (wParam & MK_SHIFT) != 0, atWrapEnd);
      s.dragging = true;
      // The capture keeps moves coming while dragging outside the window; HitTest clamps the point
      // to the nearest line.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragging) {
        const size_t pos = HitTest(hwnd, s, p, &atWrapEnd);
        MoveCaret(hwnd, s, pos, true, atWrapEnd);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.dragging) {
        s.dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: SelectAll(hwnd, s); return 0;
    default: return 0;
  }
}

// Caret keys (Shift extends the selection), Delete and the Insert clipboard keys.
LRESULT OnKeyDown(HWND hwnd, EditState& s, WPARAM wParam) {
  const bool readOnly = (StyleOf(hwnd) & ES_READONLY) != 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const auto& lines = LinesOf(hwnd, s);
  const EditLine line = lines[CaretLine(lines, s)];
  const bool selection = SelEnd(s) != SelStart(s);
  switch (wParam) {
    // Left or Right with a selection and no Shift collapses to the selection's start or end
    // instead of moving.
    case VK_LEFT: MoveCaret(hwnd, s, (!shift && selection) ? SelStart(s) : PrevChar(s.text, s.caret), shift); return 0;
    case VK_RIGHT: MoveCaret(hwnd, s, (!shift && selection) ? SelEnd(s) : NextChar(s.text, s.caret), shift); return 0;
    // Home goes to the start of the line the caret shows on, which may be a wrapped one; Ctrl+Home
    // goes to the start of the text.
    case VK_HOME: MoveCaret(hwnd, s, (ctrl || !Multi(hwnd)) ? 0 : line.start, shift); return 0;
    case VK_END:
      // End on a wrapped line leaves the caret shown at that line's end, not at the next line's
      // start.
      if (ctrl || !Multi(hwnd))
        MoveCaret(hwnd, s, s.text.size(), shift);
      else
        MoveCaret(hwnd, s, line.end, shift, line.wrapped);
      return 0;
    case VK_UP:
    case VK_DOWN:
      if (Multi(hwnd)) MoveCaretLines(hwnd, s, wParam == VK_UP ? -1 : 1, shift);
      return 0;
    case VK_PRIOR:
    case VK_NEXT:
      // The page keys move by the visible line count.
      if (Multi(hwnd)) MoveCaretLines(hwnd, s, (wParam == VK_PRIOR ? -1 : 1) * VisibleLines(hwnd), shift);
      return 0;
    case VK_DELETE:
      if (readOnly) return 0;
      // Without a selection, Delete first extends it over the next character (CR LF counts as
      // one), so the replace removes it; Shift+Delete copies before deleting.
      if (!selection) s.caret = NextChar(s.text, s.caret);
      if (shift) Copy(hwnd, s);
      ReplaceSelection(hwnd, s, "", true);
      return 0;
    case VK_INSERT:
      if (ctrl)
        Copy(hwnd, s);
      else if (shift && !readOnly)
        Paste(hwnd, s);
      return 0;
    default: return 0;
  }
}

// Typed characters and the control characters of the clipboard keys, undo and Backspace.
LRESULT OnChar(HWND hwnd, EditState& s, WPARAM wParam) {
  // Only the low byte is read; each WM_CHAR carries one byte of the text.
  const unsigned ch = static_cast<unsigned>(wParam) & 0xFF;
  switch (ch) {
    case 0x03: Copy(hwnd, s); return 0;       // Ctrl+C
    case 0x01: SelectAll(hwnd, s); return 0;  // Ctrl+A
    default: break;
  }
  // Copy and select all work in read-only edits too; everything below changes the text.
  if (StyleOf(hwnd) & ES_READONLY) return 0;
  switch (ch) {
    case 0x16: Paste(hwnd, s); return 0;  // Ctrl+V
    case 0x18:                            // Ctrl+X
      Copy(hwnd, s);
      ReplaceSelection(hwnd, s, "", true);
      return 0;
    // Undo goes through EM_UNDO, like any other sender's.
    case 0x1A: SendMessage(hwnd, EM_UNDO, 0, 0); return 0;  // Ctrl+Z
    case 0x08:                                              // Backspace
      if (SelEnd(s) == SelStart(s)) s.caret = PrevChar(s.text, s.caret);
      ReplaceSelection(hwnd, s, "", true);
      return 0;
    case '\r':
      // Enter inserts CR LF, and only in a multi-line edit.
      if (Multi(hwnd)) ReplaceSelection(hwnd, s, "\r\n", true);
      return 0;
    case '\t':
    case 0x1B:
    // Tab, Escape and a bare LF are never inserted.
    case '\n': return 0;
    default: TypeChar(hwnd, s, ch); return 0;
  }
}

LRESULT OnClipboardMessage(HWND hwnd, EditState& s, UINT msg) {
  const bool readOnly = (StyleOf(hwnd) & ES_READONLY) != 0;
  switch (msg) {
    case WM_COPY: Copy(hwnd, s); return 0;
    case WM_CUT:
      if (!readOnly) {
        Copy(hwnd, s);
        ReplaceSelection(hwnd, s, "", false);
      }
      return 0;
    case WM_PASTE: Paste(hwnd, s); return 0;
    case WM_CLEAR:
      if (!readOnly) ReplaceSelection(hwnd, s, "", false);
      return 0;
    default: return 0;
  }
}

// EM_ messages about the selection, the limit, the modified flag and undo.
LRESULT OnEditMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(s));
      // The return value packs each offset into 16 bits, so offsets past 65535 are cut; the
      // pointers get the full values.
      return MAKELONG(static_cast<WORD>(SelStart(s)), static_cast<WORD>(SelEnd(s)));
    case EM_SETSEL: {
      const long start = static_cast<long>(static_cast<int>(wParam));
      const long end = static_cast<long>(static_cast<int>(lParam));
      // A negative start collapses the selection at the caret. A negative end selects to the end
      // of the text, so EM_SETSEL(0, -1) selects everything.
      if (start < 0) {
        s.anchor = s.caret;  // removes the selection
      } else {
        auto clampPos = [&](long v) {
          size_t p = v < 0 ? s.text.size() : std::min(static_cast<size_t>(v), s.text.size());
          // An offset inside a double-byte character moves back to its lead byte.
          if (mbcs::IsInsideChar(s.text, p)) --p;
          return p;
        };
        s.anchor = clampPos(start);
        s.caret = clampPos(end);
      }
      s.caretAtWrapEnd = false;
      ShowCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case EM_REPLACESEL: ReplaceSelection(hwnd, s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", false); return 0;
    // Zero lifts the limit to 0x7FFFFFFE bytes. A smaller limit never cuts existing text; it only
    // stops inserts.
    case EM_LIMITTEXT: s.limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s.limit);
    case EM_SETREADONLY: {
      const DWORD style = StyleOf(hwnd);
      const DWORD newStyle = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      // Changes the style bit itself, which every read-only check reads at the time of use.
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(newStyle));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_CANUNDO: return s.canUndo;
    case EM_UNDO:
      if (!s.canUndo) return FALSE;
      // After the swap, the caret goes to its old offset clamped to the new length.
      std::swap(s.text, s.undoText);
      s.anchor = s.caret = std::min(s.caret, s.text.size());
      s.caretAtWrapEnd = false;
      Changed(hwnd, s, true);
      return TRUE;
    default: return 0;
  }
}

// EM_ messages about the lines and scrolling.
LRESULT OnLineMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A single-line edit answers from one line covering the whole text.
  const auto& lines = LinesOf(hwnd, s);
  switch (msg) {
    case EM_GETLINECOUNT: return static_cast<LRESULT>(lines.size());
    case EM_LINEINDEX: {
      // A negative wParam means the caret's line; a line past the last gives -1.
      const int li = static_cast<int>(wParam) < 0 ? static_cast<int>(CaretLine(lines, s)) : static_cast<int>(wParam);
      return li < static_cast<int>(lines.size()) ? static_cast<LRESULT>(lines[li].start) : -1;
    }
    case EM_LINEFROMCHAR:
      // A negative wParam uses the line of the selection start.
      if (static_cast<int>(wParam) < 0) return static_cast<LRESULT>(LineIndexOf(lines, SelStart(s)));
      return static_cast<LRESULT>(LineIndexOf(lines, static_cast<size_t>(wParam)));
    case EM_LINELENGTH: {
      const size_t pos = static_cast<int>(wParam) < 0 ? s.caret : static_cast<size_t>(wParam);
      const EditLine& l = lines[LineIndexOf(lines, pos)];
      return static_cast<LRESULT>(l.end - l.start);
    }
    case EM_GETLINE: {
      if (wParam >= lines.size() || !lParam) return 0;
      auto* buf = reinterpret_cast<char*>(lParam);
      // On entry the first WORD of the buffer holds its size; the line is copied over it without a
      // terminator.
      const size_t room = *reinterpret_cast<WORD*>(buf);
      const EditLine& l = lines[wParam];
      const size_t n = std::min(room, l.end - l.start);
      s.text.copy(buf, n, l.start);
      return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE: return Multi(hwnd) ? s.firstLine : 0;
    case EM_LINESCROLL:
      if (!Multi(hwnd)) return FALSE;
      ScrollToLine(hwnd, s, s.firstLine + static_cast<int>(lParam));
      return TRUE;
    case EM_SCROLL: {
      if (!Multi(hwnd)) return FALSE;
      const UINT code = static_cast<UINT>(wParam);
      // Only the line and page codes are taken; others return FALSE without scrolling.
      if (code != SB_LINEUP && code != SB_LINEDOWN && code != SB_PAGEUP && code != SB_PAGEDOWN) return FALSE;
      const int moved = ScrollByCode(hwnd, s, code, 0);
      // The low word is the lines moved (a negative count in 16-bit form) and the high word is
      // TRUE.
      return MAKELRESULT(static_cast<WORD>(moved), TRUE);
    }
    case EM_SCROLLCARET:
      ShowCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    default: return 0;
  }
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // After HandleCommon has taken WM_SETFONT, ShowCaret lays the lines out again in the new font
  // and scrolls back to the caret.
  if (HandleCommon<EditState>(hwnd, msg, wParam, lParam, &result)) {
    // Another font lays the lines out anew.
    if (msg == WM_SETFONT)
      if (EditState* s = StateOf<EditState>(hwnd)) ShowCaret(hwnd, *s);
    return result;
  }
  EditState* s = StateOf<EditState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, *s, *reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_SIZE: return OnSize(hwnd, *s);
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: return OnScroll(hwnd, *s, msg, wParam, lParam);
    case WM_PAINT: PaintWith(hwnd, PaintEdit); return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return OnTextMessage(hwnd, *s, msg, wParam, lParam);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return OnGetDlgCode(hwnd, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocusChange(hwnd, *s, msg);
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return OnMouse(hwnd, *s, msg, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *s, wParam);
    case WM_CHAR: return OnChar(hwnd, *s, wParam);
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: return OnClipboardMessage(hwnd, *s, msg);
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_SETREADONLY:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_CANUNDO:
    case EM_UNDO: return OnEditMessage(hwnd, *s, msg, wParam, lParam);
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINESCROLL:
    case EM_SCROLL:
    case EM_SCROLLCARET: return OnLineMessage(hwnd, *s, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
