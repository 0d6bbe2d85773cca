/*
 * Paints the instruction pictures off-screen with GDI and hands the result to a picture control.
 * ShowGuidePicture creates a memory DC and a bitmap the size of the control's client area, selects
 * the dialog's font, fills the background and draws a window with a title bar. It then passes the
 * area under that bar to the painter for the chosen picture: a tree-style device list, a tabbed
 * properties page or a scope trace. All painters draw into that one DC using the colour constants
 * below and scale their layout by one line height. The finished bitmap is deselected and set on
 * the control, so the control shows the caller's bitmap rather than a copy made here.
 */
#include "recorder/dialogs/display/guide_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kFrame = RGB(100, 100, 100);
constexpr COLORREF kTitle = RGB(10, 36, 106);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kChosen = RGB(204, 232, 255);
constexpr COLORREF kChosenEdge = RGB(0, 120, 215);
constexpr COLORREF kMark = RGB(220, 0, 0);

// The text colour is set on every call because the DC keeps the last colour used. The length comes
// from strlen, so TextOut receives a byte count, and the multibyte captions are measured in bytes.
void Text(CDC& dc, int x, int y, const char* text, COLORREF colour = kText) {
  dc.SetTextColor(colour);
  dc.TextOut(x, y, text, static_cast<int>(std::strlen(text)));
}

// Draws a one-pixel outline just inside r. The right and bottom edges sit at right-1 and bottom-1
// because a CRect's right and bottom are exclusive, and the fifth point closes the loop. The old
// pen is selected back before the local pen is destroyed at the end of the scope.
void Frame(CDC& dc, const CRect& r, COLORREF colour) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* old = dc.SelectObject(&pen);
  const POINT edge[] = {
      {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, {r.left, r.top}};
  dc.Polyline(edge, 5);
  dc.SelectObject(old);
}

// A window with its title bar; gives back the area under the title.
CRect Window(CDC& dc, const CRect& r, const char* title, int line) {
  // The title bar is line+4 pixels high. The returned area starts at the bar's bottom and is inset
  // by one pixel on the other sides so later drawing leaves the frame visible. For example,
  // r=(0,0,200,100) with line=12 gives a bar from 0 to 16 and an area of (1,16,199,99).
  dc.FillSolidRect(&r, kWhite);
  const CRect bar(r.left, r.top, r.right, r.top + line + 4);
  dc.FillSolidRect(&bar, kTitle);
  Text(dc, r.left + 4, r.top + 2, title, kWhite);
  Frame(dc, r, kFrame);
  return CRect(r.left + 1, bar.bottom, r.right - 1, r.bottom - 1);
}

// A row of the device list: the plus or minus box of a category (or none for a device), a small
// icon and the name; the chosen row is marked as the system marks a selection.
struct Row {
  // Indentation depth; each level shifts the row 14 pixels to the right.
  int level;
  int expander;  // 0 none, 1 closed (+), 2 open (-)
  const char* name;
  bool chosen;
};

