#include "recorder/app/print_func.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/base/winerror.h"
#include "platform/commdlg/afx_dialogs.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/core/job_state.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/graph_text.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace {

enum PaperCode : int { kA3 = 8, kA4 = 9, kB5 = 13 };
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr int kMonochrome = 1;

struct Paper {
  int code, shortSide, longSide, longMargin, shortMargin1, shortMargin2;
};
constexpr Paper kPapers[] = {
    {kA3, 2970, 4200, 70, 50, 50}, {kA4, 2100, 2970, 60, 80, 40}, {kB5, 1820, 2570, 60, 80, 40}};

const Paper& PaperOf(int code) {
  for (const Paper& p : kPapers)
    if (p.code == code) return p;
  return kPapers[1];
}

int ResolutionOfQuality(int quality) {
  switch (quality) {
    case -4: return 600;
    case -3: return 400;
    case -2: return 200;
    case -1: return 100;
    default: return quality > 0 ? quality : 600;
  }
}

// The full path of the record on the screen, or its title when it came from no file.
std::string ShownRecordPath() {
  if (!g_pDataFile) return "";
  const std::string& path = g_pDataFile->fileTypes.Entry(wv::files::kWaveFile).lastFullPath;
  return path.empty() ? g_pDataFile->fileTypes.GetWaveFileName() : path;
}

}  // namespace

double PrintRatio(int printerPixels, int screenPixels) {
  const double ratio = printerPixels / static_cast<double>(screenPixels);
  // An empty rectangle on both sides gives 0/0: no scale at all, which stays 1.
  if (std::isnan(ratio)) return 1.0;
  return std::clamp(ratio, 0.1, 10000.0);
}

CWvPrintFunc::~CWvPrintFunc() {
  if (printDialog && deletePrintDialog) deletePrintDialog(printDialog);
  printDialog = nullptr;
}

void CWvPrintFunc::SetDefaults() {
  paperCode = kA4;
  orientation = kPortrait;
  usableLong = usableShort = 0;
  usableLongMm = usableShortMm = 0.0;
  scale = 100;
  resolution = ResolutionOfQuality(-4);
  colourMode = kMonochrome;
  SetTextSize(6);
}

void CWvPrintFunc::ReadPrinterSettings(const DEVMODE& mode) {
  deviceName = wv::mbcs::CopyFromField(mode.dmDeviceName);
  paperCode =
      (mode.dmPaperSize == kA3 || mode.dmPaperSize == kA4 || mode.dmPaperSize == kB5) ? mode.dmPaperSize : short{kA4};
  orientation = mode.dmOrientation == kLandscape ? kLandscape : kPortrait;
  scale = mode.dmScale == 0 ? 100 : mode.dmScale;
  resolution = ResolutionOfQuality(mode.dmPrintQuality);
  colourMode = mode.dmColor;
  const Paper& p = PaperOf(paperCode);
  usableLong = p.longSide - p.longMargin - 50;
  usableShort = p.shortSide - p.shortMargin1 - p.shortMargin2;
  usableLongMm = usableLong / 10.0;
  usableShortMm = usableShort / 10.0;
  margins[0] = p.longMargin;
  margins[1] = p.shortMargin1;
  margins[2] = p.shortMargin2;
  margins[3] = 50;
}

int CWvPrintFunc::Px(double mm) const { return static_cast<int>(mm * resolution / 25.4); }

