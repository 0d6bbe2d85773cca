// Text output and measurement: TextOut, ExtTextOut, DrawText, extents and metrics.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/mbcs.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/glyph_blend.h"
#include "platform/gdi/page_output.h"
#include "platform/gdi/pixel_ops.h"
#include "platform/gdi/text_journal.h"

using namespace wv::gdi;
using wv::gdi::detail::NoteDrawnText;
using wv::gdi::detail::TextJournalOpen;

namespace {

// Turned text up to this em size (pixels) is drawn with whole-pixel glyphs.
constexpr int kCrispTurnedTextMaxEm = 20;

// Holds what Prepare gathers for one call; the shared pointers keep the context and font instance
// alive while the call runs.
struct TextContext {
  std::shared_ptr<DeviceContext> dc;
  std::shared_ptr<FontInstance> font;
  LOGFONT logFont{};
};

// Fails when the handle is unknown, no font is selected, or the font gives no instance. On
// failure, members filled before the failing check stay set.
bool Prepare(HDC h, TextContext& t) {
  t.dc = LookupDC(h);
  if (!t.dc || !t.dc->state.font) return false;
  t.font = t.dc->state.font->Instance();
  t.logFont = t.dc->state.font->logFont;
  return t.font != nullptr;
}

// When dx is given, dx[i] replaces the glyph advance and charExtra is not added, so dx needs at
// least text.size() entries. For example, three characters of advance 8 with extra 1 measure 27.
int Measure(FontInstance& font, const std::u32string& text, int extra, const INT* dx = nullptr) {
  int w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) w += dx ? dx[i] : font.Advance(text[i]) + extra;
  return w;
}

// Quarter turns counter-clockwise from the escapement (tenths of a degree).
int QuarterTurns(LONG escapement) {
  // Rounds to the nearest quarter turn after bringing the value into [0, 3600). For example, -900
  // becomes 2700, and (2700+450)/900 gives 3. A value of 3150 gives 4, which wraps to 0.
  int e = static_cast<int>(escapement % 3600);
  if (e < 0) e += 3600;
  return ((e + 450) / 900) % 4;
}

// Maps a point of the text's own frame (u along the baseline, v downward) to raster
// coordinates around the reference point (rx, ry).
inline void MapPoint(int q, int rx, int ry, int u, int v, int& x, int& y) {
  // At one quarter turn the baseline runs upward: u=10, v=2 maps to (rx+2, ry-10).
  switch (q) {
    case 1:
      x = rx + v;
      y = ry - u;
      break;
    case 2:
      x = rx - u;
      y = ry - v;
      break;
    case 3:
      x = rx - v;
      y = ry + u;
      break;
    default:
      x = rx + u;
      y = ry + v;
      break;
  }
}

