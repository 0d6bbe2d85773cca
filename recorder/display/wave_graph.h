// The waveform graph engine: one plain member of the document. It owns no window; it keeps the
// geometry and drawing state of the waveform screen (70 drawing slots, fonts, the display-channel
// order, the display window with a per-channel trace cache, the graph-scale block and the line
// cursors) and draws on whatever device context it is handed: the view's off-screen context, a
// window context for immediate drawing, or a printer context.
//
// The view's paint hands its off-screen context to DrawWholeGraph (or ScrollInDC); the layout
// follows the view window's rectangle and the bars stacked in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/wingdi.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/edit_modes.h"
#include "recorder/core/graph_edit_seam.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/draw_slot.h"
#include "recorder/display/graph_peers.h"

class CDC;
class CWvGraphDrawFunc;
class WvMarkPainter;

namespace wv::graph {
inline constexpr int kSlotCount = 70;
inline constexpr int kTextSlot = 57;
inline constexpr int kAxisSlot = 58;
inline constexpr int kGridSlot = 59;
inline constexpr int kEventLetterSlot = 52;
inline constexpr int kEventLineSlot = 53;
inline constexpr int kIndexLineSlot = 55;
inline constexpr int kIndexNumberSlot = 56;
inline constexpr int kFrameSlot = 62;
inline constexpr int kCursorSlot = 65;
inline constexpr int kBarCount = 10;
inline constexpr int kTraceBufferPoints = 5000;
inline constexpr int kPlainTracePoints = 2400;  // up to this many samples are drawn one by one
inline constexpr int kScrollRange = 10000;      // scroll-bar positions 0..10000
inline constexpr double kFrameWorld = 100000.0;

// Scroll commands of the display window.
enum ScrollCode : int {
  kScrollNone = 0,
  kScrollRecordedStart = 1,
  kScrollStart = 2,
  kScrollKeep = 3,
  kScrollKeep4 = 4,
  kScrollToStored = 5,
  kScrollReread = 6,
  kScrollReread7 = 7,
  kScrollCentre = 20,
  kScrollHome = 21,
  kScrollEnd = 22,
  kScrollPageForward = 23,
  kScrollHalfForward = 24,
  kScrollQuarterForward = 25,
  kScrollFifthForward = 26,
  kScrollPageBack = 27,
  kScrollHalfBack = 28,
  kScrollQuarterBack = 29,
  kScrollFifthBack = 30,
  kScrollSecondForward = 31,
  kScrollSecondBack = 32,
};

// Label modes of the linear axes.
inline constexpr int kNoLabels = 0;
inline constexpr int kEveryLabel = 1;
inline constexpr int kEndLabels = 2;

// Event draw types.
enum EventDrawType : int {
  kEventHidden = 0,
  kEventLetterTick = 1,
  kEventLetterLine = 2,
  kEventCommentLine = 3,
  kEventCommentTick = 4,
};
}  // namespace wv::graph

// The time axis along the frame's bottom.
struct WvTimeAxisRecord {
  double start = 0.0;  // s
  double end = 10.0;   // s per screen
  double step = 1.0;   // grid step, s
  int minorTicks = 0;
  int decimals = 1;
  int labelsOn = 1;
  int timeGridOn = 0;
  char side = 'a';
};

// Base size and colour of one of the engine's fonts.
struct WvFontBase {
  int height = 0;
  int width = 0;
  COLORREF colour = 0;
};

// Settings the engine keeps on behalf of other parts (their meaning is theirs).
struct WvGraphKeptSettings {
  int rangeTemplateInts[3] = {0, 1, 16};
  double rangeTemplateMax = 5.0;
  double rangeTemplateMin = -5.0;
  double rangeTemplateStep = 2.5;
  int calibTargetPoint = 1;  // 1 = P2
  int calibFromChannel = 1;
  int calibToChannel = 16;
  double calibVoltValue = 1.0;
  double calibScaleValue = 1.0;
  double recordItems[2] = {1.0, 1.0};  // the first is the minimum record time in s
  int editChannel = 0;
  int editKind = wv::kEditNone;      // wv::EditKind
  int editMouseMode = wv::kSubNone;  // wv::EditSubMode
  int editSubState = 0;
  int detrendReference = 1;  // 0 zero, 1 start, 2 end
  // The sine and sweep-sine generators, kept while their panels are closed: the position of the
  // channel among the recorded ones (1-based), the amplitude both share, their frequencies (Hz)
  // and the sine's starting phase (degrees).
  int generatorPosition = 1;
  double generatorAmplitude = 1.0;
  double sineFrequency = 1.0;
  double sweepStart = 0.0;
  double sweepEnd = 1.0;
  double sinePhase = 0.0;
  double arithmeticConstant = 1.0;
  int arithmeticOperation = 0;
};