// Rows are laid out line+2 pixels apart, starting 2 pixels below the area's top. Each row gets a
// 9x9 expander box centred on the row's middle, a 10x10 icon 12 pixels to the right of it, and the
// name 27 pixels in.
void DeviceList(CDC& dc, const CRect& area, const std::vector<Row>& rows, int line) {
  const int step = line + 2;
  int y = area.top + 2;
  for (const Row& row : rows) {
    // The first row that would cross the area's bottom ends the loop, so none of the rows after it
    // are drawn.
    if (y + step > area.bottom) break;
    const int x = area.left + 4 + row.level * 14;
    const int mid = y + step / 2;
    if (row.expander != 0) {
      const CRect box(x, mid - 4, x + 9, mid + 5);
      dc.FillSolidRect(&box, kWhite);
      Frame(dc, box, kFrame);
      // The horizontal bar is always drawn. The vertical bar is added only for a closed category,
      // which turns the minus into a plus.
      dc.FillSolidRect(x + 2, mid, 5, 1, kText);
      if (row.expander == 1) dc.FillSolidRect(x + 4, mid - 2, 1, 5, kText);
    }
    const CRect icon(x + 12, mid - 5, x + 22, mid + 5);
    // Level-0 rows get a blue icon, category rows (those with an expander) yellow and device rows
    // green.
    dc.FillSolidRect(&icon, row.level == 0 ? RGB(90, 140, 200) : row.expander ? RGB(230, 200, 90) : RGB(120, 170, 120));
    Frame(dc, icon, kFrame);
    if (row.chosen) {
      CSize size = dc.GetTextExtent(row.name, static_cast<int>(std::strlen(row.name)));
      // The highlight spans the name's width plus 4 pixels. Its right edge is clamped to
      // area.right-1 so a long name's mark stays inside the window.
      const CRect mark(x + 25, y, std::min<int>(x + 29 + size.cx, area.right - 1), y + step);
      dc.FillSolidRect(&mark, kChosen);
      Frame(dc, mark, kChosenEdge);
    }
    Text(dc, x + 27, y + 1, row.name);
    y += step;
  }
}

void Button(CDC& dc, const CRect& r, const char* caption) {
  dc.FillSolidRect(&r, kFace);
  Frame(dc, r, kFrame);
  const CSize size = dc.GetTextExtent(caption, static_cast<int>(std::strlen(caption)));
  // Centres the caption using its measured extent. Any odd leftover pixel falls to the right or
  // bottom through integer division.
  Text(dc, r.left + (r.Width() - size.cx) / 2, r.top + (r.Height() - size.cy) / 2, caption);
}

void Properties(CDC& dc, const CRect& area, int line) {
  // Tabs: the common settings in front.
  const char* tabs[] = {"全般", "共通設定"};
  // The second tab is drawn in front: it is raised 2 pixels and reaches 1 pixel lower than the
  // first.
  int x = area.left + 3;
  const int top = area.top + 3, tabBottom = top + line + 4;
  CRect body(area.left + 3, tabBottom, area.right - 3, area.bottom - 3);
  dc.FillSolidRect(&body, kFace);
  Frame(dc, body, kFrame);
  for (int i = 0; i < 2; ++i) {
    const CSize size = dc.GetTextExtent(tabs[i], static_cast<int>(std::strlen(tabs[i])));
    const CRect tab(x, top - (i == 1 ? 2 : 0), x + size.cx + 8, tabBottom + (i == 1 ? 1 : 0));
    dc.FillSolidRect(&tab, i == 1 ? kFace : RGB(225, 225, 225));
    Frame(dc, tab, kFrame);
    // Paints over the body's top edge under the front tab so that tab appears joined to the page
    // body.
    if (i == 1) dc.FillSolidRect(tab.left + 1, tabBottom - 1, tab.Width() - 2, 2, kFace);
    Text(dc, x + 4, top + 1 - (i == 1 ? 2 : 0), tabs[i]);
    x = tab.right;
  }
  // Settings lines, then the diagnosis button ringed.
  for (int k = 0; k < 2; ++k)
    dc.FillSolidRect(body.left + 6, body.top + 6 + k * 8, body.Width() / 2, 3, RGB(190, 190, 190));
  // The button is 4 lines wide and line+8 high, 8 pixels in from the body's right edge. Two red
  // rings drawn 3 and 4 pixels outside it mark it.
  const CRect button(body.right - 8 - 4 * line, body.bottom - line - 14, body.right - 8, body.bottom - 6);
  Button(dc, button, "診断");
  CRect ring(button);
  ring.InflateRect(3, 3);
  Frame(dc, ring, kMark);
  ring.InflateRect(1, 1);
  Frame(dc, ring, kMark);
}

