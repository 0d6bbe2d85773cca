// Drawing rules of the device contexts: lines, mix modes, shapes, clipping, blits, DIBs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/png_writer.h"
#include "platform/gdi/printer_hook.h"
#include "platform/gdi/wingdi.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory DC with a white 32-bit bitmap of the given size.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bitmap);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += At(x, y) == c;
    return n;
  }
  std::vector<COLORREF> Snapshot() const {
    std::vector<COLORREF> v;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) v.push_back(At(x, y));
    return v;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;

 private:
  int w_, h_;
};

TEST(Lines, LastPixelIsNotDrawnInAnyDirection) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{2, 2, 12, 2}, {12, 5, 2, 5}, {5, 1, 5, 15}, {3, 3, 13, 13}, {13, 3, 3, 9}};
  for (const auto& c : cases) {
    Canvas cv(20, 20);
    MoveToEx(cv.dc, c.x0, c.y0, nullptr);
    LineTo(cv.dc, c.x1, c.y1);
    EXPECT_EQ(cv.At(c.x0, c.y0), kBlack) << c.x0 << "," << c.y0;
    EXPECT_EQ(cv.At(c.x1, c.y1), kWhite) << "end " << c.x1 << "," << c.y1;
    const int len = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    EXPECT_EQ(cv.Count(kBlack), len);
    POINT p;
    GetCurrentPositionEx(cv.dc, &p);
    EXPECT_EQ(p.x, c.x1);
    EXPECT_EQ(p.y, c.y1);
  }
}

TEST(Lines, XorPolylineDrawnTwiceRestoresThePicture) {
  Canvas cv(64, 48);
  // Some picture underneath, so that exclusive-or has something to change.
  HBRUSH blue = CreateSolidBrush(RGB(20, 40, 200));
  RECT r{10, 10, 40, 30};
  FillRect(cv.dc, &r, blue);
  const auto before = cv.Snapshot();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(cv.dc, pen);
  SetROP2(cv.dc, R2_XORPEN);
  const POINT pts[] = {{0, 0}, {30, 20}, {60, 5}, {60, 40}, {5, 45}};
  Polyline(cv.dc, pts, 5);
  const auto once = cv.Snapshot();
  EXPECT_NE(once, before);
  // The shared corners are mixed once only: no corner of the polyline is left unchanged.
  EXPECT_NE(cv.At(30, 20), before[20 * 64 + 30]);
  EXPECT_NE(cv.At(60, 5), before[5 * 64 + 60]);
  Polyline(cv.dc, pts, 5);
  EXPECT_EQ(cv.Snapshot(), before);
  // Wide pens too: every pixel is mixed once per drawing, the corners included.
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 255, 0));
  SelectObject(cv.dc, wide);
  SelectObject(cv.dc, GetStockObject(NULL_BRUSH));
  Rectangle(cv.dc, 5, 5, 50, 40);
  EXPECT_NE(cv.At(5, 5), before[5 * 64 + 5]);
  EXPECT_NE(cv.At(49, 39), before[39 * 64 + 49]);
  Rectangle(cv.dc, 5, 5, 50, 40);
  EXPECT_EQ(cv.Snapshot(), before);
  SetROP2(cv.dc, R2_COPYPEN);
  SelectObject(cv.dc, oldPen);
  DeleteObject(pen);
  DeleteObject(wide);
  DeleteObject(blue);
}

TEST(Lines, PolylineDrawsWhatItsSegmentsDraw) {
  // Long traces take a faster path; it must give the same pixels as the segments one by one,
  // inside the clip and where the clip cuts them.
  const POINT pts[] = {{2, 30}, {9, 3}, {17, 28}, {25, 10}, {31, 11}, {38, 2}, {39, 39}};
  for (bool clipped : {false, true}) {
    Canvas a(40, 40), b(40, 40);
    if (clipped) {
      IntersectClipRect(a.dc, 5, 5, 35, 35);
      IntersectClipRect(b.dc, 5, 5, 35, 35);
    }
    Polyline(a.dc, pts, 7);
    MoveToEx(b.dc, pts[0].x, pts[0].y, nullptr);
    for (int i = 1; i < 7; ++i) LineTo(b.dc, pts[i].x, pts[i].y);
    EXPECT_EQ(a.Snapshot(), b.Snapshot()) << clipped;
    if (!clipped) {
      EXPECT_EQ(a.At(39, 39), kWhite);  // the last point is not drawn
    }
  }
}

TEST(Lines, PolyPolylineDrawsEachFigureOnItsOwn) {
  // Figures are not joined to each other, each restarts its pen style, and the current
  // position stays where it was.
  const POINT pts[] = {{2, 2}, {20, 2}, {20, 9}, {5, 30}, {30, 30}, {0, 0}};
  const DWORD counts[] = {3, 2, 1};
  Canvas a(40, 40), b(40, 40);
  MoveToEx(a.dc, 7, 7, nullptr);
  EXPECT_TRUE(PolyPolyline(a.dc, pts, counts, 3));
  Polyline(b.dc, pts, 3);
  Polyline(b.dc, pts + 3, 2);
  EXPECT_EQ(a.Snapshot(), b.Snapshot());
  EXPECT_EQ(a.At(12, 20), kWhite);  // nothing between (20, 9) and (5, 30)
  POINT position{};
  GetCurrentPositionEx(a.dc, &position);
  EXPECT_EQ(position.x, 7);
  EXPECT_FALSE(PolyPolyline(nullptr, pts, counts, 3));
}