// Fills a rectangle of the text frame [u0,u1) x [v0,v1) with a colour.
void FillTextFrameRect(DeviceContext& dc, int q, int rx, int ry, int u0, int v0, int u1, int v1, std::uint32_t pixel,
                       const RECT* extraClip) {
  int ax, ay, bx, by;
  MapPoint(q, rx, ry, u0, v0, ax, ay);
  MapPoint(q, rx, ry, u1, v1, bx, by);
  // The mapped corners can come out in either order once turned, so min and max rebuild a
  // well-ordered rectangle.
  RECT r{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
  // Rotations by one or three quarters move the far edge by one pixel.
  if (q == 1) {
    r.top += 1;
    r.bottom += 1;
  }
  if (q == 2) {
    OffsetRect(&r, 1, 1);
  }
  if (q == 3) {
    r.left += 1;
    r.right += 1;
  }
  // With no overlap IntersectRect leaves r empty, so the span loop and the page fill both do
  // nothing.
  if (extraClip) IntersectRect(&r, &r, extraClip);
  for (int y = r.top; y < r.bottom; ++y) FillSpanSolid(dc, y, r.left, r.right, pixel, R2_COPYPEN);
  if (PageCanvas* page = PageFor(dc); page && !IsRectEmpty(&r)) page->FillRect(r, SolidFill(ToColorRef(pixel)));
}

// The page's copy of a run: the characters with their font and places, so that a printed
// page keeps real, searchable text.
void TextToPage(DeviceContext& dc, FontInstance& font, int q, int rx, int ry, int u0, int baseline,
                const std::u32string& text, const INT* dx, const RECT* extraClip) {
  // Without a page canvas nothing is recorded.
  PageCanvas* page = PageFor(dc);
  if (!page) return;
  PageText t;
  t.text = text;
  for (std::size_t i = 0; i < text.size(); ++i)
    t.advances.push_back(dx ? dx[i] : font.Advance(text[i]) + dc.state.charExtra);
  int x, y;
  MapPoint(q, rx, ry, u0, baseline, x, y);
  t.x = x;
  t.y = y;
  t.quarterTurns = q;
  t.fontFile = font.fontFile;
  t.emX = font.EmWidth();
  t.emY = font.EmHeight();
  t.bold = font.Bold();
  t.italic = font.italic;
  // Only the low 24 bits of the colour reference are kept.
  t.color = dc.state.textColor & 0x00FFFFFF;
  // The page clip is narrowed to the context clip intersected with the extra rectangle for this
  // run only. The second Clip call puts back the context clip, so later page output is not cut by
  // this run's rectangle.
  if (extraClip) page->Clip(Region::Combine(dc.clip, Region(*extraClip), RGN_AND).Rects());
  page->Text(t);
  if (extraClip) page->Clip(dc.clip.Rects());
}

// The raster rectangle of a rectangle [u0,u1) x [v0,v1) of the text's own frame.
RECT TextFrameRect(int q, int rx, int ry, int u0, int v0, int u1, int v1) {
  // Uses the same mapping as FillTextFrameRect but without the one-pixel shift. It gives the
  // journal's cell and ink rectangles.
  int ax, ay, bx, by;
  MapPoint(q, rx, ry, u0, v0, ax, ay);
  MapPoint(q, rx, ry, u1, v1, bx, by);
  return RECT{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// An empty r is ignored. An empty target is replaced outright, so the zero rectangle it starts as
// never widens the union.
void UniteRect(RECT& into, const RECT& r) {
  if (IsRectEmpty(&r)) return;
  if (IsRectEmpty(&into)) {
    into = r;
    return;
  }
  UnionRect(&into, &into, &r);
}

// A run for an open text journal, in the context's device coordinates.
void NoteRun(HDC h, const DeviceContext& dc, const std::u32string& text, RECT cell, RECT ink, bool clipped) {
  // Converts raster coordinates back to the context's device coordinates. An empty ink rectangle
  // is left untouched so it still reads as empty.
  const int ox = dc.deviceOrigin.x, oy = dc.deviceOrigin.y;
  OffsetRect(&cell, -ox, -oy);
  if (!IsRectEmpty(&ink)) OffsetRect(&ink, -ox, -oy);
  std::u16string wide;
  // Characters outside the 16-bit range become '?' before the CP932 conversion.
  for (char32_t c : text) wide.push_back(c <= 0xFFFF ? static_cast<char16_t>(c) : u'?');
  NoteDrawnText(DrawnText{h, wv::mbcs::Utf16ToCp932(wide), cell, ink, clipped});
}

// Draws one decoded run for every text entry point. It aligns the run, paints the background,
// blends glyphs pixel by pixel or by a fast path, and copies the run to the page. It then notes
// the run in the journal, adds underline and strike-out, and updates the current position. It
// returns FALSE only when the context, font or raster is missing.
BOOL DrawRun(HDC h, int x, int y, UINT options, const RECT* rect, const std::u32string& text, const INT* dx) {
  TextContext t;
  if (!Prepare(h, t) || !t.dc->raster) return FALSE;
  DeviceContext& dc = *t.dc;
  FontInstance& font = *t.font;
  const UINT align = dc.state.textAlign;
  // With TA_UPDATECP the context's current position replaces the x and y arguments.
  if (align & TA_UPDATECP) {
    x = dc.state.position.x;
    y = dc.state.position.y;
  }
  const int q = QuarterTurns(t.logFont.lfEscapement);
  const int width = Measure(font, text, dc.state.charExtra, dx);
  const int height = font.height;
  int u0 = 0, v0 = 0;
  // TA_CENTER shares a bit with TA_RIGHT, and TA_BASELINE shares one with TA_BOTTOM, so the
  // combined values are tested by equality first. For example, a width of 60 centred gives u0 =
  // -30.
  if ((align & TA_CENTER) == TA_CENTER)
    u0 = -width / 2;
  else if (align & TA_RIGHT)
    u0 = -width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    v0 = -font.ascent;
  else if (align & TA_BOTTOM)
    v0 = -height;

  // The reference point in raster coordinates; the frame offsets below are relative to it.
  const int rx = x + dc.OffsetX(), ry = y + dc.OffsetY();
  RECT clipRect{};
  const RECT* extraClip = nullptr;
  // The rectangle is moved into raster coordinates only when a clip or opaque flag makes it
  // matter.
  if (rect && (options & (ETO_CLIPPED | ETO_OPAQUE))) {
    clipRect = *rect;
    OffsetRect(&clipRect, dc.OffsetX(), dc.OffsetY());
  }
  // ETO_OPAQUE paints the whole rectangle in the background colour before any glyph.
  if (rect && (options & ETO_OPAQUE)) {
    for (int yy = clipRect.top; yy < clipRect.bottom; ++yy)
      FillSpanSolid(dc, yy, clipRect.left, clipRect.right, ToPixel(dc.state.bkColor), R2_COPYPEN);
    if (PageCanvas* page = PageFor(dc); page && !IsRectEmpty(&clipRect))
      page->FillRect(clipRect, SolidFill(dc.state.bkColor));
  }
  if (rect && (options & ETO_CLIPPED)) extraClip = &clipRect;
  // OPAQUE background mode paints only the run's own cell, inside the extra clip.
  if (dc.state.bkMode == OPAQUE && !text.empty())
    FillTextFrameRect(dc, q, rx, ry, u0, v0, u0 + width, v0 + height, ToPixel(dc.state.bkColor), extraClip);

  const std::uint32_t color = ToPixel(dc.state.textColor);
  const int baseline = v0 + font.ascent;
  // Only turned text uses crisp glyphs. For example, em 16 at one quarter turn is crisp, while
  // upright text never is.
  const bool crisp = q != 0 && font.EmHeight() <= kCrispTurnedTextMaxEm;
  // Ink bounds are gathered only while a journal is open.
  const bool noted = TextJournalOpen();
  RECT ink{};
  bool clipped = false;
  int pen = u0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = crisp ? font.GetCrispGlyph(text[i]) : font.GetGlyph(text[i]);
    if (noted && g.width > 0 && g.height > 0)
      UniteRect(ink, TextFrameRect(q, rx, ry, pen + g.left, baseline - g.top, pen + g.left + g.width,
                                   baseline - g.top + g.height));
    // Upright glyphs wholly inside a simple clip are blended at once.
    const int gx0 = rx + pen + g.left, gy0 = ry + baseline - g.top;
    const RECT& cb = dc.clipBounds;
    // The fast path needs upright text, no extra clip, a rectangular context clip, and the whole
    // glyph box inside it.
    if (q == 0 && !extraClip && dc.clipIsRect && gx0 >= cb.left && gy0 >= cb.top && gx0 + g.width <= cb.right &&
        gy0 + g.height <= cb.bottom) {
      if (g.width > 0 && g.height > 0)
        BlendGlyph(dc.raster->Row(gy0) + gx0, dc.raster->Stride(), g.alpha.data(), g.width, g.height, color);
      // The pen advances by the same rule as Measure, so the run spans exactly width.
      pen += dx ? dx[i] : g.advance + dc.state.charExtra;
      continue;
    }
    // The slow path maps every covered pixel through the turn and tests it against both clips. A
    // single rejected pixel marks the run as clipped for the journal.
    for (int gy = 0; gy < g.height; ++gy) {
      const std::uint8_t* row = g.alpha.data() + static_cast<std::size_t>(gy) * g.width;
      for (int gx = 0; gx < g.width; ++gx) {
        const unsigned a = row[gx];
        if (!a) continue;
        int px, py;
        MapPoint(q, rx, ry, pen + g.left + gx, baseline - g.top + gy, px, py);
        if (!dc.Visible(px, py) || (extraClip && !PtInRect(extraClip, POINT{px, py}))) {
          clipped = true;
          continue;
        }
        std::uint32_t& d = dc.raster->At(px, py);
        d = BlendCoverage(d, color, a);
      }
    }
    pen += dx ? dx[i] : g.advance + dc.state.charExtra;
  }
  // Empty runs give no page text and no journal entry.
  if (!text.empty()) TextToPage(dc, font, q, rx, ry, u0, baseline, text, dx, extraClip);
  if (noted && !text.empty())
    NoteRun(h, dc, text, TextFrameRect(q, rx, ry, u0, v0, u0 + width, v0 + height), ink, clipped);
  // The underline is one pixel high, one row below the baseline, across the full run width.
  if (font.underline) FillTextFrameRect(dc, q, rx, ry, u0, baseline + 1, u0 + width, baseline + 2, color, extraClip);
  if (font.strikeOut) {
    // Strike-out sits a third of the ascent above the baseline. For example, ascent 12 puts it 4
    // rows up.
    const int sv = baseline - font.ascent / 3;
    FillTextFrameRect(dc, q, rx, ry, u0, sv, u0 + width, sv + 1, color, extraClip);
  }
  if (align & TA_UPDATECP) {
    int nx, ny;
    // Maps (width, 0) around the logical x and y rather than raster coordinates, so the position
    // stays logical. Because TA_CENTER contains the TA_RIGHT bit, only left-aligned text moves the
    // position.
    MapPoint(q, x, y, width, 0, nx, ny);
    if (!(align & TA_RIGHT)) dc.state.position = POINT{nx, ny};
  }
  dc.Touched();
  return TRUE;
}

// A negative length means the text ends at its NUL; null text has length 0.
std::size_t Length(LPCSTR text, int length) {
  if (!text) return 0;
  return length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
}

}  // namespace

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
  // Null text is drawn as an empty run, which can still paint an opaque rectangle.
  const std::u32string cps = DecodeCp932(text ? text : "", text ? length : 0);
  // Per-byte advances of a double-byte text: the pair's two entries make one character.
  std::vector<INT> perChar;
  const INT* advances = nullptr;
  // Byte advances are folded into character advances. For example, bytes [lead, trail, 'a'] with
  // dx {5,5,7} give {10,7}. A lead byte in the last position counts alone.
  if (dx && text) {
    std::size_t b = 0;
    for (std::size_t i = 0; i < cps.size() && b < length; ++i) {
      const bool dbcs = wv::mbcs::IsLeadByte(static_cast<unsigned char>(text[b])) && b + 1 < length;
      perChar.push_back(dbcs ? dx[b] + dx[b + 1] : dx[b]);
      b += dbcs ? 2 : 1;
    }
    // Pads with zero advances, or trims, so DrawRun always has one entry per decoded character.
    perChar.resize(cps.size(), 0);
    advances = perChar.data();
  }
  return DrawRun(h, x, y, options, rect, cps, advances);
}

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int length) {
  // Negative lengths are rejected here, unlike in DrawText.
  if (!text || length < 0) return FALSE;
  return DrawRun(h, x, y, 0, nullptr, DecodeCp932(text, static_cast<std::size_t>(length)), nullptr);
}