// The trace cache: raw points of each channel for the window they were computed for.
struct WvTraceCache {
  int pointCount = 0;
  int samplesPerPoint = 0;
  int centring = 1;  // scroll command 20 centres the window on its target
  int valid[wv::kChannelCount] = {};
  int windowStart[wv::kChannelCount] = {};
  int windowEnd[wv::kChannelCount] = {};
};

// Result of a scroll command: the window's first frame in the interleaved memory and its samples.
struct WvWindowSpan {
  std::int64_t offset = 0;
  int count = 0;
};

class CWvWaveGraphFunc : public WvGraphEditSeam {
 public:
  CWvWaveGraphFunc();
  ~CWvWaveGraphFunc() override;
  CWvWaveGraphFunc(const CWvWaveGraphFunc&) = delete;
  CWvWaveGraphFunc& operator=(const CWvWaveGraphFunc&) = delete;

  // Points the published plain-data pointers at this engine's members and registers the
  // engine's operations with the settings store and the core.
  void Publish();
  static void Unpublish();

  // ---- Binding and layout ---------------------------------------------------------------
  void AttachView(HWND view, CWvGraphDrawFunc* plot);
  void BindClientArea(HWND view);
  RECT StackBarRect(int index, RECT bar, int gap);
  void ClearBarRect(int index);
  RECT GetPlotRect() const;
  RECT BelowBarRect(int index, int gap, RECT size) const;
  RECT PlaceSidePanel(int index, RECT size);
  RECT GetViewClientRect() const;
  RECT ComputePlotArea(int dl, int dt, int dr, int db);
  RECT LayoutFrame();
  void SplitPanes(RECT frame);
  void SetOverlayPanes(RECT frame);
  void SetAllChannelWindows();
  void SetChannelWindow(int channel);

  // ---- Redraw sequences -----------------------------------------------------------------
  void DrawWholeGraph(HDC dc, int scrollCode);
  void DrawWholeGraph(CDC* dc, int scrollCode);
  void ScrollInDC(HDC dc, int scrollCode);
  void ScrollLive(HDC dc, int scrollCode);

  // ---- Slots and drawing primitives -----------------------------------------------------
  void SetSlotDevice(int slot, int left, int top, int right, int bottom);
  void SetSlotWorld(int slot, double x0, double y0, double x1, double y1);
  void SetScratchSlot(int slot, int left, int top, int right, int bottom);
  void SelectSlot(int slot);
  RECT WorldRectToDevice(double x0, double y0, double x1, double y1);
  void MoveToWorld(HDC dc, double x, double y);
  void LineToWorld(HDC dc, double x, double y);
  void LineWorld(HDC dc, double x0, double y0, double x1, double y1);
  void CreateSlotPen(int slot, int style, int width, COLORREF colour);
  void SetCurrentSlotPen(COLORREF colour);
  void SetSlotPenColor(COLORREF colour);
  void SetSlotPenStyle(int style);
  void ClearSlotArea(HDC dc, int slot);
  void ClearEventBand(HDC dc, int lower);
  void ClearClientArea(HDC dc);
  void DrawSlotFrame(HDC dc, int kind, int slot);
  void CopyAxisSlots(int slot);
  const CWvDrawSlot& Slot(int slot) const { return slots[ClampSlot(slot)]; }
  CWvDrawSlot& Slot(int slot) { return slots[ClampSlot(slot)]; }
  static int ClampSlot(int slot) {
    return slot < 0 ? 0 : (slot >= wv::graph::kSlotCount ? wv::graph::kSlotCount - 1 : slot);
  }

  // ---- Display order --------------------------------------------------------------------
  void LoadDisplayFlags();
  void BuildDisplayOrder();
  int BuildOrderAllChannels();
  void LoadChannelSelection();
  int BuildOrderSelectedChannels();