TEST(Lines, PolyPolylineOfVerticalFiguresDrawsWhatEachLineDraws) {
  // A trace's column strokes and a run of mark lines: many vertical figures in one call, up
  // and down, crossing the clip, one column drawn twice (overlapping, touching and apart), over
  // more rows than fit a cache band; dense (every column) and sparse. Mark lines all run over
  // the same rows, in pairs a pixel apart, down or up. Each pixel is the one that drawing the
  // figures one by one with MoveToEx and LineTo leaves.
  enum Lines { kMixed, kSameRowsDown, kSameRowsUp };
  struct Case {
    const char* name;
    int style;
    int bkMode;
    bool clip;
    bool dense;
    bool slanted;  // one figure that is not vertical among them
    Lines lines;
  } cases[] = {
      {"solid, dense", PS_SOLID, OPAQUE, false, true, false, kMixed},
      {"solid, dense, clipped, with a slanted figure", PS_SOLID, OPAQUE, true, true, true, kMixed},
      {"solid, sparse, clipped", PS_SOLID, OPAQUE, true, false, false, kMixed},
      {"dashed, opaque gaps", PS_DASH, OPAQUE, false, false, false, kMixed},
      {"dashed, opaque gaps, clipped", PS_DASH, OPAQUE, true, false, false, kMixed},
      {"dotted, transparent gaps, clipped", PS_DOT, TRANSPARENT, true, true, false, kMixed},
      {"dash-dot, with a slanted figure", PS_DASHDOT, OPAQUE, false, false, true, kMixed},
      {"solid mark lines, clipped", PS_SOLID, OPAQUE, true, false, false, kSameRowsDown},
      {"dashed mark lines, transparent gaps, clipped", PS_DASH, TRANSPARENT, true, false, false, kSameRowsDown},
      {"dashed mark lines upwards, opaque gaps", PS_DASH, OPAQUE, false, false, false, kSameRowsUp},
      {"dash-dot mark lines upwards, opaque gaps, clipped", PS_DASHDOT, OPAQUE, true, false, false, kSameRowsUp},
      {"dotted mark lines, transparent gaps", PS_DOT, TRANSPARENT, false, false, false, kSameRowsDown},
  };
  constexpr int kW = 120, kH = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<POINT> pts;
    std::vector<DWORD> counts;
    auto figure = [&](std::vector<POINT> f) {
      pts.insert(pts.end(), f.begin(), f.end());
      counts.push_back(static_cast<DWORD>(f.size()));
    };
    if (c.lines == kMixed) {
      for (int x = 3; x < kW - 3; x += c.dense ? 1 : 7) {
        const int a = (x * 37) % 280 + 4, b = (x * 91) % 290 + 2;
        figure({{x, a}, {x, b}});
      }
      figure({{10, 5}, {10, 290}});  // over the column's first figure
      figure({{10, 150}, {10, 160}});
      figure({{24, 20}, {24, 40}});
      figure({{24, 40}, {24, 60}});    // touching
      figure({{24, 200}, {24, 180}});  // apart, upwards
      figure({{31, 7}, {31, 7}});      // no pixel
      figure({{40, 3}});               // one point: nothing
    } else {
      const int from = c.lines == kSameRowsDown ? 7 : 293, to = c.lines == kSameRowsDown ? 293 : 7;
      for (int x = 3; x < kW - 4; x += 9) {
        figure({{x, from}, {x, to}});
        figure({{x + 1, from}, {x + 1, to}});
      }
      figure({{30, from}, {30, to}});  // a column drawn twice
      figure({{5, from}, {5, to}});    // three neighbours
    }
    if (c.slanted) figure({{5, 5}, {100, 250}});
    Canvas a(kW, kH), b(kW, kH);
    for (Canvas* cv : {&a, &b}) {
      SelectObject(cv->dc, CreatePen(c.style, 1, RGB(200, 0, 30)));
      SetBkColor(cv->dc, RGB(0, 120, 0));
      SetBkMode(cv->dc, c.bkMode);
      SetViewportOrgEx(cv->dc, 2, -3, nullptr);
      if (c.clip) IntersectClipRect(cv->dc, 15, 30, 90, 250);
    }
    EXPECT_TRUE(PolyPolyline(a.dc, pts.data(), counts.data(), static_cast<DWORD>(counts.size())));
    const POINT* p = pts.data();
    for (DWORD n : counts) {
      if (n == 2) {
        MoveToEx(b.dc, p[0].x, p[0].y, nullptr);
        LineTo(b.dc, p[1].x, p[1].y);
      }
      p += n;
    }
    EXPECT_EQ(a.Snapshot(), b.Snapshot());
    for (Canvas* cv : {&a, &b}) DeleteObject(SelectObject(cv->dc, GetStockObject(BLACK_PEN)));
  }
}

TEST(Lines, XorWideLineTwiceRestores) {
  Canvas cv(40, 40);
  const auto before = cv.Snapshot();
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 90, 255));
  SelectObject(cv.dc, wide);
  SetROP2(cv.dc, R2_XORPEN);
  for (int i = 0; i < 2; ++i) {
    MoveToEx(cv.dc, 3, 30, nullptr);
    LineTo(cv.dc, 35, 4);
  }
  EXPECT_EQ(cv.Snapshot(), before);
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

