// The graph engine's life, its drawing slots and primitives, fonts, the display order and the
// band texts of the marks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/window/winuser.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/settings_store.h"
#include "recorder/core/view_link.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/graph_draw_func.h"
#include "recorder/display/mark_painter.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

namespace {
// kGothic is the face of the caption fonts and kPGothic the face of the point fonts built by
// MakePointFont.
constexpr char kGothic[] = "ＭＳ ゴシック";
constexpr char kPGothic[] = "ＭＳ Ｐゴシック";
// COLORREF values are laid out as 0x00BBGGRR, so 0x0000FF is pure red.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kIndexNumberColour = 0x90000;

// One peer link is shared by the whole process; SetGraphPeerLink replaces it as a whole, and every
// caller tests a callback before calling it, because any member may be empty.
WvGraphPeerLink g_peers;

HFONT MakePointFont(int tenths, const char* face) {
  // A point font on the screen's 96 pixels per inch, as the framework's point fonts are made.
  LOGFONT lf{};
  // Tenths of a point are turned into pixels as tenths × 96 / 720, so 100 gives 13.33, rounded to
  // 13; the negative height asks for a character height rather than a cell height.
  lf.lfHeight = -static_cast<LONG>(std::lround(tenths * 96.0 / 720.0));
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  // Copying at most LF_FACESIZE - 1 characters keeps the final byte, zeroed by lf{}, as the
  // terminator.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return ::CreateFontIndirect(&lf);
}
}  // namespace

void SetGraphPeerLink(const WvGraphPeerLink& link) { g_peers = link; }
const WvGraphPeerLink& GetGraphPeerLink() { return g_peers; }

// Drawing slots past the channels draw black.
COLORREF GetDefaultChannelColor(int channel) {
  return channel >= 0 && channel < wv::kChannelCount ? DefaultChannelColour(channel) : 0x000000;
}

// The cursor set is made before anything else, and scale, zoom list and cursor state get defaults;
// no window or pens exist until AttachView.
CWvWaveGraphFunc::CWvWaveGraphFunc() : cursors(std::make_unique<CWvLineCursorSet>()) {
  SetGraphScaleDefaults(graphScale);
  InitZoomList();
  ResetCursorState();
}

// Slot pens, the XOR pen and all fonts are released, and the globals are cleared only when they
// still point at this instance, so another published engine is not cut off.
CWvWaveGraphFunc::~CWvWaveGraphFunc() {
  for (CWvDrawSlot& s : slots) s.DeletePen();
  if (xorPen) ::DeleteObject(xorPen);
  DeleteFonts();
  if (g_pWaveGraph == this) Unpublish();
}

// Publish exposes this instance and its members through the globals, and each installed lambda
// reaches the engine through g_pWaveGraph, so it does nothing once Unpublish has cleared that
// pointer.
void CWvWaveGraphFunc::Publish() {
  g_pWaveGraph = this;
  g_pDisplayOrder = &displayOrder;
  g_pLineCursors = cursors.get();
  g_pGraphScale = &graphScale;
  g_pSingleAxis = &singleAxis;
  g_pGraphSettings = &viewSettings;
  WvGraphSettingsLink link;
  link.checkChannelRanges = [] {
    if (g_pWaveGraph) g_pWaveGraph->CheckChannelRanges();
  };
  link.recreateSlotPen = [](int slot, COLORREF colour) {
    if (g_pWaveGraph) g_pWaveGraph->CreateSlotPen(slot, PS_SOLID, 1, colour);
  };
  SetGraphSettingsLink(link);
  // The view link is read, changed and written back so its other callbacks stay as they were.
  WvViewLink viewLink = GetViewLink();
  viewLink.setDisplayWindow = [](std::int64_t n) {
    if (g_pWaveGraph) g_pWaveGraph->SetDisplayWindow(n);
  };
  SetViewLink(viewLink);
}