BOOL TextOutW(HDC h, int x, int y, LPCWSTR text, int length) {
  if (!text || length < 0) return FALSE;
  // Each UTF-16 unit is widened on its own, so a surrogate pair stays two characters.
  std::u32string cps(text, text + length);
  return DrawRun(h, x, y, 0, nullptr, cps, nullptr);
}

BOOL GetTextExtentPoint32(HDC h, LPCSTR text, int length, LPSIZE size) {
  TextContext t;
  if (!Prepare(h, t) || !size || length < 0) return FALSE;
  // Null text measures as empty with the font's height.
  const std::u32string cps = DecodeCp932(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
  size->cx = Measure(*t.font, cps, t.dc->state.charExtra);
  size->cy = t.font->height;
  return TRUE;
}

BOOL GetTextExtentPoint(HDC h, LPCSTR text, int length, LPSIZE size) {
  return GetTextExtentPoint32(h, text, length, size);
}

// fit and dx count bytes, not characters. For example, 'a' (6) then a two-byte character (12) with
// maxExtent 15 gives dx {6,18,18} and fit 1. A negative maxExtent lets everything fit.
BOOL GetTextExtentExPoint(HDC h, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  TextContext t;
  if (!Prepare(h, t) || length < 0) return FALSE;
  // Extents are reported per byte position, as the narrow API does.
  int total = 0, fitted = 0;
  std::size_t b = 0;
  const std::size_t n = static_cast<std::size_t>(length);
  while (b < n) {
    // A lead byte in the final position is measured as a single byte.
    const bool dbcs = wv::mbcs::IsLeadByte(static_cast<unsigned char>(text[b])) && b + 1 < n;
    const std::u32string one = DecodeCp932(text + b, dbcs ? 2 : 1);
    total += Measure(*t.font, one, t.dc->state.charExtra);
    if (total <= maxExtent || maxExtent < 0) fitted = static_cast<int>(b + (dbcs ? 2 : 1));
    if (dx) {
      dx[b] = total;
      if (dbcs) dx[b + 1] = total;
    }
    b += dbcs ? 2 : 1;
  }
  if (fit) *fit = fitted;
  if (size) *size = SIZE{total, t.font->height};
  return TRUE;
}

BOOL GetTextMetrics(HDC h, LPTEXTMETRIC tm) {
  TextContext t;
  if (!Prepare(h, t) || !tm) return FALSE;
  const FontInstance& f = *t.font;
  *tm = TEXTMETRIC{};
  tm->tmHeight = f.height;
  tm->tmAscent = f.ascent;
  tm->tmDescent = f.descent;
  tm->tmInternalLeading = f.internalLeading;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = f.aveCharWidth;
  tm->tmMaxCharWidth = f.maxCharWidth;
  tm->tmWeight = f.weight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f.italic;
  tm->tmUnderlined = f.underline;
  tm->tmStruckOut = f.strikeOut;
  // The "fixed pitch" bit is set for variable-pitch fonts, as on Windows.
  tm->tmPitchAndFamily = static_cast<BYTE>((f.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                           (f.fixedPitch ? FF_MODERN : FF_SWISS));
  // DEFAULT_CHARSET is reported as SHIFTJIS_CHARSET.
  tm->tmCharSet = t.logFont.lfCharSet == DEFAULT_CHARSET ? SHIFTJIS_CHARSET : t.logFont.lfCharSet;
  return TRUE;
}

int GetTextFace(HDC h, int size, LPSTR face) {
  TextContext t;
  if (!Prepare(h, t)) return 0;
  const std::string& name = t.font->faceName;
  // With no buffer the call reports the name length plus one for the terminator.
  if (!face) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  const std::size_t n = wv::mbcs::CopyToField(face, static_cast<std::size_t>(size), name);
  return static_cast<int>(n);
}

// ---- DrawText ----
namespace {

// A label without its '&' prefixes ("&&" stays one '&'), and the byte offset of the
// character the first single '&' marks (npos when none): the mnemonic, drawn underlined.
struct PrefixedText {
  std::string bytes;
  std::size_t mnemonic = std::string::npos;
};

// For example, "&&Save &As" becomes "&Save As" with the mnemonic at byte offset 6 ('A'). A lone
// '&' at the end is dropped without marking anything, and a lead byte is copied together with its
// trail byte.
PrefixedText StripPrefixes(const std::string& s) {
  PrefixedText out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out.bytes.push_back('&');
        ++i;
      } else if (i + 1 < s.size() && out.mnemonic == std::string::npos) {
        out.mnemonic = out.bytes.size();
      }
      continue;
    }
    out.bytes.push_back(s[i]);
    if (wv::mbcs::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) out.bytes.push_back(s[++i]);
  }
  return out;
}