int CWvPrintFunc::PrintJob(int type) {
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  SetDefaults();
  CPrintDialog local(FALSE);
  CPrintDialog& dialog = printDialog ? *static_cast<CPrintDialog*>(printDialog) : local;
  if (dialog.DoModal() != IDOK) return 2;
  HDC dc = dialog.GetPrinterDC();
  if (!dc) return 0;
  ::SetMapMode(dc, MM_TEXT);
  ReadPrinterSettings(*dialog.GetDevMode());
  DOCINFO doc{};
  doc.cbSize = sizeof doc;
  // The document bears the shown record's name: a printer that writes a file proposes it there.
  const std::string record = ShownRecordPath();
  doc.lpszDocName = record.empty() ? nullptr : record.c_str();
  ::SetLastError(ERROR_SUCCESS);
  // A document the printer refuses is reported instead of printing nothing in silence; one whose
  // output file the user declined to name is a cancelled print.
  if (::StartDoc(dc, &doc) <= 0) {
    const bool cancelled = ::GetLastError() == ERROR_CANCELLED;
    ::DeleteDC(dc);
    dialog.m_pd.hDC = nullptr;
    return cancelled ? 2 : 0;
  }
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  lineHeight = tm.tmExternalLeading + tm.tmHeight;
  printerDc = dc;
  const int printed = PrintPage(type, dc);
  if (printed) {
    ::EndDoc(dc);
  } else {
    ::AbortDoc(dc);
  }
  printerDc = nullptr;
  ::DeleteDC(dc);
  dialog.m_pd.hDC = nullptr;
  return printed;
}

int CWvPrintFunc::PrintPage(int type, HDC dc) {
  if (::StartPage(dc) <= 0) return 0;
  LayoutPage(type);
  if (type == wv::kJobWaveDisplay || type == wv::kJobEcgEditing) {
    PrintHeader(dc);
    const CWvLineCursorSet* c = g_pLineCursors;
    const bool loaded = g_pADRecord && g_pADRecord->fileLoaded;
    if (loaded && c && c->cursorsOn && c->readoutNotify) {
      if (c->cursorCount == 1) PrintOneCursorReadout(dc);
      if (c->cursorCount == 2) PrintTwoCursorReadout(dc);
    }
    SetPrintScale();
    if (g_pWaveGraph) g_pWaveGraph->DrawWholeGraph(dc, wv::graph::kScrollKeep);
    ResetPrintScale();
  } else if (type == wv::kJobFrequencyDisplay) {
    // The analysis on screen: the power spectrum or the transfer function.
    PrintPowerSpectrum(dc);
  } else if (type == wv::kJobFilterDesign) {
    PrintFilter(dc);
  }
  return ::EndPage(dc) > 0 ? 1 : 0;
}

double CWvPrintFunc::LayoutPage(int type) {
  const bool portrait = orientation == kPortrait;
  const double w = portrait ? usableShortMm : usableLongMm;
  const double h = portrait ? usableLongMm : usableShortMm;
  const double t = portrait ? 10.0 : 0.0;
  // Landscape leaves the page no gap above its header: the usable height is centred on the paper,
  // so that the header box's top line is printed on it.
  const Paper& paper = PaperOf(paperCode);
  const double y0 = portrait ? 0.0 : (paper.shortSide - usableShort) / 20.0;
  const int channels = g_pWaveGraph ? g_pWaveGraph->displayOrder.count : 0;
  double hp = h;
  if (portrait) {
    const bool tall = (type == wv::kJobWaveDisplay && channels >= 2) || type == wv::kJobFrequencyDisplay ||
                      type == wv::kJobFilterDesign;
    hp = (tall ? 0.95 : 0.7) * h;
  }
  // A spectrum page with both the cursor table and the analysis conditions has the conditions
  // under the table, and its graph that much lower.
  const double below = type == wv::kJobFrequencyDisplay && PrintsPowerTable() && PrintsAnalysisConditions()
                           ? kCursorBlockMm + kBlockGapMm
                           : 0.0;
  header[0] = 10, header[1] = y0 + t, header[2] = w, header[3] = y0 + t + 46;
  cursorBox[0] = 10, cursorBox[1] = y0 + t + 51, cursorBox[2] = w - 2, cursorBox[3] = cursorBox[1] + kCursorBlockMm;
  conditionBox[0] = 10, conditionBox[1] = y0 + t + 51 + below, conditionBox[2] = w,
  conditionBox[3] = conditionBox[1] + 12;
  graph[0] = 10, graph[1] = y0 + t + 51, graph[2] = w, graph[3] = y0 + hp;
  const bool loaded = g_pADRecord && g_pADRecord->fileLoaded;
  const bool cursorsOn = g_pLineCursors && g_pLineCursors->cursorsOn;
  double top = 0.0;
  if (type == wv::kJobFrequencyDisplay)
    top = t + 68;
  else if (loaded && cursorsOn)
    top = t + 66;
  if (top > 0.0) {
    graph[1] = y0 + top + below;
    graph[3] = y0 + (portrait ? top + hp - t - 60 : h);
  }
  return hp - t - 60 - below;
}

