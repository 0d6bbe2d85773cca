// Text through the font engine: face mapping, extents, metrics, rotation, DrawText.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/glyph_blend.h"
#include "platform/gdi/pixel_ops.h"
#include "platform/gdi/text_journal.h"
#include "platform/gdi/user_drawing.h"
#include "platform/gdi/wingdi.h"

namespace {

struct TextCanvas {
  TextCanvas(int w, int h) : w(w), h(h) {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateCompatibleBitmap(dc, w, h);
    SelectObject(dc, bmp);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  // Bounding box of the non-white pixels.
  RECT Ink() const {
    RECT r{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  int w, h;
  HDC dc;
  HBITMAP bmp;
};

HFONT MakeFont(const char* face, int height, int width = 0, int escapement = 0, int weight = FW_NORMAL) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  lf.lfWeight = weight;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

TEST(Fonts, JapaneseFaceNamesMapToFixedAndProportionalGothic) {
  bool fixed = false;
  const std::string fixedFile = wv::gdi::ResolveFontFile("ＭＳ ゴシック", &fixed);
  EXPECT_TRUE(fixedFile.find("ipag.ttf") != std::string::npos || fixedFile.find("japanese-gothic") != std::string::npos)
      << fixedFile;
  EXPECT_TRUE(fixed);
  for (const char* face : {"ＭＳ Ｐゴシック", "MS UI Gothic", "MS Shell Dlg"}) {
    EXPECT_NE(wv::gdi::ResolveFontFile(face, &fixed).find("ipagp"), std::string::npos) << face;
    EXPECT_FALSE(fixed);
  }
  // An unknown face still gets a Japanese font.
  EXPECT_FALSE(wv::gdi::ResolveFontFile("No Such Face 123", &fixed).empty());
}

TEST(Fonts, FixedPitchExtentsAndMetrics) {
  TextCanvas c(200, 50);
  HFONT f = MakeFont("ＭＳ ゴシック", 12, 6);
  SelectObject(c.dc, f);
  SIZE ascii{}, kanji{};
  GetTextExtentPoint32(c.dc, "AB12", 4, &ascii);
  GetTextExtentPoint32(c.dc, "波形", 4, &kanji);  // two double-byte characters
  EXPECT_EQ(ascii.cx, 24);                        // 6 px per half-width character
  EXPECT_EQ(kanji.cx, 24);                        // 12 px per full-width character
  EXPECT_EQ(ascii.cy, 12);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 12);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // cleared for fixed pitch
  EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
  // Negative heights give the character height; the cell is then a little taller or equal.
  HFONT g = MakeFont("ＭＳ Ｐゴシック", -20);
  SelectObject(c.dc, g);
  GetTextMetrics(c.dc, &tm);
  EXPECT_GE(tm.tmHeight, 20);
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  SIZE ii{}, ww{};
  GetTextExtentPoint32(c.dc, "iiii", 4, &ii);
  GetTextExtentPoint32(c.dc, "WWWW", 4, &ww);
  EXPECT_LT(ii.cx, ww.cx);  // proportional
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteObject(g);
}

TEST(Text, HorizontalTextLiesRightAndBelowItsReferencePoint) {
  TextCanvas c(200, 60);
  HFONT f = MakeFont("ＭＳ ゴシック", 16, 8);
  SelectObject(c.dc, f);
  SetTextColor(c.dc, RGB(0, 0, 0));
  TextOut(c.dc, 50, 20, "Wave 123", 8);
  const RECT ink = c.Ink();
  EXPECT_GE(ink.left, 50);
  EXPECT_GE(ink.top, 20);
  EXPECT_LE(ink.right, 50 + 64);
  EXPECT_LE(ink.bottom, 20 + 16);
  EXPECT_GT(ink.right - ink.left, 40);
  // Right alignment puts the same text left of the point.
  TextCanvas d(200, 60);
  SelectObject(d.dc, f);
  SetTextAlign(d.dc, TA_RIGHT | TA_BOTTOM);
  TextOut(d.dc, 150, 40, "Wave 123", 8);
  const RECT ink2 = d.Ink();
  EXPECT_LE(ink2.right, 150);
  EXPECT_LE(ink2.bottom, 40);
  EXPECT_GE(ink2.left, 150 - 64);
  DeleteObject(f);
}

TEST(Text, EscapementNineHundredReadsUpward) {
  TextCanvas c(100, 150);
  HFONT f = MakeFont("ＭＳ ゴシック", 12, 6, 900);
  SelectObject(c.dc, f);
  SIZE ext{};
  GetTextExtentPoint32(c.dc, "Voltage", 7, &ext);
  TextOut(c.dc, 40, 120, "Voltage", 7);
  const RECT ink = c.Ink();
  // The text runs up from the reference point, its tops facing left: it stays right of x
  // and above y, taller than wide.
  EXPECT_GE(ink.left, 40);
  EXPECT_LE(ink.right, 40 + 12);
  EXPECT_LE(ink.bottom, 120 + 1);
  EXPECT_GE(ink.top, 120 - ext.cx - 1);
  EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left));
  DeleteObject(f);
}

// The vertical axis captions: 12 px, turned a quarter. Grey anti-aliased strokes turned on
// their side smear into a grey block; the turned glyphs are drawn with whole pixels, and the
// run keeps the length of the upright text.
TEST(Text, TurnedSmallTextHasFullContrastStrokes) {
  const char* caption = "電圧 [mV] Voltage";
  const int length = static_cast<int>(std::strlen(caption));
  TextCanvas upright(200, 30), turned(30, 200);
  HFONT flat = MakeFont("ＭＳ ゴシック", 12, 6, 0, 100);
  HFONT up = MakeFont("ＭＳ ゴシック", 12, 6, 900, 100);
  SelectObject(upright.dc, flat);
  SelectObject(turned.dc, up);
  TextOut(upright.dc, 5, 5, caption, length);
  TextOut(turned.dc, 5, 195, caption, length);
  int ink = 0, grey = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 30; ++x) {
      const int level = GetRValue(GetPixel(turned.dc, x, y));
      if (level == 255) continue;
      ++ink;
      grey += level > 48 && level < 208;
    }
  EXPECT_GT(ink, 150);
  EXPECT_LT(grey * 20, ink) << grey << " grey of " << ink;  // under 5 %
  const RECT a = upright.Ink(), b = turned.Ink();
  EXPECT_NEAR(b.bottom - b.top, a.right - a.left, 2);
  SelectObject(upright.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(turned.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(flat);
  DeleteObject(up);
}

TEST(Text, OpaqueBackgroundFillsTheCellAndClippingHolds) {
  TextCanvas c(100, 40);
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(0, 255, 0));
  HFONT f = MakeFont("ＭＳ ゴシック", 12, 6);
  SelectObject(c.dc, f);
  TextOut(c.dc, 10, 10, "abc", 3);
  EXPECT_EQ(GetPixel(c.dc, 10, 10), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(c.dc, 27, 21), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(c.dc, 28, 10), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(c.dc, 10, 22), RGB(255, 255, 255));
  // ExtTextOut with ETO_OPAQUE and no text fills the rectangle (a common fill idiom).
  RECT r{50, 5, 60, 15};
  SetBkColor(c.dc, RGB(0, 0, 255));
  ExtTextOut(c.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  EXPECT_EQ(GetPixel(c.dc, 55, 10), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(c.dc, 60, 10), RGB(255, 255, 255));
  DeleteObject(f);
}

TEST(Text, DrawTextCalcRectAlignmentAndPrefix) {
  TextCanvas c(300, 100);
  HFONT f = MakeFont("ＭＳ ゴシック", 12, 6);
  SelectObject(c.dc, f);
  RECT r{0, 0, 300, 0};
  EXPECT_EQ(DrawText(c.dc, "ab\ncdef", -1, &r, DT_CALCRECT), 24);
  EXPECT_EQ(r.right, 24);
  EXPECT_EQ(r.bottom, 24);
  // '&' is a mnemonic marker unless DT_NOPREFIX.
  r = RECT{0, 0, 300, 0};
  DrawText(c.dc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, 24);
  r = RECT{0, 0, 300, 0};
  DrawText(c.dc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, 30);
  // Centred in a box: ink is centred too.
  RECT box{100, 40, 200, 80};
  DrawText(c.dc, "MMMM", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const RECT ink = c.Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 150, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 60, 4);
  // Word breaking keeps lines inside the width.
  RECT narrow{0, 0, 40, 0};
  const int h = DrawText(c.dc, "aaaa bbbb cccc", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 36);
  EXPECT_LE(narrow.right, 40);
  DeleteObject(f);
}

// The character after a single '&' is underlined on the row just below the baseline.
TEST(Text, DrawTextUnderlinesTheMnemonic) {
  struct Case {
    const char* text;
    UINT format;
    int underlineFrom, underlineTo;  // columns of 6 pixels; -1: no underline at all
    int line;
  };
  const Case cases[] = {
      {"ab&cd", DT_SINGLELINE, 2, 3, 0},
      {"&File", 0, 0, 1, 0},
      {"ab&&cd", DT_SINGLELINE, -1, -1, 0},  // "&&" is a plain '&'
      {"ab&cd", DT_SINGLELINE | DT_NOPREFIX, -1, -1, 0},
      {"ab&cd", DT_SINGLELINE | DT_HIDEPREFIX, -1, -1, 0},
      {"x\r\nab&cd", 0, 2, 3, 1},                         // on the second line
      {"a\t&b", DT_EXPANDTABS | DT_SINGLELINE, 8, 9, 0},  // after the tab stop
      {"名前(&N):", DT_SINGLELINE, 5, 6, 0},              // after two double-byte characters
  };
  HFONT f = MakeFont("ＭＳ ゴシック", 12, 6);
  // The underline is what the row under the baseline gains over the same text drawn with
  // DT_HIDEPREFIX (glyphs with descenders ink that row too).
  const auto inkedRow = [&](const Case& k, UINT extra) {
    TextCanvas c(300, 40);
    SelectObject(c.dc, f);
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);
    RECT r{0, 0, 300, 40};
    DrawText(c.dc, k.text, -1, &r, k.format | extra);
    std::vector<bool> inked(300);
    for (int x = 0; x < 300; ++x) inked[x] = GetPixel(c.dc, x, k.line * 12 + tm.tmAscent) != RGB(255, 255, 255);
    return inked;
  };
  for (const Case& k : cases) {
    const auto with = inkedRow(k, 0), without = inkedRow(k, DT_HIDEPREFIX);
    std::vector<int> underline;
    for (int x = 0; x < 300; ++x)
      if (with[x] && !without[x]) underline.push_back(x);
    if (k.underlineFrom < 0) {
      EXPECT_TRUE(underline.empty()) << k.text;
      continue;
    }
    std::vector<int> expected;
    for (int x = k.underlineFrom * 6; x < k.underlineTo * 6; ++x)
      if (!without[x]) expected.push_back(x);
    EXPECT_EQ(underline, expected) << k.text;
    EXPECT_GE(expected.size(), 3u) << k.text;
  }
  DeleteObject(f);
}

// Word breaking puts each line where the text drawn line by line puts it: at blanks, and in
// Japanese between any two full-width characters, never before a closing mark.
TEST(Text, DrawTextBreaksJapaneseBetweenFullWidthCharactersAndAtBlanks) {
  struct Case {
    const char* text;
    int width;  // pixels: 6 a half-width character, 12 a full-width one
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"1) 本ソフトの前に", 60, {"1) 本ソフ", "トの前に"}},        // not "1)" alone
      {"確認してください。", 48, {"確認して", "くださ", "い。"}},  // the stop stays with its word
      {"設定（初期値）", 72, {"設定（初期", "値）"}},              // and so does the bracket
      {"AD変換ボード", 36, {"AD変換", "ボード"}},
      {"漢字 ab cd", 48, {"漢字 ab", "cd"}},  // a later blank wins over an earlier boundary
      {"aaaa bbbb cccc", 40, {"aaaa", "bbbb", "cccc"}},
  };
  HFONT f = MakeFont("ＭＳ ゴシック", 12, 6);
  const auto pixels = [](const TextCanvas& c) {
    std::vector<COLORREF> out;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) out.push_back(GetPixel(c.dc, x, y));
    return out;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    TextCanvas wrapped(120, 48), byLine(120, 48);
    SelectObject(wrapped.dc, f);
    SelectObject(byLine.dc, f);
    RECT r{0, 0, k.width, 48};
    RECT calc = r;
    EXPECT_EQ(DrawText(wrapped.dc, k.text, -1, &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX),
              12 * static_cast<int>(k.lines.size()));
    EXPECT_LE(calc.right, k.width);
    DrawText(wrapped.dc, k.text, -1, &r, DT_WORDBREAK | DT_NOPREFIX);
    for (std::size_t i = 0; i < k.lines.size(); ++i) {
      RECT line{0, 12 * static_cast<int>(i), k.width, 48};
      DrawText(byLine.dc, k.lines[i], -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    }
    EXPECT_TRUE(pixels(wrapped) == pixels(byLine)) << "the lines differ from the expected ones";
  }
  DeleteObject(f);
}