void CWvWaveGraphFunc::Unpublish() {
  g_pWaveGraph = nullptr;
  g_pDisplayOrder = nullptr;
  g_pLineCursors = nullptr;
  g_pGraphScale = nullptr;
  g_pSingleAxis = nullptr;
  g_pGraphSettings = nullptr;
  // The settings link is reset as a whole, while only setDisplayWindow is removed from the shared
  // view link.
  SetGraphSettingsLink(WvGraphSettingsLink{});
  WvViewLink viewLink = GetViewLink();
  viewLink.setDisplayWindow = nullptr;
  SetViewLink(viewLink);
}

// ---- Binding --------------------------------------------------------------------------------

void CWvWaveGraphFunc::AttachView(HWND viewWindow, CWvGraphDrawFunc* plotContext) {
  // The order matters: the defaults build the caption fonts and reset viewSettings pieces before
  // BindClientArea creates the slot pens from the channel pen colours, and the old XOR pen is
  // deleted before the new one replaces it.
  plot = plotContext;
  if (plot) plot->Bind(viewWindow);
  SetAttachDefaults();
  BindClientArea(viewWindow);
  if (xorPen) ::DeleteObject(xorPen);
  xorPenColour = 0xFF0000;
  xorPen = ::CreatePen(PS_SOLID, 1, xorPenColour);
}

void CWvWaveGraphFunc::SetAttachDefaults() {
  slotCount = kSlotCount;
  textSlot = kTextSlot;
  axisSlot = kAxisSlot;
  gridSlot = kGridSlot;
  std::memset(&textLogFont, 0, sizeof textLogFont);
  // These 16 by 8 sizes do not last, because CreateCaptionFonts below sets height and width again
  // to 12 and 6 scaled by the print ratio.
  textLogFont.lfHeight = 16;
  textLogFont.lfWidth = 8;
  textLogFont.lfWeight = FW_THIN;
  textLogFont.lfCharSet = SHIFTJIS_CHARSET;
  std::strncpy(textLogFont.lfFaceName, kGothic, LF_FACESIZE - 1);
  verticalLogFont = textLogFont;
  // The vertical font is a copy of the text font turned by 900 tenths of a degree, which is 90
  // degrees.
  verticalLogFont.lfOrientation = 900;
  textBase = {12, 6, kBlack};
  tickBase = {100, 0, kBlack};
  eventBase = {100, 0, kBlack};
  indexBase = {100, 0, kIndexNumberColour};
  // Ratios of 1 and a zero origin must be set before CreateCaptionFonts, because font sizes and
  // the slot mapping are derived from them.
  ratioX = ratioY = 1.0;
  originX = originY = 0;
  CreateCaptionFonts();
  timeAxis = WvTimeAxisRecord{};
  viewSettings.eventLineColour = kRed;
  tickLength = 4;
  minorTickLength = 2;
  axisMinimum = 0.0;
  axisMaximum = 1.0;
  axisSpan = 1.0;
  axisStep = 1.0;
  axisMinor = 0;
  zoomPercent = 100.0;
  InitZoomList();
  ClearTraceCache();
  traceCache.pointCount = 0;
  traceCache.samplesPerPoint = 0;
  decimationFlag = 0;
  SetGraphScaleDefaults(graphScale);
  // Width class 4 gives GetLabelDigits 10 digits for the reference tick label.
  labelWidthClass = 4;
  ResetSingleAxis();
  for (int c = 0; c < wv::kChannelCount; ++c) displayOrder.selection[c] = 0;
  for (int& f : displayOrder.liveTrace) f = 0;
  // Resetting the kept settings also resets editMouseMode and editKind, which the mouse handlers
  // read.
  kept = WvGraphKeptSettings{};
}

// Every slot first gets the whole client rectangle as both its device and its world rectangle, so
// world units equal pixels until a later layout changes them.
void CWvWaveGraphFunc::BindClientArea(HWND viewWindow) {
  view = viewWindow;
  for (RECT& r : barRects) r = RECT{};
  sidePanelRect = RECT{};
  RECT client{};
  // Without a view the client rectangle stays all zero, and every slot becomes empty.
  if (view) ::GetClientRect(view, &client);
  for (int s = 0; s < kSlotCount; ++s) {
    SetSlotDevice(s, client.left, client.top, client.right, client.bottom);
    SetSlotWorld(s, client.left, client.top, client.right, client.bottom);
    // The first kChannelCount slots are drawn in the channel pen colours and the rest in black.
    const COLORREF colour = s < wv::kChannelCount ? viewSettings.channelPenColours[s] : kBlack;
    CreateSlotPen(s, PS_SOLID, 1, colour);
  }
  viewSettings.timeGridFlag = 0;
  timeAxis.timeGridOn = 0;
  graphScale.frameStyle = 1;
  graphScale.paneClipping = 1;
  traceCache.centring = 1;
  storedWindowStart = 0;
  viewSettings.displayMode = kSeparatePanes;
  viewSettings.eventDrawType = kEventCommentLine;
}

