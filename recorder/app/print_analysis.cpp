// The printed power-spectrum page: header, cursor table and analysis conditions above the
// analysis engine's graphs, drawn into the printer's context at the print ratios.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/app/print_func.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/graph_peers.h"
#include "recorder/display/graph_text.h"
#include "recorder/display/wave_graph.h"

namespace {
// The page the analysis engine's print-placed texts go to while a page prints.
CWvPrintFunc* g_printing = nullptr;
void PrintPlacedText(int x, int y, const char* text) {
  if (g_printing && g_printing->printerDc) g_printing->PrintText(g_printing->printerDc, x, y, text);
}

// While it lives, texts the graph engine hands to the print object reach this page.
class PrintTextRoute {
 public:
  explicit PrintTextRoute(CWvPrintFunc* page) : saved_(GetGraphPeerLink()) {
    g_printing = page;
    WvGraphPeerLink link = saved_;
    link.printText = PrintPlacedText;
    SetGraphPeerLink(link);
  }
  ~PrintTextRoute() {
    SetGraphPeerLink(saved_);
    g_printing = nullptr;
  }

 private:
  WvGraphPeerLink saved_;
};

bool SpectrumPageShowsOneGraph(const CWvAnalysisFunc& a) {
  return a.m_disp.displayType == kWvDisplaySpectrumGraphs && a.m_disp.graphsPerPage == 1;
}
}  // namespace

void CWvPrintFunc::SetTextSize(int code) {
  charSizeCode = code;
  const SIZE cell = PrintedCharCell(code, printerDc ? ::GetDeviceCaps(printerDc, LOGPIXELSY) : resolution);
  cellWidth = cell.cx;
  cellHeight = cell.cy;
}

SIZE PrintedCharCell(int code, int dotsPerInch) {
  // The page's cells are the graph engine's character cells doubled, sized for a printer of
  // kCellDotsPerInch: on any other printer they keep their size on the paper, not their dots.
  const SIZE cell = CWvWaveGraphFunc::GetCharCellSize(code);
  const int dots = dotsPerInch > 0 ? dotsPerInch : kCellDotsPerInch;
  const auto scaled = [&](LONG screenPixels) {
    return std::max(1, static_cast<int>(std::lround(2.0 * screenPixels * dots / kCellDotsPerInch)));
  };
  return SIZE{scaled(cell.cx), scaled(cell.cy)};
}

void CWvPrintFunc::PrintPowerSpectrum(HDC dc) {
  if (!g_pAnalysis || !g_pWaveGraph) return;
  PrintTextRoute route(this);
  PrintHeader(dc);
  PrintPowerTable(dc);
  PrintAnalysisConditions(dc);
  SetPrintScale();
  if (g_pJobState && g_pJobState->analysisGraphKind == wv::kAnalysisTransferFunction) {
    if (g_pAnalysis->m_freq.resultFlag) g_pAnalysis->DrawTransferGraphs(dc, 0);
  } else {
    g_pAnalysis->DrawAnalysis(dc, 0);
  }
  g_pWaveGraph->DrawLineCursors(dc);
  ResetPrintScale();
}

bool CWvPrintFunc::PrintsPowerTable() const {
  const CWvLineCursorSet* c = g_pLineCursors;
  const CWvAnalysisFunc* a = g_pAnalysis;
  const int type = g_pJobState ? g_pJobState->analysisGraphKind : wv::kAnalysisNone;
  // The powers belong to the spectrum a one-graph spectrum page shows, not to a transfer function.
  return c && a && c->cursorsOn && c->cursorCount >= 1 && a->m_freq.resultFlag && type == wv::kAnalysisPowerSpectrum &&
         SpectrumPageShowsOneGraph(*a);
}

bool CWvPrintFunc::PrintsAnalysisConditions() const {
  const CWvAnalysisFunc* a = g_pAnalysis;
  const int type = g_pJobState ? g_pJobState->analysisGraphKind : wv::kAnalysisNone;
  // A transfer-function page carries its conditions beside the graphs.
  return a && a->m_freq.resultFlag && type == wv::kAnalysisPowerSpectrum;
}

void CWvPrintFunc::PrintPowerTable(HDC dc) {
  if (!PrintsPowerTable()) return;
  const CWvLineCursorSet* c = g_pLineCursors;
  CWvAnalysisFunc* a = g_pAnalysis;
  SetTextSize(7);
  std::vector<TableText> texts = {{-1, 0, " 周波数(Hz)"}, {-1, 1, " Power値"}};
  const double* row = a->GetIntervalSpectrum(a->m_disp.firstShown);
  const int bins = std::max(1, std::min(a->m_freq.binCount, kWvMaxBins));
  for (int i = 0; i < std::min(c->cursorCount, 8); ++i) {
    const int point = std::clamp(c->cursorPositions[i], 0, bins - 1);
    char text[64];
    std::snprintf(text, sizeof text, "%1d:%10.4fHz", i + 1, point * a->m_freq.resolutionHz);
    texts.push_back({i, 0, text});
    texts.push_back({i, 1, wv::graph::FormatReadout(-1, row[point])});
  }
  PrintTable(dc, texts);
}