TEST(Text, DecodeHandlesKanaAndDoubleByte) {
  const char* s = "A\xB1\x94\x67";  // 'A', half-width katakana A, 波
  const std::u32string u = wv::gdi::DecodeCp932(s, 4);
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[0], U'A');
  EXPECT_EQ(u[1], U'\xFF71');
  EXPECT_EQ(u[2], U'\x6CE2');
}

}  // namespace

TEST(Text, CoverageBlendRoundsEachChannelToTheNearest) {
  // Every coverage over every pair of channel values, each channel of a pixel against a
  // different one of the other so that the channels sharing one product cannot spill into
  // each other unseen: the rounded mix of the plain formula.
  auto plain = [](unsigned c, unsigned d, unsigned a) { return (c * a + d * (255 - a) + 127) / 255; };
  int wrong = 0;
  for (unsigned a = 1; a <= 255; ++a)
    for (unsigned c = 0; c < 256; ++c)
      for (unsigned d = 0; d < 256; ++d) {
        const std::uint32_t colour = (c << 16) | ((255 - c) << 8) | (c ^ 0x5A);
        const std::uint32_t pixel = ((255 - d) << 16) | (d << 8) | d;
        const std::uint32_t want = (plain(c, 255 - d, a) << 16) | (plain(255 - c, d, a) << 8) | plain(c ^ 0x5A, d, a);
        wrong += wv::gdi::BlendCoverage(pixel, colour, a) != want ? 1 : 0;
      }
  EXPECT_EQ(wrong, 0);
}

