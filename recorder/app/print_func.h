// Printing of the current job's picture on one page: the waveform screen under a header block
// with the cursor readouts, laid out in millimetres on the chosen paper and drawn by the graph
// engine into the printer's context through its print ratios.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/wingdi.h"
#include "platform/print/winspool.h"

class CWvPrintFunc {
 public:
  ~CWvPrintFunc();
  // 2 when the print dialog is cancelled, 1 when the page was printed, 0 when the printer
  // refused the document or the page.
  int PrintJob(int type);
  int PrintPage(int type, HDC dc);
  // The graph height in mm.
  double LayoutPage(int type);
  void SetPrintScale();
  void ResetPrintScale();
  void PrintText(HDC dc, int x, int y, const std::string& text);
  void PrintBox(HDC dc, double left, double top, double right, double bottom);
  void PrintLine(HDC dc, double x1, double y1, double x2, double y2);
  void PrintGrid(HDC dc, double first, double left, double right, double top, double bottom);
  void PrintHeader(HDC dc);
  void PrintOneCursorReadout(HDC dc);
  void PrintTwoCursorReadout(HDC dc);
  // The power-spectrum page and its blocks (print_analysis.cpp).
  void PrintPowerSpectrum(HDC dc);
  void PrintPowerTable(HDC dc);
  void PrintAnalysisConditions(HDC dc);
  // The filter-design job's page: the FIR characteristic, or one page per notch filter design
  // with the notch-parameter block of each (print_analysis.cpp).
  void PrintFilter(HDC dc);
  void PrintNotchParams(HDC dc);
  // Text size code of PrintText: the graph engine's character cell of the code, doubled, sized
  // for the printer's dots (PrintedCharCell).
  void SetTextSize(int code);
  void ReadPrinterSettings(const DEVMODE& mode);
  void SetDefaults();

  // The print dialog of the print commands (owned; null when it could not be made).
  void* printDialog = nullptr;
  void (*deletePrintDialog)(void*) = nullptr;
  std::string text;

  std::string deviceName;
  int paperCode = 9;
  int orientation = 1;
  int usableLong = 0, usableShort = 0;  // 0.1 mm
  double usableLongMm = 0.0, usableShortMm = 0.0;
  int scale = 100;
  int resolution = 600;
  int colourMode = 1;
  int charSizeCode = 6;
  int cellWidth = 20, cellHeight = 40;
  int margins[4] = {};
  double header[4] = {};  // left, top, right, bottom (mm)
  // Width of the header's box on the paper.
  static constexpr double kHeaderWidthMm = 186;
  // Width of the analysis-condition box on the paper.
  static constexpr double kConditionWidthMm = 140;
  double cursorBox[4] = {};  // left, top, right, bottom
  double conditionBox[4] = {};
  double graph[4] = {};
  int lineHeight = 0;
  HDC printerDc = nullptr;

 private:
  // Bytes of the comment on each of the header's two comment lines.
  static constexpr std::size_t kCommentLineBytes = 120;
  // Height of the cursor block and the gap between the blocks under the header.
  static constexpr double kCursorBlockMm = 10;
  static constexpr double kBlockGapMm = 2;
  // Width of a cursor table's first column.
  static constexpr double kFirstColumnMm = 24;
  // A text of a cursor table: its value column (-1 the first column) and row (0 or 1).
  struct TableText {
    int column, row;
    std::string text;
  };
  // The grid over the cursor block with its texts, each inside its cell.
  void PrintTable(HDC dc, const std::vector<TableText>& texts);
  // Narrows the letters (their height with them) until `widest` no longer exceeds `room` dots.
  void NarrowLettersTo(int room, const std::function<int()>& widest);
  // Whether the spectrum page prints its cursor table, and its analysis conditions.
  bool PrintsPowerTable() const;
  bool PrintsAnalysisConditions() const;
  int Px(double mm) const;
  // The font of PrintText, and the width a text takes in it.
  HFONT MakeFont() const;
  int TextWidth(HDC dc, const std::string& text) const;
  void PrintReadoutValues(HDC dc, bool two);
  // The analysis engine's condition and result blocks in one row from (x, y), lines `step` apart.
  void PrintConditionBlocks(HDC dc, int x, int y, int step);
  // Where the texts `print` would print reach from (x, y): their right end and the bottom of their
  // cells; nothing is printed.
  RECT MeasureTexts(int x, int y, const std::function<void()>& print);
  // While measuring, the extent PrintText widens instead of printing.
  RECT* measured_ = nullptr;
};

// Dots per inch of the printer the page's character cells are sized for.
inline constexpr int kCellDotsPerInch = 600;
// The character cell of a text size code on a printer of `dotsPerInch`, in its dots: the graph
// engine's cell of the code doubled, at the same size on the paper whatever the printer's dots.
SIZE PrintedCharCell(int code, int dotsPerInch);

// Printer pixels per screen pixel of the graph, limited to 0.1..10000 (1 when both are empty).
double PrintRatio(int printerPixels, int screenPixels);