// A wide figure changes, in exclusive-or, exactly the pixels its pen covers: each once, so
// that none of the joins and corners where segments overlap is mixed twice and left as it was.
TEST(Lines, WidePenFiguresMixEveryCoveredPixelOnce) {
  const POINT zigzag[] = {{5, 50}, {20, 8}, {35, 50}, {50, 8}, {70, 30}, {40, 30}};
  const POINT triangle[] = {{10, 10}, {70, 20}, {30, 55}};
  struct Case {
    const char* name;
    int width;
    std::function<void(HDC)> draw;
  } cases[] = {
      {"polyline 2", 2, [&](HDC dc) { Polyline(dc, zigzag, 6); }},
      {"polyline 8", 8, [&](HDC dc) { Polyline(dc, zigzag, 6); }},
      {"rectangle 8", 8, [](HDC dc) { Rectangle(dc, 10, 10, 70, 50); }},
      {"polygon 5", 5, [&](HDC dc) { Polygon(dc, triangle, 3); }},
      {"polyline-to 4", 4,
       [&](HDC dc) {
         MoveToEx(dc, zigzag[0].x, zigzag[0].y, nullptr);
         PolylineTo(dc, zigzag + 1, 5);
       }},
  };
  for (const auto& c : cases) {
    Canvas copy(80, 60), mixed(80, 60);
    HPEN pen = CreatePen(PS_SOLID, c.width, kWhite);
    for (Canvas* cv : {&copy, &mixed}) {
      SelectObject(cv->dc, pen);
      SelectObject(cv->dc, GetStockObject(NULL_BRUSH));
    }
    // The footprint: what the pen covers, drawn black on white.
    SetROP2(copy.dc, R2_NOTCOPYPEN);
    c.draw(copy.dc);
    const int footprint = copy.Count(kBlack);
    // White exclusive-or white is black: every pixel mixed once turns black.
    const auto before = mixed.Snapshot();
    SetROP2(mixed.dc, R2_XORPEN);
    c.draw(mixed.dc);
    EXPECT_EQ(mixed.Count(kBlack), footprint) << c.name;
    EXPECT_EQ(mixed.Snapshot(), copy.Snapshot()) << c.name;
    c.draw(mixed.dc);
    EXPECT_EQ(mixed.Snapshot(), before) << c.name;
    for (Canvas* cv : {&copy, &mixed}) SelectObject(cv->dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(Lines, UserStyledPenFollowsItsDashes) {
  LOGBRUSH lb{BS_SOLID, kBlack, 0};
  const DWORD dashes[] = {4, 2};
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, dashes);
  ASSERT_NE(pen, nullptr);
  Canvas cv(20, 5);
  SelectObject(cv.dc, pen);
  SetBkMode(cv.dc, TRANSPARENT);
  MoveToEx(cv.dc, 0, 2, nullptr);
  LineTo(cv.dc, 14, 2);
  std::string seen;
  for (int x = 0; x < 14; ++x) seen += cv.At(x, 2) == kBlack ? '#' : '.';
  EXPECT_EQ(seen, "####..####..##");
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 0, nullptr), nullptr);
}