TEST(Text, GlyphsBlendAtOnceAsEachPixelBlends) {
  // Glyphs narrower and wider than the eight pixels blended at once, with rows of no coverage
  // and of full coverage, over pixels whose top byte is set (a pixel of no coverage keeps all of
  // it): each pixel as the one-by-one blend leaves it, and nothing around the glyph touched.
  std::mt19937 random(5);
  std::uniform_int_distribution<unsigned> anyByte(0, 255), anyPixel(0, 0xFFFFFFFFu), pick(0, 3);
  for (int width = 1; width <= 20; ++width)
    for (int height : {1, 3}) {
      SCOPED_TRACE(width);
      constexpr int kMargin = 9;
      const int stride = width + 2 * kMargin;
      std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width * height));
      for (std::uint8_t& a : coverage) {
        const unsigned kind = pick(random);
        a = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : anyByte(random));
      }
      if (height == 3)
        for (int x = 0; x < width; ++x) coverage[static_cast<std::size_t>(width + x)] = 0;  // a row of none
      std::vector<std::uint32_t> picture(static_cast<std::size_t>(stride * (height + 2)));
      for (std::uint32_t& p : picture) p = anyPixel(random);
      std::vector<std::uint32_t> want = picture;
      const std::uint32_t colour = anyPixel(random) & 0x00FFFFFFu;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const unsigned a = coverage[static_cast<std::size_t>(y * width + x)];
          std::uint32_t& d = want[static_cast<std::size_t>((y + 1) * stride + kMargin + x)];
          if (a) d = wv::gdi::BlendCoverage(d, colour, a);
        }
      wv::gdi::BlendGlyph(picture.data() + stride + kMargin, stride, coverage.data(), width, height, colour);
      EXPECT_EQ(picture, want);
    }
}