  // ---- Fonts and band texts -------------------------------------------------------------
  void CreateCaptionFonts();
  void SetPrintRatios(double ratioX, double ratioY, int originX, int originY);
  static SIZE GetCharCellSize(int sizeCode);
  static int GetLabelDigits(int widthClass);
  void DrawEventLetter(HDC dc, int sample, int type);
  void DrawEventComment(HDC dc, int sample, const std::string& text);
  void DrawIndexNumber(HDC dc, int sample, int number);

  // ---- Axes, grids and captions ---------------------------------------------------------
  void DrawHorizontalAxis(HDC dc, int slot, double min, double max, double step, int minor, int decimals, int labelMode,
                          int grid, char side);
  void DrawVerticalAxis(HDC dc, int slot, double min, double max, double step, int minor, int decimals, int labelMode,
                        int grid, char side);
  void DrawLogAxis(HDC dc, int slot, double min, double max, int labelMode, int grid);
  void DrawLogVerticalAxis(HDC dc, int slot, double min, double max, int labelMode, int grid);
  void DrawTimeAxis(HDC dc, double start, double end, double step, int minor, int decimals, int labels);
  void DrawAxes(HDC dc);
  void DrawFrameAxes(HDC dc);
  void DrawYAxesPanes(HDC dc);
  void DrawTimeGridPanes(HDC dc);
  void DrawYAxisOverlay(HDC dc);
  void DrawTimeGridOverlay(HDC dc);
  void DrawChannelCaptions(HDC dc);
  void DrawOverlayCaptions(HDC dc);
  void DrawTickLabel(HDC dc, int x, int y, double value, int decimals, char side);
  void DrawValueLabel(HDC dc, int x, int y, double value, int decimals, char side);
  void DrawEndLabel(HDC dc, int x, int y, double value, int decimals, char side, int end);
  // A label of a vertical axis: the tick's y, its value, for an end label the direction it
  // moves toward the pane (1 down for the top end, -1 up for the bottom end, 0 none), and its
  // own decimals where they differ from the axis's (those of a logarithmic axis's decade).
  struct SideLabel {
    int y;
    double value;
    int endShift;
    int decimals = -1;
  };
  void DrawSideLabels(HDC dc, int x, int top, int bottom, const std::vector<SideLabel>& labels, int decimals,
                      char side);
  void DrawTimeLabel(HDC dc, int kind, int x, int y, double seconds, int decimals, char side);
  static char NormaliseSide(char side);

  // ---- Axis ticks of the analysis graphs ------------------------------------------------
  // Linear ticks along the slot's horizontal (A) or vertical (B) axis from min to max every
  // step; label flag 1 labels every tick, 2 also draws the zero line; tick style 1 puts the
  // ticks on the near edge (bottom, left) only, any other style on both edges. The label code
  // (100 below, 108 left of the axis) is where the axis routines put their labels anyway.
  void DrawYAxisTicksA(HDC dc, int slot, double min, double max, double step, int tickStyle, int decimals,
                       int labelFlag, int grid, int labelCode);
  void DrawYAxisTicksB(HDC dc, int slot, double min, double max, double step, int tickStyle, int decimals,
                       int labelFlag, int grid, int labelCode);
  // Decade ticks with minor ticks at 2..9 of each decade along the horizontal (first) or the
  // vertical (second) axis of a slot whose world coordinate is the decimal logarithm.
  void DrawLogAxisTicks(HDC dc, int slot, double min, double max, int labelFlag, int grid);
  void DrawLogAxisTicks2(HDC dc, int slot, double min, double max, int labelFlag, int grid);

  // ---- Text placement -------------------------------------------------------------------
  void DrawSlotText(HDC dc, int slot, int code, const std::string& text, int dx, int dy);
  void DrawChannelValueText(HDC dc, int slot, int code, int orientation, const std::string& text, int maxChars, int dx,
                            int dy, COLORREF colour);
  void DrawStackedCaption(HDC dc, int k, int slot, const std::string& text, int maxChars, COLORREF colour);
  void DrawBoxedText(HDC dc, const std::string& text);
  void DrawTextTo(int target, HDC dc, int slot, int column, int row, int gap, const std::string& text);
  SIZE MeasureReferenceLabel(HDC dc, int wide);
  POINT PlaceTextByCode(HDC dc, int code, int w, int h, int dx, int dy, RECT r);
  POINT PlaceSideTextByCode(HDC dc, int code, int orientation, int w, int h, int dx, int dy, RECT r);