// Where one character of the text ended up after tab expansion and line breaking.
struct TextSpot {
  // While index is npos, no line break can match it and found stays false.
  std::size_t index = std::string::npos;  // in the text being laid out
  std::size_t line = 0, column = 0;
  bool found = false;
};

// Each tab becomes spaces until the expanded line's measured width reaches a multiple of eight
// average widths. For example, aveCharWidth 7 gives stops every 56 pixels. The spot is remapped to
// its index in the output, or to npos when it lies past the end. The line is capped near 4096
// characters.
std::u32string ExpandTabs(const std::u32string& line, FontInstance& font, std::size_t& spot) {
  std::u32string out;
  std::size_t newSpot = std::string::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i == spot) newSpot = out.size();
    const char32_t c = line[i];
    if (c != U'\t') {
      out.push_back(c);
      continue;
    }
    out.push_back(U' ');
    const int stop = font.aveCharWidth * 8;
    while (stop > 0 && Measure(font, out, 0) % stop != 0 && out.size() < 4096) out.push_back(U' ');
  }
  spot = newSpot;
  return out;
}

// A character that CP932 writes in two bytes: kanji, kana, full-width forms and symbols. (Decoded
// single bytes are ASCII or the half-width katakana.)
bool IsFullWidth(char32_t c) { return c >= 0x80 && (c < 0xFF61 || c > 0xFF9F); }