void Monitor(CDC& dc, const CRect& area, int line) {
  // The plot starts one line plus 6 pixels below the top, leaving room for the channel label drawn
  // above it.
  const CRect plot(area.left + 4, area.top + line + 6, area.right - 4, area.bottom - 4);
  Text(dc, area.left + 4, area.top + 2, "CH1  入力");
  dc.FillSolidRect(&plot, RGB(0, 0, 0));
  // Three grid lines each way, at the quarters of the plot's width and height.
  for (int k = 1; k < 4; ++k) {
    dc.FillSolidRect(plot.left + k * plot.Width() / 4, plot.top, 1, plot.Height(), RGB(0, 90, 0));
    dc.FillSolidRect(plot.left, plot.top + k * plot.Height() / 4, plot.Width(), 1, RGB(0, 90, 0));
  }
  std::vector<POINT> wave;
  for (int x = 0; x < plot.Width(); ++x) {
    // Traces 2.5 sine periods across the plot's width at 35% of its height around the middle. A
    // 200-pixel-wide plot advances the phase by 2π·2.5/200 per pixel.
    const double phase = 2.0 * 3.14159265358979 * 2.5 * x / plot.Width();
    wave.push_back(POINT{plot.left + x, plot.top + plot.Height() / 2 -
                                            static_cast<int>(std::lround(std::sin(phase) * plot.Height() * 0.35))});
  }
  CPen pen(PS_SOLID, 1, RGB(0, 255, 0));
  CPen* old = dc.SelectObject(&pen);
  dc.Polyline(wave.data(), static_cast<int>(wave.size()));
  dc.SelectObject(old);
}

}  // namespace

void wv::bars::ShowGuidePicture(CStatic& control, CBitmap& bitmap, GuidePicture picture) {
  // With no window or an empty client area nothing is drawn and the bitmap is left untouched.
  if (!control.m_hWnd) return;
  CRect client;
  control.GetClientRect(&client);
  if (client.Width() <= 0 || client.Height() <= 0) return;
  CClientDC screen(&control);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  // Frees the bitmap from an earlier call, so the same CBitmap can be drawn into again at the
  // control's current size.
  bitmap.DeleteObject();
  bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
  CBitmap* oldBitmap = dc.SelectObject(&bitmap);
  CWnd* dialog = control.GetParent();
  // Draws in the parent dialog's font. Without a parent or a font, the DC's default font is used.
  CFont* font = dialog ? dialog->GetFont() : nullptr;
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  // The line height is the extent of one double-byte character, never less than 10 pixels, and
  // every painter's layout scales from it.
  const int line = std::max<int>(dc.GetTextExtent("あ", 2).cy, 10);
  dc.FillSolidRect(&client, kFace);
  switch (picture) {
    case GuidePicture::kSerialDeviceList: {
      const CRect area = Window(dc, client, "デバイス マネージャー", line);
      DeviceList(dc, area,
                 {{0, 2, "PC-01", false},
                  {1, 1, "キーボード", false},
                  {1, 1, "コンピューター", false},
                  {1, 2, "ポート (COM と LPT)", false},
                  {2, 0, "USB Serial Port (COM3)", true},
                  {2, 0, "通信ポート (COM1)", false},
                  {1, 1, "マウスとそのほかのポインティング デバイス", false},
                  {1, 1, "ユニバーサル シリアル バス コントローラー", false}},
                 line);
      break;
    }
    case GuidePicture::kBoardDeviceList: {
      const CRect area = Window(dc, client, "デバイス マネージャー", line);
      DeviceList(dc, area,
                 {{0, 2, "PC-01", false},
                  {1, 1, "キーボード", false},
                  {1, 2, "計測デバイス", false},
                  {2, 0, "ADボード", true},
                  {1, 1, "マウス", false}},
                 line);
      break;
    }
    case GuidePicture::kBoardProperties: Properties(dc, Window(dc, client, "ADボードのプロパティ", line), line); break;
    case GuidePicture::kBoardMonitor: Monitor(dc, Window(dc, client, "診断モニタ", line), line); break;
  }
  // The font and bitmap are deselected before SetBitmap, so the bitmap is not left selected into
  // the memory DC, which is destroyed at the end of this function.
  if (oldFont) dc.SelectObject(oldFont);
  dc.SelectObject(oldBitmap);
  control.SetBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}