TEST(Lines, MixModesTable) {
  struct Case {
    int mode;
    COLORREF pen, dest, expected;
  } cases[] = {
      {R2_COPYPEN, RGB(10, 20, 30), RGB(200, 200, 200), RGB(10, 20, 30)},
      {R2_XORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0xFF)},
      {R2_NOTXORPEN, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0xF0, 0x0F, 0x00)},
      {R2_NOT, RGB(1, 2, 3), RGB(0x10, 0x20, 0x30), RGB(0xEF, 0xDF, 0xCF)},
      {R2_BLACK, RGB(1, 2, 3), RGB(9, 9, 9), RGB(0, 0, 0)},
      {R2_WHITE, RGB(1, 2, 3), RGB(9, 9, 9), RGB(255, 255, 255)},
      {R2_NOP, RGB(1, 2, 3), RGB(9, 9, 9), RGB(9, 9, 9)},
      {R2_MASKPEN, RGB(0x0F, 0xFF, 0x00), RGB(0xFF, 0x0F, 0xFF), RGB(0x0F, 0x0F, 0x00)},
      {R2_MERGEPEN, RGB(0x0F, 0xF0, 0x00), RGB(0xF0, 0x0F, 0x01), RGB(0xFF, 0xFF, 0x01)},
  };
  for (const auto& c : cases) {
    Canvas cv(4, 4);
    SetPixel(cv.dc, 1, 1, c.dest);
    HPEN pen = CreatePen(PS_SOLID, 1, c.pen);
    SelectObject(cv.dc, pen);
    SetROP2(cv.dc, c.mode);
    MoveToEx(cv.dc, 1, 1, nullptr);
    LineTo(cv.dc, 2, 1);
    EXPECT_EQ(cv.At(1, 1), c.expected) << "mode " << c.mode;
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(Lines, StyledLinesInsideASimpleClipDrawWhatTheGeneralPathDraws) {
  // Grid lines and marks run straight across or down a simple clip and take the quick way; the
  // same polyline under a clip that is not one rectangle (a pixel far off left out) takes the
  // pixel-by-pixel way. The pattern carries on from segment to segment either way. A staircase
  // of runs to the right (drawn eight pixels at a time) starts each run at another place of the
  // pattern, with runs shorter and longer than eight, over a striped picture whose pixels the
  // transparent gaps must keep.
  const std::vector<POINT> figures[] = {
      {{3, 4}, {50, 4}, {50, 40}, {10, 40}, {10, 12}, {30, 25}, {30, 26}, {4, 26}},
      {{1, 30},
       {2, 30},
       {2, 31},
       {7, 31},
       {7, 33},
       {15, 33},
       {15, 34},
       {24, 34},
       {24, 37},
       {41, 37},
       {41, 38},
       {59, 38},
       {59, 41},
       {0, 41},
       {0, 43},
       {58, 43}},
  };
  const DWORD userDashes[] = {5, 2, 1, 9};
  struct Case {
    int style;
    int bkMode;
  } cases[] = {{PS_DASH, OPAQUE},           {PS_DOT, TRANSPARENT},  {PS_DASHDOT, OPAQUE}, {PS_DASHDOTDOT, TRANSPARENT},
               {PS_ALTERNATE, TRANSPARENT}, {PS_ALTERNATE, OPAQUE}, {PS_DOT, OPAQUE},     {PS_USERSTYLE, TRANSPARENT},
               {PS_USERSTYLE, OPAQUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    SCOPED_TRACE(c.bkMode);
    Canvas quick(60, 50), general(60, 50);
    for (Canvas* cv : {&quick, &general}) {
      for (int x = 0; x < 60; x += 3) {
        const RECT stripe{x, 0, x + 1, 50};
        HBRUSH brush = CreateSolidBrush(RGB(x * 4, 90, 255 - x * 4));
        FillRect(cv->dc, &stripe, brush);
        DeleteObject(brush);
      }
      const LOGBRUSH lb{BS_SOLID, RGB(0, 0, 160), 0};
      SelectObject(cv->dc, c.style == PS_USERSTYLE ? ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, userDashes)
                                                   : CreatePen(c.style, 1, RGB(0, 0, 160)));
      SetBkColor(cv->dc, RGB(240, 200, 0));
      SetBkMode(cv->dc, c.bkMode);
    }
    ExcludeClipRect(general.dc, 58, 48, 59, 49);
    for (const std::vector<POINT>& f : figures) {
      Polyline(quick.dc, f.data(), static_cast<int>(f.size()));
      Polyline(general.dc, f.data(), static_cast<int>(f.size()));
    }
    SelectClipRgn(general.dc, nullptr);  // the left-out pixel reads back like the others
    EXPECT_EQ(quick.Snapshot(), general.Snapshot());
    for (Canvas* cv : {&quick, &general}) DeleteObject(SelectObject(cv->dc, GetStockObject(BLACK_PEN)));
  }
}

TEST(Lines, EachPenKeepsItsOwnDashesWhenPensTakeTurns) {
  // Grid lines and marks with pens of different styles one after another: every line across
  // (LineTo) and down (a figure of PolyPolyline) shows its own pen's dashes from its first pixel.
  const DWORD user[] = {4, 2};
  struct Case {
    int style;
    std::vector<int> dashes;  // on, off, ... in pixels
  } cases[] = {{PS_DOT, {3, 3}},
               {PS_DASH, {18, 6}},
               {PS_DOT, {3, 3}},
               {PS_USERSTYLE, {4, 2}},
               {PS_DASHDOT, {9, 6, 3, 6}},
               {PS_DASH, {18, 6}},
               {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
  constexpr int kLength = 50;
  Canvas cv(80, 80);
  SetBkMode(cv.dc, TRANSPARENT);
  int row = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const LOGBRUSH lb{BS_SOLID, kBlack, 0};
    HPEN pen = c.style == PS_USERSTYLE ? ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, user)
                                       : CreatePen(c.style, 1, kBlack);
    HGDIOBJ old = SelectObject(cv.dc, pen);
    MoveToEx(cv.dc, 0, row, nullptr);
    LineTo(cv.dc, kLength, row);
    const POINT down[] = {{row, 20}, {row, 20 + kLength}};
    const DWORD two = 2;
    PolyPolyline(cv.dc, down, &two, 1);
    std::vector<bool> on;
    while (on.size() < kLength)
      for (std::size_t i = 0; i < c.dashes.size(); ++i) on.insert(on.end(), c.dashes[i], i % 2 == 0);
    for (int k = 0; k < kLength; ++k) {
      EXPECT_EQ(cv.At(k, row) == kBlack, on[k]) << "across, pixel " << k;
      EXPECT_EQ(cv.At(row, 20 + k) == kBlack, on[k]) << "down, pixel " << k;
    }
    DeleteObject(SelectObject(cv.dc, old));
    row += 2;
  }
}

TEST(Lines, DottedPenLeavesGapsInBackgroundColourOrTransparent) {
  Canvas cv(40, 4);
  SetPixel(cv.dc, 4, 1, RGB(0, 255, 0));
  HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
  SelectObject(cv.dc, dot);
  SetBkMode(cv.dc, TRANSPARENT);
  MoveToEx(cv.dc, 0, 1, nullptr);
  LineTo(cv.dc, 36, 1);
  // Dots and gaps alternate; the gap keeps what was there.
  EXPECT_EQ(cv.At(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(cv.At(4, 1), RGB(0, 255, 0));
  int red = 0;
  for (int x = 0; x < 36; ++x) red += cv.At(x, 1) == RGB(255, 0, 0);
  EXPECT_GT(red, 10);
  EXPECT_LT(red, 26);
  // Opaque: the gaps take the background colour.
  SetBkMode(cv.dc, OPAQUE);
  SetBkColor(cv.dc, RGB(0, 0, 255));
  MoveToEx(cv.dc, 0, 2, nullptr);
  LineTo(cv.dc, 36, 2);
  int blue = 0;
  for (int x = 0; x < 36; ++x) blue += cv.At(x, 2) == RGB(0, 0, 255);
  EXPECT_EQ(blue, 36 - red);
  // A null pen draws nothing.
  SelectObject(cv.dc, GetStockObject(NULL_PEN));
  MoveToEx(cv.dc, 0, 3, nullptr);
  LineTo(cv.dc, 30, 3);
  EXPECT_EQ(cv.At(5, 3), kWhite);
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
}

TEST(Shapes, RectangleCoversLeftTopButNotRightBottom) {
  Canvas cv(20, 20);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(cv.dc, red);
  Rectangle(cv.dc, 2, 3, 10, 12);
  EXPECT_EQ(cv.At(2, 3), kBlack);
  EXPECT_EQ(cv.At(9, 11), kBlack);
  EXPECT_EQ(cv.At(10, 11), kWhite);
  EXPECT_EQ(cv.At(9, 12), kWhite);
  EXPECT_EQ(cv.At(5, 6), RGB(255, 0, 0));
  EXPECT_EQ(cv.Count(kBlack), 2 * 8 + 2 * 9 - 4);
  SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Shapes, RoundRectRoundsItsCornersByTheGivenEllipse) {
  Canvas round(60, 50), square(60, 50);
  SelectObject(round.dc, GetStockObject(NULL_BRUSH));
  SelectObject(square.dc, GetStockObject(NULL_BRUSH));
  RoundRect(round.dc, 10, 10, 50, 40, 16, 12);
  Rectangle(square.dc, 10, 10, 50, 40);
  // The corners are cut, the middles of the sides are where the rectangle's are.
  for (POINT corner : {POINT{10, 10}, POINT{49, 10}, POINT{10, 39}, POINT{49, 39}, POINT{11, 11}}) {
    EXPECT_EQ(square.At(corner.x, corner.y), corner.x == 11 ? kWhite : kBlack);
    EXPECT_EQ(round.At(corner.x, corner.y), kWhite) << corner.x << "," << corner.y;
  }
  for (POINT side : {POINT{30, 10}, POINT{30, 39}, POINT{10, 25}, POINT{49, 25}}) {
    EXPECT_EQ(round.At(side.x, side.y), kBlack) << side.x << "," << side.y;
  }
  // The rounding takes at most half the ellipse: 8 columns along the top, 6 rows down the side.
  EXPECT_EQ(round.At(13, 10), kWhite);
  EXPECT_EQ(round.At(18, 10), kBlack);
  EXPECT_EQ(round.At(10, 12), kWhite);
  EXPECT_EQ(round.At(10, 16), kBlack);
  // Mirror symmetric, and closed: a fill stays inside the outline.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(round.At(x, y), round.At(59 - x, y)) << x << "," << y;
      ASSERT_EQ(round.At(x, y), round.At(x, 49 - y)) << x << "," << y;
    }
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  SelectObject(round.dc, green);
  RoundRect(round.dc, 10, 10, 50, 40, 16, 12);
  EXPECT_EQ(round.At(30, 25), RGB(0, 200, 0));
  EXPECT_EQ(round.At(11, 11), kWhite);
  EXPECT_EQ(round.Count(RGB(0, 200, 0)) + round.Count(kBlack) + round.Count(kWhite), 60 * 50);
  // Without radii it is the rectangle.
  Canvas flat(60, 50);
  SelectObject(flat.dc, GetStockObject(NULL_BRUSH));
  RoundRect(flat.dc, 10, 10, 50, 40, 0, 0);
  EXPECT_EQ(flat.Snapshot(), square.Snapshot());
  SelectObject(round.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(green);
}

TEST(Shapes, HatchesStartAtTheBrushOrigin) {
  Canvas cv(16, 4);
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, kBlack);
  SetBkMode(cv.dc, TRANSPARENT);
  RECT r{0, 0, 16, 4};
  FillRect(cv.dc, &r, hatch);
  EXPECT_EQ(cv.At(0, 1), kBlack);
  EXPECT_EQ(cv.At(8, 1), kBlack);
  EXPECT_EQ(cv.At(3, 1), kWhite);
  POINT old{-1, -1};
  SetBrushOrgEx(cv.dc, 3, 0, &old);
  EXPECT_EQ(old.x, 0);
  FillRect(cv.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(cv.dc, &r, hatch);
  EXPECT_EQ(cv.At(0, 1), kWhite);
  EXPECT_EQ(cv.At(3, 1), kBlack);
  EXPECT_EQ(cv.At(11, 1), kBlack);
  POINT now{};
  GetBrushOrgEx(cv.dc, &now);
  EXPECT_EQ(now.x, 3);
  DeleteObject(hatch);
}

TEST(Shapes, FrameRgnFramesTheOutlineWithTheGivenThickness) {
  Canvas cv(60, 60);
  // An L of two rectangles: the seam between them is inside and stays unframed.
  HRGN l = CreateRectRgn(10, 10, 30, 50);
  HRGN foot = CreateRectRgn(30, 40, 50, 50);
  CombineRgn(l, l, foot, RGN_OR);
  FrameRgn(cv.dc, l, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 3, 2);
  EXPECT_EQ(cv.At(12, 20), kBlack);  // left side: 3 wide
  EXPECT_EQ(cv.At(13, 20), kWhite);
  EXPECT_EQ(cv.At(20, 11), kBlack);  // top: 2 high
  EXPECT_EQ(cv.At(20, 12), kWhite);
  EXPECT_EQ(cv.At(27, 30), kBlack);  // the L's inner right side
  EXPECT_EQ(cv.At(31, 45), kWhite);  // the seam at x = 30 is inside
  EXPECT_EQ(cv.At(40, 48), kBlack);
  EXPECT_EQ(cv.At(9, 20), kWhite);  // nothing outside
  DeleteObject(l);
  DeleteObject(foot);
}

TEST(Shapes, EllipseStaysInsideItsBoxAndIsSymmetric) {
  Canvas cv(40, 30);
  SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
  Ellipse(cv.dc, 5, 5, 35, 25);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 5 && x < 35 && y >= 5 && y < 25;
      if (!inside) {
        EXPECT_EQ(cv.At(x, y), kWhite) << x << "," << y;
      }
      EXPECT_EQ(cv.At(x, y), cv.At(39 - x, y)) << x << "," << y;
    }
  EXPECT_EQ(cv.At(20, 15), kBlack);
  EXPECT_EQ(cv.At(5, 5), kWhite);
}

TEST(Clipping, RectAndRegionLimitDrawingAndClipBoxReportsIt) {
  Canvas cv(50, 50);
  RECT box;
  EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 50);
  IntersectClipRect(cv.dc, 10, 10, 20, 20);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 50, 50};
  FillRect(cv.dc, &all, red);
  EXPECT_EQ(cv.Count(RGB(255, 0, 0)), 100);
  EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 20);
  // A clip that excludes everything: NULLREGION, and nothing is drawn.
  IntersectClipRect(cv.dc, 30, 30, 40, 40);
  EXPECT_EQ(GetClipBox(cv.dc, &box), NULLREGION);
  EXPECT_TRUE(IsRectEmpty(&box));
  SelectObject(cv.dc, GetStockObject(BLACK_PEN));
  MoveToEx(cv.dc, 0, 35, nullptr);
  LineTo(cv.dc, 49, 35);
  EXPECT_EQ(cv.Count(kBlack), 0);
  // Two separate rectangles as a region: a complex clip.
  HRGN a = CreateRectRgn(0, 0, 5, 5), b = CreateRectRgn(40, 40, 45, 45), both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(cv.dc, both), COMPLEXREGION);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(cv.dc, &all, green);
  EXPECT_EQ(cv.Count(RGB(0, 255, 0)), 50);
  EXPECT_EQ(GetClipBox(cv.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 45);
  SelectClipRgn(cv.dc, nullptr);
  EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(nullptr, &box), ERROR);
  // The viewport origin moves drawing and the clip box.
  SetViewportOrgEx(cv.dc, 5, 7, nullptr);
  SetPixel(cv.dc, 0, 0, RGB(1, 2, 3));
  SetViewportOrgEx(cv.dc, 0, 0, nullptr);
  EXPECT_EQ(cv.At(5, 7), RGB(1, 2, 3));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(a), static_cast<HGDIOBJ>(b), static_cast<HGDIOBJ>(both),
                    static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(green)})
    DeleteObject(o);
}