// ---- Slots ------------------------------------------------------------------------------------

CWvDrawSlot::Mapping CWvWaveGraphFunc::SlotMapping() const {
  // The slot mapping combines the screen size with the current print ratios and origin, read at
  // the moment each slot is set.
  return CWvDrawSlot::Mapping{
      ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), ratioX, ratioY, originX, originY};
}

void CWvWaveGraphFunc::SetSlotDevice(int slot, int left, int top, int right, int bottom) {
  Slot(slot).SetDevice(left, top, right, bottom, SlotMapping());
}

void CWvWaveGraphFunc::SetSlotWorld(int slot, double x0, double y0, double x1, double y1) {
  Slot(slot).SetWorld(x0, y0, x1, y1);
}

void CWvWaveGraphFunc::SetScratchSlot(int slot, int left, int top, int right, int bottom) {
  CWvDrawSlot& s = Slot(slot);
  s.SetDevice(left, top, right, bottom, SlotMapping());
  // The world rectangle is set equal to the device rectangle just computed, so world coordinates
  // in a scratch slot are device pixels.
  s.SetWorld(s.deviceLeft, s.deviceTop, s.deviceRight, s.deviceBottom);
}

// The slot is clamped and then capped at slotCount - 1, so an index too large selects the last
// slot.
void CWvWaveGraphFunc::SelectSlot(int slot) { currentSlot = std::min(ClampSlot(slot), slotCount - 1); }

RECT CWvWaveGraphFunc::WorldRectToDevice(double x0, double y0, double x1, double y1) {
  CWvDrawSlot& s = Slot(currentSlot);
  RECT r{s.DeviceX(x0), s.DeviceY(y0), s.DeviceX(x1), s.DeviceY(y1)};
  // The slot's last position moves to the rectangle's bottom-right corner, as if a line had been
  // drawn there.
  s.lastX = r.right;
  s.lastY = r.bottom;
  return r;
}

void CWvWaveGraphFunc::MoveToWorld(HDC dc, double x, double y) {
  CWvDrawSlot& s = Slot(currentSlot);
  // MoveToWorld and LineToWorld record the device point in the slot, so the slot's last position
  // follows the pen.
  s.lastX = s.DeviceX(x);
  s.lastY = s.DeviceY(y);
  ::MoveToEx(dc, s.lastX, s.lastY, nullptr);
}

void CWvWaveGraphFunc::LineToWorld(HDC dc, double x, double y) {
  CWvDrawSlot& s = Slot(currentSlot);
  s.lastX = s.DeviceX(x);
  s.lastY = s.DeviceY(y);
  ::LineTo(dc, s.lastX, s.lastY);
}

// LineWorld draws a separate segment and, unlike the two calls above, leaves the slot's last
// position unchanged.
void CWvWaveGraphFunc::LineWorld(HDC dc, double x0, double y0, double x1, double y1) {
  const CWvDrawSlot& s = Slot(currentSlot);
  ::MoveToEx(dc, s.DeviceX(x0), s.DeviceY(y0), nullptr);
  ::LineTo(dc, s.DeviceX(x1), s.DeviceY(y1));
}

void CWvWaveGraphFunc::CreateSlotPen(int slot, int style, int width, COLORREF colour) {
  Slot(slot).SetPen(style, width, colour);
}

void CWvWaveGraphFunc::SetCurrentSlotPen(COLORREF colour) { CreateSlotPen(currentSlot, PS_SOLID, 1, colour); }