TEST(Text, TextInsideASimpleClipDrawsWhatTheGeneralPathDraws) {
  // Glyphs wholly inside a simple clip are blended at once; under a clip that is not one
  // rectangle (a pixel far off left out) every pixel is blended on its own. Texts in several
  // colours, on transparent and opaque backgrounds, inside the clip and cut by each of its
  // edges, over a striped picture: the same pixels either way.
  struct Case {
    const char* text;
    int x, y;
    COLORREF colour;
    int bkMode;
  } cases[] = {
      {"刺激12 Index 34", 30, 30, RGB(200, 0, 40), TRANSPARENT}, {"-58.59 mV", 40, 60, RGB(0, 0, 0), OPAQUE},
      {"Time[SEC] 0.5", 2, 90, RGB(20, 160, 255), TRANSPARENT},  // cut by the left edge
      {"心電図 abc", 60, 3, RGB(0, 128, 0), TRANSPARENT},        // cut by the top edge
      {"筋電図 WWWWWW", 130, 110, RGB(255, 255, 255), OPAQUE},   // cut by the right edge
      {"発汗量 gjpqy", 70, 137, RGB(90, 90, 250), TRANSPARENT},  // cut by the bottom edge
  };
  const RECT clip{10, 10, 190, 145};
  TextCanvas quick(200, 160), general(200, 160);
  HFONT font = MakeFont("ＭＳ ゴシック", 14);
  for (TextCanvas* c : {&quick, &general}) {
    for (int x = 0; x < 200; x += 2) {
      const RECT stripe{x, 0, x + 1, 160};
      HBRUSH brush = CreateSolidBrush(RGB(x, 255 - x, (x * 7) % 256));
      FillRect(c->dc, &stripe, brush);
      DeleteObject(brush);
    }
    SelectObject(c->dc, font);
    SetBkColor(c->dc, RGB(250, 240, 100));
    IntersectClipRect(c->dc, clip.left, clip.top, clip.right, clip.bottom);
  }
  ExcludeClipRect(general.dc, 186, 14, 187, 15);  // inside the clip, away from the texts
  for (const Case& t : cases) {
    for (TextCanvas* c : {&quick, &general}) {
      SetTextColor(c->dc, t.colour);
      SetBkMode(c->dc, t.bkMode);
      TextOut(c->dc, t.x, t.y, t.text, static_cast<int>(std::strlen(t.text)));
    }
  }
  // The pixels read back whole, the left-out one too.
  for (TextCanvas* c : {&quick, &general}) SelectClipRgn(c->dc, nullptr);
  int differing = 0, inked = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 200; ++x) {
      differing += GetPixel(quick.dc, x, y) != GetPixel(general.dc, x, y) ? 1 : 0;
      inked += GetPixel(quick.dc, x, y) == RGB(200, 0, 40) ? 1 : 0;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 20);  // the texts were drawn
  DeleteObject(font);
}