void CWvPrintFunc::SetPrintScale() {
  if (!g_pWaveGraph) return;
  const double p = resolution / 25.4;
  const RECT r = g_pWaveGraph->GetPlotRect();
  const int x0 = static_cast<int>(p * graph[0]);
  const int y0 = static_cast<int>(p * graph[1]);
  const double rx = PrintRatio(static_cast<int>(p * graph[2]) - x0, r.right - r.left);
  const double ry = PrintRatio(static_cast<int>(p * graph[3]) - y0, r.bottom - r.top);
  g_pWaveGraph->SetPrintRatios(rx, ry, x0, y0 - static_cast<int>(r.top * ry));
}

void CWvPrintFunc::ResetPrintScale() {
  if (g_pWaveGraph) g_pWaveGraph->SetPrintRatios(1.0, 1.0, 0, 0);
}

HFONT CWvPrintFunc::MakeFont() const {
  return ::CreateFont(cellHeight, cellWidth, 0, 0, 100, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, "ＭＳ ゴシック");
}

void CWvPrintFunc::PrintText(HDC dc, int x, int y, const std::string& s) {
  if (measured_) {
    measured_->right = std::max<LONG>(measured_->right, x + TextWidth(dc, s));
    measured_->bottom = std::max<LONG>(measured_->bottom, y + cellHeight);
    return;
  }
  HFONT font = MakeFont();
  HGDIOBJ old = ::SelectObject(dc, font);
  const int mode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = ::SetTextColor(dc, RGB(0, 0, 0));
  ::TextOut(dc, x, y, s.c_str(), static_cast<int>(s.size()));
  ::SetTextColor(dc, colour);
  ::SetBkMode(dc, mode);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
}

int CWvPrintFunc::TextWidth(HDC dc, const std::string& s) const {
  HFONT font = MakeFont();
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  return size.cx;
}

void CWvPrintFunc::PrintLine(HDC dc, double x1, double y1, double x2, double y2) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, Px(x1), Px(y1), nullptr);
  ::LineTo(dc, Px(x2), Px(y2));
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void CWvPrintFunc::PrintBox(HDC dc, double left, double top, double right, double bottom) {
  PrintLine(dc, left, top, right, top);
  PrintLine(dc, right, top, right, bottom);
  PrintLine(dc, right, bottom, left, bottom);
  PrintLine(dc, left, bottom, left, top);
}

void CWvPrintFunc::PrintGrid(HDC dc, double first, double left, double right, double top, double bottom) {
  PrintBox(dc, left, top, right, bottom);
  const double column = (right - left - first) / 8.0;
  for (int i = 0; i < 8; ++i) PrintLine(dc, left + first + i * column, top, left + first + i * column, bottom);
  PrintLine(dc, left, (top + bottom) / 2.0, right, (top + bottom) / 2.0);
}