// Closing brackets, commas, stops and marks that belong to the character before them, so that no
// line begins with one.
bool IsClosingPunctuation(char32_t c) {
  static constexpr std::u32string_view kClosers = U"、。，．・：；？！゛゜ヽヾゝゞ々ー’”）〕］｝〉》」』】";
  return kClosers.find(c) != std::u32string_view::npos;
}

// Where a line too wide at its last character ends, and where the next one starts: after the last
// blank (which is dropped), or between two full-width characters unless the second closes, as
// Japanese text breaks; whichever comes later. Without either, before the last character.
std::pair<std::size_t, std::size_t> LineBreak(const std::u32string& line) {
  // For example, "ab cd" breaks at the blank, giving "ab" and "cd"; a blank at position 0 is
  // ignored. The caller passes at least two characters, so size()-1 never goes below 1.
  std::size_t end = 0, next = 0;
  const std::size_t blank = line.find_last_of(U' ');
  if (blank != std::u32string::npos && blank > 0) end = blank, next = blank + 1;
  for (std::size_t k = line.size() - 1; k > end; --k) {
    if (IsFullWidth(line[k - 1]) && IsFullWidth(line[k]) && !IsClosingPunctuation(line[k])) {
      end = next = k;
      break;
    }
  }
  if (end == 0) end = next = line.size() - 1;
  return {end, next};
}