TEST(Regions, CombineModesAndBox) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
  RECT box;
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 2, 2));
  EXPECT_FALSE(PtInRegion(r, 7, 7));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 12, 12));
  EXPECT_FALSE(PtInRegion(r, 6, 6));
  EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
  HRGN whole = CreateRectRgn(0, 0, 15, 15), u = CreateRectRgn(0, 0, 0, 0), rest = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(u, a, b, RGN_OR);
  CombineRgn(rest, whole, u, RGN_DIFF);
  CombineRgn(u, u, rest, RGN_OR);
  EXPECT_TRUE(EqualRgn(u, whole));
  for (HRGN h : {a, b, r, whole, u, rest}) DeleteObject(h);
}

TEST(Blits, CopyAndInvertWithSourceOffsets) {
  Canvas src(20, 20), dst(20, 20);
  SetPixel(src.dc, 3, 4, RGB(10, 20, 30));
  SetPixel(src.dc, 5, 6, RGB(200, 100, 0));
  BitBlt(dst.dc, 10, 10, 5, 5, src.dc, 3, 4, SRCCOPY);
  EXPECT_EQ(dst.At(10, 10), RGB(10, 20, 30));
  EXPECT_EQ(dst.At(12, 12), RGB(200, 100, 0));
  EXPECT_EQ(dst.At(9, 10), kWhite);
  BitBlt(dst.dc, 10, 10, 5, 5, src.dc, 3, 4, SRCINVERT);
  EXPECT_EQ(dst.At(10, 10), RGB(0, 0, 0) ^ RGB(10, 20, 30) ^ RGB(10, 20, 30));
  EXPECT_EQ(dst.At(11, 11), RGB(0, 0, 0));  // white xor white
  PatBlt(dst.dc, 0, 0, 2, 2, DSTINVERT);
  EXPECT_EQ(dst.At(0, 0), kBlack);
  PatBlt(dst.dc, 0, 0, 2, 2, WHITENESS);
  EXPECT_EQ(dst.At(1, 1), kWhite);
  SelectObject(dst.dc, GetStockObject(BLACK_BRUSH));
  PatBlt(dst.dc, 0, 0, 2, 2, PATCOPY);
  EXPECT_EQ(dst.At(1, 1), kBlack);
  // Overlapping copy inside one picture.
  SetPixel(dst.dc, 18, 18, RGB(5, 5, 5));
  BitBlt(dst.dc, 17, 17, 3, 3, dst.dc, 16, 16, SRCCOPY);
  EXPECT_EQ(dst.At(19, 19), RGB(5, 5, 5));
}