void CWvPrintFunc::PrintHeader(HDC dc) {
  PrintBox(dc, header[0], header[1], header[0] + kHeaderWidthMm, header[3]);
  SetTextSize(8);
  const int x = Px(header[0] + 1);
  const int top = Px(header[1] + 1);
  WvWaveHeader empty{};
  WvWaveHeader& h = g_pRecCondition ? g_pRecCondition->LiveHeader() : empty;
  if (h.experimentNumber < 0) h.experimentNumber = 0;
  const std::time_t start = static_cast<std::time_t>(h.startDate);
  std::tm when{};
  gmtime_r(&start, &when);
  char date[64], time[64], length[64];
  std::strftime(date, sizeof date, "%Y年%m月%d日", &when);
  std::strftime(time, sizeof time, "%H時%M分%S秒", &when);
  int clock = 0;
  for (int i = 0; i < wv::kRateCount; ++i)
    if (wv::RatePeriodMs(i) == h.samplingPeriodMs) {
      clock = i;
      break;
    }
  // The length of the record on the page, read from a file or just recorded alike.
  const int seconds = std::max(static_cast<int>(h.samplesPerChannel * h.samplingPeriodMs / 1000.0), 0);
  std::snprintf(length, sizeof length, "%4d時%2d分%2d秒", seconds / 3600, seconds / 60 % 60, seconds % 60);
  const std::string comment(h.comment, strnlen(h.comment, sizeof h.comment));
  struct Line {
    const char* label;
    std::string value;
  };
  const Line lines[] = {
      {"File Name", g_pDataFile ? g_pDataFile->GetCurrentFileName() : ""},
      {"実験No", std::to_string(h.experimentNumber)},
      {"日付", date},
      {"時刻", time},
      {"実験者", std::string(h.experimenter, strnlen(h.experimenter, sizeof h.experimenter))},
      {"ｻﾝﾌﾟﾘﾝｸﾞ周期", g_pRecCondition ? g_pRecCondition->GetRateName(clock) : ""},
      {"収録時間", length},
      {"コメント", comment.substr(0, std::min<std::size_t>(comment.size(), kCommentLineBytes))},
  };
  const std::string rest =
      comment.size() > kCommentLineBytes ? "：" + comment.substr(kCommentLineBytes, kCommentLineBytes) : "";
  // Every colon stands in one column, right of the widest label (fourteen half-width cells at
  // least), whatever the widths of the labels' characters.
  const auto labelColumn = [&] {
    int width = 14 * cellWidth;
    for (const Line& line : lines) width = std::max(width, TextWidth(dc, line.label) + cellWidth / 2);
    return width;
  };
  const auto widestLine = [&] {
    int width = rest.empty() ? 0 : TextWidth(dc, rest);
    for (const Line& line : lines) width = std::max(width, TextWidth(dc, "：" + line.value));
    return labelColumn() + width;
  };
  // The page's cells are so many printer dots: at a coarse resolution a long comment would run
  // past the box and off the paper. The header's letters shrink until its widest line fits.
  NarrowLettersTo(Px(header[0] + kHeaderWidthMm - 1) - x, widestLine);
  // The lines are at least one character cell apart, whatever the printer's own font measures,
  // and close enough for all nine to stay inside the box: seven steps, the comment's second line
  // one height below its first, and that line's own height.
  const int height = std::max(lineHeight, cellHeight);
  const int room = Px(header[3] - 1) - top;
  const int step = std::max(std::min(height + height / 5, (room - 2 * height) / 7), 1);
  const int colonX = x + labelColumn();
  int y = top;
  for (const Line& line : lines) {
    PrintText(dc, x, y, line.label);
    PrintText(dc, colonX, y, "：" + line.value);
    y += step;
  }
  // The comment's rest, when there is one, one plain line below its first part.
  if (!rest.empty()) PrintText(dc, colonX, y - step + height, rest);
}

void CWvPrintFunc::NarrowLettersTo(int room, const std::function<int()>& widest) {
  for (int w = widest(); w > room && cellWidth > 1; w = widest()) {
    const int narrower = std::clamp(static_cast<int>(static_cast<long long>(cellWidth) * room / w), 1, cellWidth - 1);
    cellHeight = std::max(1, cellHeight * narrower / cellWidth);
    cellWidth = narrower;
  }
}