// sources keeps each kept character's index in text, so that flush can turn the mnemonic index
// into a line and column. Carriage returns are always dropped, and line feeds are dropped in
// single-line mode. The width check runs as each character is added.
std::vector<std::u32string> BreakLines(const std::u32string& text, UINT format, FontInstance& font, int width,
                                       TextSpot& spot) {
  std::vector<std::u32string> lines;
  std::u32string current;
  std::vector<std::size_t> sources;  // index in text of each character of current
  auto flush = [&] {
    for (std::size_t c = 0; c < sources.size() && !spot.found; ++c)
      if (sources[c] == spot.index) spot = {spot.index, lines.size(), c, true};
    lines.push_back(current);
    current.clear();
    sources.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r') continue;
    if (c == U'\n') {
      if (format & DT_SINGLELINE) continue;
      flush();
      continue;
    }
    current.push_back(c);
    sources.push_back(i);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && Measure(font, current, 0) > width &&
        current.size() > 1) {
      const auto [cut, restFrom] = LineBreak(current);
      const std::u32string rest = current.substr(restFrom);
      const std::vector<std::size_t> restSources(sources.begin() + static_cast<std::ptrdiff_t>(restFrom),
                                                 sources.end());
      current.resize(cut);
      sources.resize(cut);
      flush();
      current = rest;
      sources = restSources;
    }
  }
  // The final flush always runs, so empty text yields one empty line.
  flush();
  return lines;
}