namespace {

// An open journal notes each run where it was drawn: its cell by the alignment, the bounds of
// the pixels its glyphs set, and whether the clip kept any of them out; closed, it notes none.
TEST(Text, AnOpenJournalNotesEachRunsCellInkAndClip) {
  TextCanvas c(200, 60);
  HFONT f = MakeFont("ＭＳ ゴシック", 12, 6);
  SelectObject(c.dc, f);
  TextOut(c.dc, 0, 0, "before", 6);
  std::vector<wv::gdi::DrawnText> runs;
  {
    wv::gdi::TextJournal journal;
    IntersectClipRect(c.dc, 0, 0, 150, 60);
    TextOut(c.dc, 10, 10, "AB", 2);  // whole
    SetTextAlign(c.dc, TA_RIGHT | TA_BOTTOM);
    TextOut(c.dc, 100, 50, "波形", 4);
    SetTextAlign(c.dc, TA_LEFT | TA_TOP);
    TextOut(c.dc, 140, 30, "XYZ", 3);  // past the clip's right edge
    RECT box{20, 30, 80, 45};
    DrawText(c.dc, "  ", -1, &box, DT_LEFT | DT_TOP | DT_SINGLELINE);  // blanks: a cell, no ink
    runs = journal.Texts();
  }
  TextOut(c.dc, 0, 0, "after", 5);
  ASSERT_EQ(runs.size(), 4u);
  struct Expected {
    const char* text;
    RECT cell;
    bool inked, clipped;
  };
  const Expected expected[] = {
      {"AB", {10, 10, 22, 22}, true, false},
      {"波形", {76, 38, 100, 50}, true, false},
      {"XYZ", {140, 30, 158, 42}, true, true},
      {"  ", {20, 30, 32, 42}, false, false},
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& run = runs[i];
    const Expected& e = expected[i];
    EXPECT_EQ(run.dc, c.dc) << i;
    EXPECT_EQ(run.text, e.text) << i;
    EXPECT_TRUE(EqualRect(&run.cell, &e.cell))
        << i << ": " << run.cell.left << "," << run.cell.top << "," << run.cell.right << "," << run.cell.bottom;
    EXPECT_EQ(run.clipped, e.clipped) << i;
    EXPECT_EQ(!IsRectEmpty(&run.ink), e.inked) << i;
    if (!e.inked) continue;
    // The glyphs' pixels lie in the cell (antialiased edges may reach a pixel past it) and
    // reach into both its halves.
    RECT grown = run.cell, inside{};
    InflateRect(&grown, 1, 1);
    EXPECT_TRUE(IntersectRect(&inside, &run.ink, &grown) && EqualRect(&inside, &run.ink)) << i;
    EXPECT_LT(run.ink.left, (e.cell.left + e.cell.right) / 2) << i;
    EXPECT_GT(run.ink.right, (e.cell.left + e.cell.right) / 2) << i;
  }
  DeleteObject(f);
}

}  // namespace