  // ---- Traces ---------------------------------------------------------------------------
  void DrawTracesFromMemory(HDC dc, std::int64_t first, int count);
  void DrawTracesFromMemory2(HDC dc, std::int64_t first, int count);
  int DecimateTrace(int channel, std::int64_t first, int count, std::int16_t* buffer, int* samplesPerPoint);
  void ClearTraceCache();
  void SetDecimation();
  void PositionTracePens(int x, int count, const int* channels, const int* positions, const int* frame);
  void PositionTracePens2(int x, int count, const int* channels, const int* positions, const int* frame);
  void DrawTraceSegments(HDC dc, int x, int count, const int* channels, const int* positions, const int* frame);
  void DrawTraceSegments2(HDC dc, int x, int count, const int* channels, const int* positions, const int* frame);
  // A block of the analog sweep: `count` frames of `width` values each, frame k at sweep position
  // x + k, every displayed channel drawn on from its last point through all of them (per device
  // column its lowest and highest value, in the order they came), y kept within the channel's
  // pane or the frame. While `positioned` is false the block's first frame only places the pens.
  void DrawSweepBlock(HDC dc, int x, const LONG* frames, int count, int width, bool clipToPane, bool positioned);
  void ResetLiveWindow(int reset);
  // Perspiration view (the rings come from the acquisition pipeline).
  void SetLiveRings(WvLiveRings* rings) { liveRings_ = rings; }
  // The view's off-screen context, which the live redraws draw into before copying.
  void SetOffscreenDC(HDC dc) { offscreen_ = dc; }
  void RestartLiveFrame();
  void RedrawLiveFrame();
  void RedrawLiveView(int scrollCode);
  void DrawLiveTraces(HDC dc);
  void DrawLiveCaptions(HDC dc);
  int DrawLiveSegment();
  int DrawLiveSegment2(int draw, HDC dc);
  void DrawLivePoints(HDC dc, int x, int count, const int* values);
  void PositionLivePoints(int x, int count, const int* values);

  // ---- Display window and scrolling -----------------------------------------------------
  int RecomputeSamplesPerScreen();
  WvWindowSpan ApplyScrollCommand(int code);
  int CanScroll(int code);
  void CenterWindowAt(int sample) override;
  int StartFromScrollPos(int position);
  int ScrollPosFromStart();
  int ScrollPageSize(int n);
  void DrawElapsedTime(HDC dc);
  void SetDisplayWindow(std::int64_t samples);
  int RecordLength() const;

  // ---- Event and index marks ------------------------------------------------------------
  void AddEventMarkNow(HDC dc, int number);
  void AddEventMarkAt(HDC dc, int number);
  void DrawEventMarkAt(HDC dc, int offset, int number);
  void DrawEventMarks(HDC dc);
  void DrawIndexMarkAt(HDC dc, int offset, int n);
  void DrawIndexMarks(HDC dc);
  void DrawIndexMarkPair(HDC dc, int k);
  void SetEventDrawType(int type);
  static std::string GetEventDrawTypeText(int type);

  // ---- Y ranges -------------------------------------------------------------------------
  void CheckChannelRanges();
  void CheckRange(double& min, double& max, double& step, int& decimals) const;
  void SaveDisplayState();
  void RestoreDisplayState();
  void LoadInputFlags();
  // The single-axis defaults of attach (the single-axis operations live with the auto-scale).
  void ResetSingleAxis() { singleAxis = WvSingleAxisRange{}; }
  int DisplayMode() const { return viewSettings.displayMode; }