// Underlines the mnemonic character of a drawn line in the text colour, inside the clip.
void UnderlineMnemonic(HDC h, DeviceContext& dc, FontInstance& font, const std::u32string& line, std::size_t column,
                       int x, int y, const RECT* clip) {
  // The mnemonic column can fall past the line's end, for example after an ellipsis trim; then
  // nothing is drawn.
  if (column >= line.size()) return;
  const int from = x + Measure(font, line.substr(0, column), 0);
  // A one-pixel bar just under the baseline, as wide as the marked character's advance.
  RECT r{from, y + font.ascent, from + font.Advance(line[column]), y + font.ascent + 1};
  if (clip && !IntersectRect(&r, &r, clip)) return;
  HBRUSH brush = CreateSolidBrush(dc.state.textColor);
  FillRect(h, &r, brush);
  DeleteObject(brush);
}

}  // namespace

int DrawText(HDC h, LPCSTR text, int length, LPRECT rect, UINT format) {
  TextContext t;
  if (!Prepare(h, t) || !text || !rect) return 0;
  // The whole text is kept first and the mnemonic starts as npos, which is the result under
  // DT_NOPREFIX.
  PrefixedText label{std::string(text, Length(text, length))};
  if (!(format & DT_NOPREFIX)) label = StripPrefixes(label.bytes);
  if (format & DT_HIDEPREFIX) label.mnemonic = std::string::npos;
  FontInstance& font = *t.font;
  std::u32string cps = DecodeCp932(label.bytes.data(), label.bytes.size());
  TextSpot mnemonic;
  // The mnemonic's byte offset becomes a character index by decoding the bytes before it.
  if (label.mnemonic != std::string::npos) mnemonic.index = DecodeCp932(label.bytes.data(), label.mnemonic).size();
  if (format & DT_EXPANDTABS) cps = ExpandTabs(cps, font, mnemonic.index);
  const int width = rect->right - rect->left;
  std::vector<std::u32string> lines = BreakLines(cps, format, font, width, mnemonic);
  const int lineHeight = font.height;
  const int totalHeight = lineHeight * static_cast<int>(lines.size());
  int maxWidth = 0;
  for (const auto& l : lines) maxWidth = std::max(maxWidth, Measure(font, l, 0));

  // Nothing is drawn. The right edge shrinks to the widest line unless word breaking filled the
  // width, and the return value is the total height.
  if (format & DT_CALCRECT) {
    if (!(format & DT_WORDBREAK) || maxWidth < width) rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + totalHeight;
    return totalHeight;
  }
  // Characters are removed until the line plus "..." fits. If even "..." alone is too wide, the
  // line becomes just "...".
  if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE) && !lines.empty() && Measure(font, lines[0], 0) > width) {
    std::u32string& l = lines[0];
    while (!l.empty() && Measure(font, l + U"...", 0) > width) l.pop_back();
    l += U"...";
  }
  int y = rect->top;
  // Vertical placement applies only to single-line text; otherwise lines start at the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  auto dc = t.dc;
  const UINT savedAlign = dc->state.textAlign;
  // DrawRun honours the context's alignment and TA_UPDATECP, so both are replaced here and the
  // saved value is put back after the loop.
  dc->state.textAlign = TA_LEFT | TA_TOP;
  // With DT_NOCLIP the rectangle is still passed, but with no flags DrawRun ignores it.
  const UINT clip = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    const int w = Measure(font, l, 0);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    DrawRun(h, x, y, clip, rect, l, nullptr);
    if (mnemonic.found && mnemonic.line == i)
      UnderlineMnemonic(h, *dc, font, l, mnemonic.column, x, y, clip ? rect : nullptr);
    y += lineHeight;
  }
  dc->state.textAlign = savedAlign;
  // For example, a rectangle with top 0 and bottom 100 and a single line of height 16, vertically
  // centred, starts at 42 and returns 58.
  if (format & (DT_VCENTER | DT_BOTTOM)) return y - rect->top;
  return totalHeight;
}