// SetSlotPenColor and SetSlotPenStyle change only the grid slot's pen and keep its other two
// attributes.
void CWvWaveGraphFunc::SetSlotPenColor(COLORREF colour) {
  CWvDrawSlot& g = Slot(gridSlot);
  g.SetPen(g.penStyle, g.penWidth, colour);
}

void CWvWaveGraphFunc::SetSlotPenStyle(int style) {
  CWvDrawSlot& g = Slot(gridSlot);
  g.SetPen(style, g.penWidth, g.penColour);
}

void CWvWaveGraphFunc::ClearSlotArea(HDC dc, int slot) {
  const CWvDrawSlot& s = Slot(slot);
  // The fill starts one pixel inside the left and top edges so the frame line there survives;
  // FillRect leaves out the right and bottom edges.
  RECT r{s.deviceLeft + 1, s.deviceTop + 1, s.deviceRight, s.deviceBottom};
  ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  SelectSlot(slot);
}

void CWvWaveGraphFunc::ClearEventBand(HDC dc, int lower) {
  const CWvDrawSlot& s = Slot(kEventLetterSlot);
  // The event band is cleared 10 pixels past each side, from lower pixels below its top down to
  // its bottom.
  RECT r{s.deviceLeft - 10, s.deviceTop + lower, s.deviceRight + 10, s.deviceBottom};
  ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

void CWvWaveGraphFunc::ClearClientArea(HDC dc) {
  RECT client{};
  if (view) ::GetClientRect(view, &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

// Frame kinds draw edges of the text slot's device rectangle with that slot's pen: 0 a closed box,
// 1 the left side, 2 the right side, 3 both sides, 4 the top, 5 the bottom, 6 top and bottom, 7
// the left and bottom corner; other kinds draw nothing.
void CWvWaveGraphFunc::DrawSlotFrame(HDC dc, int kind, int slot) {
  const CWvDrawSlot& t = Slot(textSlot);
  const int l = t.deviceLeft, r = t.deviceRight, top = t.deviceTop, b = t.deviceBottom;
  ::SelectObject(dc, t.pen);
  auto line = [dc](int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
  };
  switch (kind) {
    case 0: {
      const POINT box[5] = {{l, top}, {r, top}, {r, b}, {l, b}, {l, top}};
      ::Polyline(dc, box, 5);
      break;
    }
    case 1: line(l, top, l, b); break;
    case 2: line(r, top, r, b); break;
    case 3:
      line(l, top, l, b);
      line(r, top, r, b);
      break;
    case 4: line(l, top, r, top); break;
    case 5: line(l, b, r, b); break;
    case 6:
      line(l, top, r, top);
      line(l, b, r, b);
      break;
    case 7: {
      const POINT corner[3] = {{l, top}, {l, b}, {r, b}};
      ::Polyline(dc, corner, 3);
      break;
    }
    default: break;
  }
  // The given slot becomes current and its pen is selected for what is drawn next; when that slot
  // has no pen the text slot's pen stays selected.
  SelectSlot(slot);
  if (Slot(slot).pen) ::SelectObject(dc, Slot(slot).pen);
}

void CWvWaveGraphFunc::CopyAxisSlots(int slot) {
  const CWvDrawSlot& s = Slot(slot);
  int l = s.logicalLeft, t = s.logicalTop, r = s.logicalRight, b = s.logicalBottom;
  // Codes 1 to 6 widen the logical rectangle by 2 and codes 7 to 12 by 4, on the left, right, both
  // sides, top, bottom or top and bottom; code 9 moves left out by 4 and right out by 4.
  switch (edgeOffsetCode) {
    case 1: l -= 2; break;
    case 2: r += 2; break;
    case 3: l -= 2, r += 2; break;
    case 4: t -= 2; break;
    case 5: b += 2; break;
    case 6: t -= 2, b += 2; break;
    case 7: l -= 4; break;
    case 8: r += 4; break;
    case 9: l -= 4, r += 4; break;
    case 10: t -= 4; break;
    case 11: b += 4; break;
    case 12: t -= 4, b += 4; break;
    default: break;
  }
  // The text, grid and axis slots all take the widened rectangle as scratch slots, so frames, grid
  // and axis are drawn on the same outline.
  SetScratchSlot(textSlot, l, t, r, b);
  SetScratchSlot(gridSlot, l, t, r, b);
  SetScratchSlot(axisSlot, l, t, r, b);
}

// ---- Display order ------------------------------------------------------------------------------

namespace {
const int* LiveInputFlags() {
  // Without a recording condition the all-zero array marks every channel as having no input.
  static const int kNone[wv::kChannelCount] = {};
  return g_pRecCondition ? g_pRecCondition->LiveHeader().inputFlags : kNone;
}

// Blanks are stripped from both ends again and again until none is left, so spaces, tabs and the
// kWideSpace sequence can be mixed in any order.
std::string TrimBlanks(std::string text) {
  static const std::string kWideSpace = "　";
  for (;;) {
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
      text.erase(0, 1);
    } else if (text.compare(0, kWideSpace.size(), kWideSpace) == 0) {
      text.erase(0, kWideSpace.size());
    } else {
      break;
    }
  }
  for (;;) {
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
      text.pop_back();
    } else if (text.size() >= kWideSpace.size() &&
               text.compare(text.size() - kWideSpace.size(), kWideSpace.size(), kWideSpace) == 0) {
      text.erase(text.size() - kWideSpace.size());
    } else {
      break;
    }
  }
  return text;
}
}  // namespace

void CWvWaveGraphFunc::LoadDisplayFlags() { displayOrder.LoadDisplayFlags(LiveInputFlags()); }

// Separate panes show every channel with input; overlay mode first selects channels by unit and
// then orders only those; any other mode leaves the order unchanged.
void CWvWaveGraphFunc::BuildDisplayOrder() {
  if (viewSettings.displayMode == kSeparatePanes) {
    BuildOrderAllChannels();
  } else if (viewSettings.displayMode == kOverlay) {
    LoadChannelSelection();
    BuildOrderSelectedChannels();
  }
}

int CWvWaveGraphFunc::BuildOrderAllChannels() { return displayOrder.BuildOrderAllChannels(LiveInputFlags()); }

void CWvWaveGraphFunc::LoadChannelSelection() {
  const int* flags = LiveInputFlags();
  const std::string unit = g_pRecCondition ? g_pRecCondition->GetCurrentUnitText() : std::string();
  for (int c = 0; c < wv::kChannelCount; ++c) {
    // Every selection is cleared first, so a channel is selected only when it has input and its
    // trimmed unit text equals the current unit text exactly.
    displayOrder.selection[c] = 0;
    if (flags[c] != 1 || !g_pRecCondition) continue;
    const std::string channelUnit = TrimBlanks(wv::ReadTextField(g_pRecCondition->LiveHeader().channels[c].unit));
    if (channelUnit == unit) displayOrder.selection[c] = 1;
  }
}

int CWvWaveGraphFunc::BuildOrderSelectedChannels() { return displayOrder.BuildOrderSelectedChannels(LiveInputFlags()); }

// ---- Fonts --------------------------------------------------------------------------------------

void CWvWaveGraphFunc::DeleteFonts() {
  // Each handle is set to null after it is deleted, so calling DeleteFonts twice, or calling
  // CreateCaptionFonts again, frees nothing twice.
  for (HFONT* f : {&textFont, &verticalFont, &tickFont, &eventFont, &indexFont}) {
    if (*f) ::DeleteObject(*f);
    *f = nullptr;
  }
}

void CWvWaveGraphFunc::CreateCaptionFonts() {
  DeleteFonts();
  // The smaller ratio keeps the text in proportion: with ratioX 2 and ratioY 3, r is 2, the text
  // font is 24 by 12, the vertical font 36 high and 12 wide, and tick and index fonts are 200
  // tenths, which is 27 pixels.
  const double r = std::min(ratioX, ratioY);
  textLogFont.lfHeight = static_cast<LONG>(12 * r);
  textLogFont.lfWidth = static_cast<LONG>(6 * r);
  textLogFont.lfEscapement = 0;
  textLogFont.lfOrientation = 0;
  textFont = ::CreateFontIndirect(&textLogFont);
  verticalLogFont.lfHeight = static_cast<LONG>(12 * ratioY);
  verticalLogFont.lfWidth = static_cast<LONG>(6 * r);
  verticalLogFont.lfEscapement = 900;
  verticalLogFont.lfOrientation = 900;
  verticalFont = ::CreateFontIndirect(&verticalLogFont);
  tickFont = MakePointFont(static_cast<int>(100 * r), kPGothic);
  // The event font scales with ratioX alone, because event letters are spaced along the time axis.
  eventFont = MakePointFont(static_cast<int>(100 * ratioX), kPGothic);
  indexFont = MakePointFont(static_cast<int>(100 * r), kPGothic);
}

// Only the fonts are rebuilt here; slots pick up the new ratios and origin the next time their
// device rectangle is set.
void CWvWaveGraphFunc::SetPrintRatios(double rx, double ry, int ox, int oy) {
  ratioX = rx;
  ratioY = ry;
  originX = ox;
  originY = oy;
  CreateCaptionFonts();
}

SIZE CWvWaveGraphFunc::GetCharCellSize(int sizeCode) {
  static constexpr SIZE kCells[11] = {{4, 8},   {5, 10},  {6, 12},  {7, 14},  {8, 16}, {9, 18},
                                      {10, 20}, {12, 24}, {14, 28}, {15, 30}, {17, 34}};
  // Size codes 0 to 10 index the table, and any other code gets 7 by 14, the cell of code 3.
  return (sizeCode >= 0 && sizeCode <= 10) ? kCells[sizeCode] : SIZE{7, 14};
}

int CWvWaveGraphFunc::GetLabelDigits(int widthClass) {
  switch (widthClass) {
    case 0: return 6;
    case 1: return 7;
    case 3: return 9;
    case 4: return 10;
    case 5: return 11;
    case 6: return 12;
    // Class 2 and any unknown class fall to the default of 8, which fills the gap between 7 and 9.
    default: return 8;
  }
}

// ---- Band texts ---------------------------------------------------------------------------------

void CWvWaveGraphFunc::EventLetter(WvMarkPainter& paint, int sample, int type) {
  // Types 1 to 26 become 'A' to 'Z' through 64 + type, so 3 gives 'C'; any other type draws
  // nothing.
  if (type < 1 || type > 26) return;
  const CWvDrawSlot& band = Slot(kEventLetterSlot);
  paint.CentredText(band.DeviceX(sample), band.deviceTop, std::string(1, static_cast<char>(64 + type)));
}

void CWvWaveGraphFunc::EventComment(WvMarkPainter& paint, int sample, const std::string& text) {
  const CWvDrawSlot& band = Slot(kEventLetterSlot);
  // Comments are passed through wv::CutText with a limit of 16 before they are centred on the
  // sample.
  paint.CentredText(band.DeviceX(sample), band.deviceTop, wv::CutText(text, 16));
}

void CWvWaveGraphFunc::IndexNumber(WvMarkPainter& paint, int sample, int number) {
  const CWvDrawSlot& band = Slot(kIndexNumberSlot);
  char text[16];
  // "%2d" pads a single digit to two characters, and the text is centred 6 pixels right of the
  // sample's x.
  std::snprintf(text, sizeof text, "%2d", number);
  paint.CentredText(band.DeviceX(sample) + 6, band.deviceTop, text);
}

void CWvWaveGraphFunc::DrawEventLetter(HDC dc, int sample, int type) {
  // Each Draw function makes a painter with the font and colour of its mark kind and hands it to
  // the matching band text function.
  WvMarkPainter paint(dc, eventFont, eventBase.colour);
  EventLetter(paint, sample, type);
}

void CWvWaveGraphFunc::DrawEventComment(HDC dc, int sample, const std::string& text) {
  WvMarkPainter paint(dc, eventFont, eventBase.colour);
  EventComment(paint, sample, text);
}

void CWvWaveGraphFunc::DrawIndexNumber(HDC dc, int sample, int number) {
  WvMarkPainter paint(dc, indexFont, indexBase.colour);
  IndexNumber(paint, sample, number);
}