  // ---- Line cursors ---------------------------------------------------------------------
  void ShowSpreadCursors(int on, int n);
  void ToggleCursors(int n);
  void CursorsOff();
  int CursorsOffInDC(HDC dc);
  int RemoveCursors();
  int DrawCursors(HDC dc);
  int DrawLineCursors(HDC dc);
  int EraseLineCursors(HDC dc);
  int DrawCursorOff(HDC dc, int i);
  void SetCursorPosition(HDC dc, int slot, int i, int sample);
  void EraseCursor(HDC dc, int i);
  void PlaceSpreadCursors(HDC dc);
  void ClearCursorsOutsideWindow();
  int HitTestCursor(POINT point, int& index) const;
  void AddCursorAtPoint(HDC dc, POINT point);
  void RemoveCursorAtPoint(HDC dc, POINT point);
  int BeginCursorDrag(HDC dc, POINT point);
  int DragCursor(HDC dc, UINT keys, int x);
  void EndCursorDrag(HDC dc);
  // An arrow key: the cursor last taken with the mouse moves one screen column (at least one
  // sample) left (-1) or right (1), inside the window; 0 when cursors are not shown.
  int StepKeyCursor(int direction);
  void ReadCursorValues(int i, int row);
  void ClearCursorReadouts();
  void NotifyCursorReadouts();
  int GetSelectionLength() const;
  int SpreadCursorPosition(int i, int n) const;
  int CursorDeviceX(int i) const;
  int GetArrowY(int i);
  void ResetMouseState();
  void ResetCursorState();

  // ---- Mouse dispatch and edit mouse modes ------------------------------------------------
  void HandleEditMouseDown(HDC dc, POINT point);
  void HandleEditMouseMove(HDC dc, POINT point, UINT keys);
  void HandleMouseUp(HDC dc, POINT point);
  void HandleMouse(HDC dc, POINT point, int event, UINT keys);
  void HandleDoubleClick(POINT point);
  void SetEditMode(int k);
  void ClearEditBar();

  // ---- Single-axis range, auto-scale and zoom ----------------------------------------------
  void SetSingleAxisRange(double a, double b);
  void SnapSingleAxisRange(double a, double b, double step);
  void ApplyOverlayRange();
  void RaiseYMax();
  void LowerYMax();
  void RaiseYMin();
  void LowerYMin();
  void ClampVoltRange();
  void AutoScaleChannels2();
  void AutoScaleChannels();
  void GetWindowValueRange(int channel, double& min, double& max) const;
  void GetAutoRange(int channel, double& min, double& max) const;
  void InitZoomList();
  std::string GetZoomText(int i) const;
  std::string FindZoomText(double value) const;
  double ParseZoomInput(const std::string& text) const;
  void ShiftRangesToPanes();
  std::string GetReferenceText();

  // ---- WvGraphEditSeam ------------------------------------------------------------------
  int EditKind() const override { return kept.editKind; }
  int EditChannel() const override { return kept.editChannel; }
  int DetrendReference() const override { return kept.detrendReference; }
  int ArithmeticOperation() const override { return kept.arithmeticOperation; }
  double ArithmeticConstant() const override { return kept.arithmeticConstant; }
  CWvLineCursorSet& LineCursors() override { return *cursors; }
  int PixelToSample(int x) const override;
  double PaneWorldWidth() const override;
  int PanePixelWidth() const override;
  void EraseCursors() override;
  void RepaintWithJobCode(int jobCode, int displayCommand) override;
  void RedrawCursorsInWindow() override;
  void RefreshReadoutEditLabels() override;

  // ---- Data -----------------------------------------------------------------------------
  HWND view = nullptr;
  CWvGraphDrawFunc* plot = nullptr;
  RECT barRects[wv::graph::kBarCount] = {};
  RECT sidePanelRect = {};
  int slotCount = wv::graph::kSlotCount;
  int currentSlot = 0;
  int textSlot = wv::graph::kTextSlot;
  int axisSlot = wv::graph::kAxisSlot;
  int gridSlot = wv::graph::kGridSlot;
  int edgeOffsetCode = 0;
  RECT frameRect = {};
  WvTimeAxisRecord timeAxis;
  int tickLength = 4;
  int minorTickLength = 2;
  int labelWidthClass = 4;
  double ratioX = 1.0;
  double ratioY = 1.0;
  int originX = 0;
  int originY = 0;
  double axisMinimum = 0.0;
  double axisMaximum = 1.0;
  double axisSpan = 1.0;
  double axisStep = 1.0;
  int axisMinor = 0;
  CWvDisplayChannelOrder displayOrder;
  double liveStep = 1.0;
  double zoomPercent = 100.0;
  int zoomIndex = 0;
  std::string zoomTexts[20];
  double zoomValues[10] = {};
  WvGraphKeptSettings kept;
  HFONT textFont = nullptr;
  HFONT verticalFont = nullptr;
  HFONT tickFont = nullptr;
  HFONT eventFont = nullptr;
  HFONT indexFont = nullptr;
  LOGFONT textLogFont = {};
  LOGFONT verticalLogFont = {};
  WvFontBase textBase;
  WvFontBase tickBase;
  WvFontBase eventBase;
  WvFontBase indexBase;
  CWvDrawSlot slots[wv::graph::kSlotCount];
  int decimationFlag = 0;
  int windowStart = 0;
  int windowEnd = 0;
  int samplesPerScreen = 0;
  int storedWindowStart = 0;
  int freqWindowStart = 0;
  int freqWindowEnd = 0;
  WvTraceCache traceCache;
  std::int16_t traceBuffers[wv::kChannelCount][wv::graph::kTraceBufferPoints] = {};
  HPEN xorPen = nullptr;
  COLORREF xorPenColour = 0xFF0000;
  // Aligned so that the doubles of the packed block lie on their natural boundaries.
  alignas(8) WvGraphScaleBlock graphScale{};
  alignas(8) WvYRangeRecord savedRanges[wv::kChannelCount] = {};
  WvSingleAxisRange singleAxis;
  WvGraphViewSettings viewSettings;
  std::unique_ptr<CWvLineCursorSet> cursors;