TEST(Dib, SectionsOfEveryDepthKeepDrawingInTheirBits) {
  for (int bpp : {1, 4, 8, 24, 32}) {
    std::vector<std::uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = 9;
    info->bmiHeader.biHeight = 5;  // bottom-up
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bpp);
    if (bpp <= 8) {
      const int n = 1 << bpp;
      for (int i = 0; i < n; ++i) {
        const BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
        info->bmiColors[i] = RGBQUAD{v, v, v, 0};
      }
    }
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr) << bpp;
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    RECT all{0, 0, 9, 5};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetPixel(dc, 2, 0, RGB(255, 255, 255));  // top row, third pixel
    GdiFlush();
    const int stride = ((9 * bpp + 31) / 32) * 4;
    const auto* top = static_cast<const std::uint8_t*>(bits) + 4 * stride;  // bottom-up: last row is the top
    switch (bpp) {
      case 1: EXPECT_EQ(top[0], 0x20) << bpp; break;
      case 4: EXPECT_EQ(top[1], 0xF0) << bpp; break;
      case 8: EXPECT_EQ(top[2], 255) << bpp; break;
      case 24:
        EXPECT_EQ(top[6], 255);
        EXPECT_EQ(top[3], 0);
        break;
      case 32:
        EXPECT_EQ(top[8], 255);
        EXPECT_EQ(top[4], 0);
        break;
    }
    // Writing the bits directly shows through the DC once it is selected again.
    SelectObject(dc, old);
    std::uint8_t* bottom = static_cast<std::uint8_t*>(bits);
    if (bpp == 8) bottom[0] = 255;
    if (bpp == 32) bottom[0] = bottom[1] = bottom[2] = 255;
    SelectObject(dc, dib);
    if (bpp == 8 || bpp == 32) {
      EXPECT_EQ(GetPixel(dc, 0, 4), RGB(255, 255, 255)) << bpp;
    }
    BITMAP bm{};
    EXPECT_EQ(GetObject(dib, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, bpp);
    EXPECT_EQ(bm.bmBits, bits);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

// A DIB sent in bands of scan lines lands where the whole DIB would, bottom-up and top-down.
TEST(Dib, SetDIBitsToDeviceDrawsBandsInPlace) {
  for (bool topDown : {false, true}) {
    constexpr int kW = 3, kH = 6;
    std::vector<std::uint32_t> pixels(kW * kH);  // in scan order
    for (int i = 0; i < kW * kH; ++i) pixels[i] = 0x00100000u * (i / kW + 1) + static_cast<std::uint32_t>(i);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, topDown ? -kH : kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    Canvas whole(10, 10), bands(10, 10);
    EXPECT_EQ(SetDIBitsToDevice(whole.dc, 2, 1, kW, kH, 0, 0, 0, kH, pixels.data(), &bi, DIB_RGB_COLORS), kH);
    for (int start = 0; start < kH; start += 2)
      EXPECT_EQ(
          SetDIBitsToDevice(bands.dc, 2, 1, kW, kH, 0, 0, start, 2, pixels.data() + start * kW, &bi, DIB_RGB_COLORS),
          2);
    EXPECT_EQ(bands.Snapshot(), whole.Snapshot()) << topDown;
    // Scan 0 is the bottom row of a bottom-up DIB and the top row of a top-down one.
    EXPECT_EQ(whole.At(2, topDown ? 1 : kH), RGB(0x10, 0, 0)) << topDown;
  }
}

TEST(Dib, BadHeadersAreRefused) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 10;
  info.bmiHeader.biHeight = 10;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 7;
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biWidth = -3;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(Objects, DeletedHandlesFailAndSelectedObjectsStayUsable) {
  Canvas cv(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  SelectObject(cv.dc, pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  // The DC still draws with the pen it holds.
  MoveToEx(cv.dc, 0, 0, nullptr);
  LineTo(cv.dc, 5, 0);
  EXPECT_EQ(cv.At(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(SelectObject(cv.dc, pen), nullptr);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
  EXPECT_NE(GetObjectType(GetStockObject(BLACK_PEN)), 0u);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
}

TEST(Caps, DisplayAndSystemPalette) {
  Canvas cv(4, 4);
  EXPECT_EQ(GetDeviceCaps(cv.dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(cv.dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(cv.dc, HORZRES), 1920);
  PALETTEENTRY pal[256];
  EXPECT_EQ(GetSystemPaletteEntries(cv.dc, 0, 256, pal), 256u);
  EXPECT_EQ(pal[0].peRed, 0);
  EXPECT_EQ(pal[255].peRed, 255);
  EXPECT_EQ(pal[255].peBlue, 255);
  EXPECT_EQ(pal[249].peRed, 255);  // the static red
  EXPECT_EQ(pal[249].peGreen, 0);
}

// A printer that keeps its pages, and can refuse to start a document.
struct PagePrinter : wv::gdi::PrinterDevice {
  bool refuse = false;
  std::vector<std::vector<std::uint32_t>> pages;
  int width = 0;
  int StartDoc(const DOCINFO&) override { return refuse ? SP_ERROR : 1; }
  int StartPage() override { return 1; }
  int EndPage(const wv::gdi::Raster& page) override {
    width = page.Width();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < page.Height(); ++y) pixels.insert(pixels.end(), page.Row(y), page.Row(y) + page.Width());
    pages.push_back(std::move(pixels));
    return 1;
  }
  int EndDoc() override { return 1; }
};

TEST(Printer, PagesReachThePrinterAndAFailedStartIsReported) {
  auto printer = std::make_shared<PagePrinter>();
  wv::gdi::PrinterSpec spec;
  spec.pageWidth = 200;
  spec.pageHeight = 100;
  spec.dpiX = spec.dpiY = 200;
  spec.device = printer;
  wv::gdi::SetPrinterFactory([&](LPCSTR, LPCSTR, const void*) { return std::optional<wv::gdi::PrinterSpec>(spec); });
  HDC dc = CreateDC("WINSPOOL", "test", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 200);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 200);
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
  DOCINFO di{sizeof(DOCINFO), "doc", nullptr, nullptr, 0};
  EXPECT_GT(StartDoc(dc, &di), 0);
  EXPECT_GT(StartPage(dc), 0);
  MoveToEx(dc, 10, 50, nullptr);
  LineTo(dc, 190, 50);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  ASSERT_EQ(printer->pages.size(), 1u);
  EXPECT_EQ(printer->pages[0][50 * 200 + 100], 0u);         // the line is black
  EXPECT_EQ(printer->pages[0][20 * 200 + 100], 0xFFFFFFu);  // the page is white
  printer->refuse = true;
  dc = CreateDC("WINSPOOL", "test", nullptr, nullptr);
  EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
  DeleteDC(dc);
  wv::gdi::SetPrinterFactory(nullptr);
  EXPECT_EQ(CreateDC("WINSPOOL", "test", nullptr, nullptr), nullptr);
}

// The older escapes drive the same document: pages delimited by NEWFRAME, the sheet's size
// and offset answered, and no empty page after the last NEWFRAME.
TEST(Printer, EscapesStartPagesAndAnswerThePageGeometry) {
  auto printer = std::make_shared<PagePrinter>();
  wv::gdi::PrinterSpec spec;
  spec.pageWidth = 200;
  spec.pageHeight = 100;
  spec.physicalWidth = 220;
  spec.physicalHeight = 130;
  spec.offsetX = 10;
  spec.offsetY = 15;
  spec.device = printer;
  wv::gdi::SetPrinterFactory([&](LPCSTR, LPCSTR, const void*) { return std::optional<wv::gdi::PrinterSpec>(spec); });
  HDC dc = CreateDC("WINSPOOL", "test", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  for (int escape : {NEWFRAME, STARTDOC, ENDDOC, GETPHYSPAGESIZE, GETPRINTINGOFFSET})
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof(int), reinterpret_cast<LPCSTR>(&escape), nullptr), 1) << escape;
  const int unknown = 4096;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof(int), reinterpret_cast<LPCSTR>(&unknown), nullptr), 0);
  POINT size{}, offset{};
  EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
  EXPECT_GT(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 0);
  EXPECT_EQ(size.x, 220);
  EXPECT_EQ(size.y, 130);
  EXPECT_EQ(offset.x, 10);
  EXPECT_EQ(offset.y, 15);
  EXPECT_GT(Escape(dc, STARTDOC, 3, "doc", nullptr), 0);
  for (int page = 0; page < 2; ++page) {
    MoveToEx(dc, 10, 50, nullptr);
    LineTo(dc, 190, 50);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  }
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  EXPECT_EQ(printer->pages.size(), 2u);
  DeleteDC(dc);
  // A display DC supports no escape.
  Canvas cv(4, 4);
  EXPECT_EQ(Escape(cv.dc, QUERYESCSUPPORT, sizeof(int), reinterpret_cast<LPCSTR>(&unknown), nullptr), 0);
  wv::gdi::SetPrinterFactory(nullptr);
}

TEST(Png, WrittenFileReadsBack) {
  wv::gdi::Raster r(7, 3, 0x00123456);
  r.At(6, 2) = 0x00FF0000;
  const std::string path = ::testing::TempDir() + "/wv_gdi_png_test.png";
  ASSERT_TRUE(wv::gdi::WritePng(r, path));
  auto back = wv::gdi::ReadPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 7);
  EXPECT_EQ(back->At(0, 0), 0x00123456u);
  EXPECT_EQ(back->At(6, 2), 0x00FF0000u);
}

}  // namespace