void CWvPrintFunc::PrintAnalysisConditions(HDC dc) {
  if (!PrintsAnalysisConditions()) return;
  const double right = conditionBox[0] + kConditionWidthMm, bottom = conditionBox[3] + 2;
  PrintBox(dc, conditionBox[0], conditionBox[1], right, bottom);
  SetTextSize(7);
  const int x = Px(conditionBox[0] + 1), y = Px(conditionBox[1] + 1);
  // The page's cells are so many printer dots: on a coarse printer the blocks would run off the
  // paper and below the box into the graph. The letters, the blocks' spacing and the line step
  // shrink together until every text stands inside the box, a millimetre from its border.
  const int fullCell = cellHeight, fullStep = std::max(lineHeight, cellHeight);
  const int roomRight = Px(right - 1), roomBottom = Px(bottom - 1);
  // Lines keep a gap of a tenth of their height at least, however small their letters get.
  const auto step = [&] { return std::max(fullStep * cellHeight / fullCell, cellHeight + cellHeight / 10 + 1); };
  const auto measure = [&] { return MeasureTexts(x, y, [&] { PrintConditionBlocks(dc, x, y, step()); }); };
  for (RECT need = measure(); (need.right > roomRight || need.bottom > roomBottom) && cellWidth > 1; need = measure()) {
    const double fit = std::min(static_cast<double>(roomRight - x) / std::max<LONG>(need.right - x, 1),
                                static_cast<double>(roomBottom - y) / std::max<LONG>(need.bottom - y, 1));
    const int narrower = std::clamp(static_cast<int>(cellWidth * fit), 1, cellWidth - 1);
    cellHeight = std::max(1, cellHeight * narrower / cellWidth);
    cellWidth = narrower;
  }
  PrintConditionBlocks(dc, x, y, step());
}

RECT CWvPrintFunc::MeasureTexts(int x, int y, const std::function<void()>& print) {
  RECT need{x, y, x, y};
  RECT* outer = measured_;
  measured_ = &need;
  print();
  measured_ = outer;
  return need;
}

void CWvPrintFunc::PrintConditionBlocks(HDC dc, int x, int y, int step) {
  CWvAnalysisFunc* a = g_pAnalysis;
  const int w = cellWidth;
  int reach = x;  // where the texts of the block printed last end
  // A block printed at x; whether it printed anything.
  const auto block = [&](const std::function<int()>& print) {
    int printed = 0;
    reach = MeasureTexts(x, y, [&] { printed = print(); }).right;
    print();
    return printed;
  };
  // The next block stands `cells` character cells right of the last one, and two cells clear of
  // that one's longest line when it is longer.
  const auto move = [&](int cells) { x = std::max(x + cells * w, reach + 2 * w); };
  block([&] {
    a->DrawFreqConditionPrint(dc, x, y, step);
    return 1;
  });
  move(50);
  block([&] {
    a->DrawFreqCalcCondition(1, dc, 0, x, y, 0, step);
    return 1;
  });
  move(36);
  block([&] {
    a->DrawFreqBaseCondition(1, dc, 0, x, y, 0, step);
    return 1;
  });
  // The result blocks belong to the one spectrum a one-graph page shows.
  if (!SpectrumPageShowsOneGraph(*a)) return;
  move(36);
  block([&] { return a->DrawSlopeResult(1, dc, 0, x, y, 0, step); });
  move(36);
  if (block([&] { return a->DrawLfHfResult(1, dc, 0, x, y, 0, step); })) move(36);
  if (block([&] { return a->DrawBandPowerResult(1, dc, 0, x, y, 0, step); })) move(50);
  block([&] { return a->DrawMpfMdpfResult(1, dc, 0, x, y, 0, step); });
}

void CWvPrintFunc::PrintFilter(HDC dc) {
  CWvAnalysisFunc* a = g_pAnalysis;
  if (!a || !g_pWaveGraph) return;
  PrintTextRoute route(this);
  SetPrintScale();
  switch (a->m_filter.kind) {
    case 0:
    case 1:
      a->DrawFirResponseFrame(dc);
      a->DrawFirResponseCurve(dc);
      a->DrawFirPhaseCurve(dc);
      break;
    case 2:
      a->PrintHumResponse(
          dc, [](HDC page, void* self) { static_cast<CWvPrintFunc*>(self)->PrintNotchParams(page); }, this);
      break;
    default: break;
  }
  ResetPrintScale();
}

void CWvPrintFunc::PrintNotchParams(HDC dc) {
  const CWvAnalysisFunc* a = g_pAnalysis;
  if (!a) return;
  const CWvAnalysisFunc::CWvFilterPara& f = a->m_filter;
  PrintBox(dc, header[0], header[1], header[0] + 186, header[3]);
  SetTextSize(8);
  const int x = Px(header[0] + 1);
  int y = Px(header[1] + 1);
  const int height = std::max(lineHeight, cellHeight);
  const int step = height + height / 5;
  const double fs = GetSamplingFrequency();
  double base = 1.0;
  if (f.humBaseType == kWvHumQuarterFs) base = std::trunc(fs) * 0.25;
  if (f.humBaseType == kWvHum50Hz) base = 50.0;
  if (f.humBaseType == kWvHum60Hz) base = 60.0;
  char line[256];
  auto put = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    PrintText(dc, x, y, line);
    y += step;
  };
  put("%s", "ノッチフィルタ");
  put("ｻﾝﾌﾟﾘﾝｸﾞ周波数     =%-9.0fHz", fs);
  put("基本周波数         =%-9.3fHz", base);
  put("ノッチ周波数幅(0.7)=%-fHz", f.humWidth07);
  put("ノッチ半値幅(0.7)  =%-fHz", f.humWidth07 / 2.0);
  put("ノッチ周波数幅(0.9)=%-fHz", f.humWidth09);
  put("ノッチ半値幅(0.9)  =%-fHz", f.humWidth09 / 2.0);
  put("Ｐ値               =%-d点", f.humPeriod);
  put("Ｑ値               =%-d点", f.humPeriods);
  put("Ｎ値               =%-d点", f.humWindow);
  put("遅延時間           =%-fmSEC", f.humDelayMs);
}