 private:
  CWvDrawSlot::Mapping SlotMapping() const;
  RECT ViewWindowRect() const;
  void SetAttachDefaults();
  void DeleteFonts();
  void BeginLinearAxis(int slot, double min, double max, double step, int minor);
  void DrawLinearAxis(HDC dc, int slot, double min, double max, double step, int minor, int decimals, int labelMode,
                      int grid, char side, bool vertical);
  void DrawLogarithmicAxis(HDC dc, int slot, double min, double max, int labelMode, int grid, bool vertical);
  // Marks through one painter for a whole run of them (mark_painter.h).
  WvMarkPainter EventMarkPainter(HDC dc) const;
  WvMarkPainter IndexMarkPainter(HDC dc) const;
  void DrawEventMarkWith(WvMarkPainter& paint, int offset, int number);
  void DrawIndexMarkWith(WvMarkPainter& paint, int offset, int n);
  void DrawIndexMarkPairWith(WvMarkPainter& paint, int k);
  void EventLetter(WvMarkPainter& paint, int sample, int type);
  void EventComment(WvMarkPainter& paint, int sample, const std::string& text);
  void IndexNumber(WvMarkPainter& paint, int sample, int number);
  void RedrawLive(bool withTraces);
  void DrawTraces(HDC dc, std::int64_t first, int count, bool clipToPane);
  // The analog sweep: `count` frames of `width` values, frame k at sweep position x + k, drawn for
  // the listed channels (the value of channel c at positions[c] in each frame).
  void DrawSweep(HDC dc, int x, int channelCount, const int* channels, const int* positions, const LONG* frames,
                 int count, int width, bool clipToPane, bool positioned);
  // Cursor glyphs: on = 1 draws, 0 draws off (the exclusive-or ones are their own inverse).
  void DrawCursorGlyphs(HDC dc, int i, bool on);
  void DrawCursorLine(HDC dc, int x);
  void DrawCursorMarker(HDC dc, int x, bool on);
  void DrawCursorArrow(HDC dc, int i, int x);
  void DrawCursorHandle(HDC dc, int x);
  void ShowDragPointer();
  void RefreshReadoutBar();
  bool SingleAxisUsesLinearTable() const;
  void GridStepOfUnit(double a, double b, double& step, int& decimals) const;
  double RawToValue(int channel, int raw) const;
  int RawRangeInWindow(int channel, int& lo, int& hi) const;
  void DrawLayoutAndAxes(HDC dc, bool clearFrame);
  void AddEventMark(HDC dc, int number, int liveOffset);
  int ChannelsPerFrame() const;
  double SamplingPeriodMs() const;

  WvLiveRings* liveRings_ = nullptr;
  HDC offscreen_ = nullptr;
};

// Default colour of channel 0..15; black for any other index.
COLORREF GetDefaultChannelColor(int channel);

// Label decimals of a value at a precision level (0..6).
void ScaleDigits(int level, double value, int& decimals);
// Grid step and label decimals of a range: the table of the first two single-axis units and the
// decade table of the others.
void GridStepLinear(double a, double b, double& step, int& decimals);
void GridStepLinear2(double a, double b, double& step, int& decimals);