void CWvPrintFunc::PrintTable(HDC dc, const std::vector<TableText>& texts) {
  const double l = cursorBox[0], t = cursorBox[1], r = cursorBox[2], b = cursorBox[3];
  PrintGrid(dc, kFirstColumnMm, l, r, t, b);
  const double column = (r - l - kFirstColumnMm) / 8.0, rowHeight = (b - t) / 2.0;
  // A text starts a millimetre into its cell and ends half a millimetre before the next one:
  // the letters narrow until every text fits its column.
  const auto left = [&](int cell) { return cell < 0 ? l + 1 : l + kFirstColumnMm + 1 + cell * column; };
  const auto room = [&](int cell) { return Px(cell < 0 ? kFirstColumnMm - 1.5 : column - 1.5); };
  const auto overflow = [&] {
    double worst = 0.0;
    for (const TableText& text : texts)
      worst = std::max(worst, TextWidth(dc, text.text) / static_cast<double>(std::max(room(text.column), 1)));
    return worst;
  };
  // The columns differ in room: the letters narrow by the worst ratio, in thousandths.
  NarrowLettersTo(1000, [&] { return static_cast<int>(std::ceil(overflow() * 1000)); });
  // Each row's text stands in the middle of its half of the table.
  const int height = std::min(cellHeight, Px(rowHeight));
  for (const TableText& text : texts) {
    const int top = Px(t + text.row * rowHeight) + (Px(rowHeight) - height) / 2;
    PrintText(dc, Px(left(text.column)), top, text.text);
  }
}

void CWvPrintFunc::PrintReadoutValues(HDC dc, bool two) {
  const CWvLineCursorSet& c = *g_pLineCursors;
  SetTextSize(colourMode == kMonochrome ? 7 : 4);
  const double period = g_pRecCondition ? g_pRecCondition->LiveHeader().samplingPeriodMs : 1.0;
  auto elapsed = [&](int sample) {
    const double s = sample * period / 1000.0;
    const int hours = static_cast<int>(s / 3600), minutes = static_cast<int>(s / 60) % 60;
    return FormatElapsedTime(hours, minutes, s - hours * 3600 - minutes * 60);
  };
  std::vector<TableText> texts;
  const int p0 = c.cursorPositions[0], p1 = c.cursorPositions[1];
  if (two) {
    texts.push_back({-1, 0, elapsed(std::min(p0, p1))});
    texts.push_back({-1, 1, FormatDeltaTime(std::abs(p0 - p1) * period / 1000.0)});
  } else {
    texts.push_back({-1, 0, elapsed(c.cursorPositions[std::clamp(c.currentCursor, 0, wv::kMaxLineCursors - 1)])});
  }
  const CWvDisplayChannelOrder& order = g_pWaveGraph->displayOrder;
  int k = 0;
  int secondRowColumn = -1;
  for (int ch = 0; ch < wv::kChannelCount && k < order.count; ++ch) {
    const bool recorded = g_pRecCondition && g_pRecCondition->LiveHeader().inputFlags[ch] == 1;
    if (!recorded || order.displayOn[ch] != 1) continue;
    const int row = std::clamp(c.currentCursor, 0, 9);
    const double v = two ? std::fabs(c.readoutRows[1][k] - c.readoutRows[0][k]) : c.readoutRows[row][k];
    ++k;
    int column = ch, tableRow = 0;
    if (ch >= 8 || secondRowColumn >= 0) {
      secondRowColumn = secondRowColumn < 0 ? 0 : secondRowColumn + 1;
      column = secondRowColumn, tableRow = 1;
    }
    texts.push_back({column, tableRow, wv::graph::FormatReadout(ch, v)});
  }
  PrintTable(dc, texts);
}

void CWvPrintFunc::PrintOneCursorReadout(HDC dc) { PrintReadoutValues(dc, false); }
void CWvPrintFunc::PrintTwoCursorReadout(HDC dc) { PrintReadoutValues(dc, true); }
