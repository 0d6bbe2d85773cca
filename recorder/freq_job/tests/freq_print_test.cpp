// The printed power-spectrum page as a user makes it: a record opened, 周波数解析 run on it, then
// ﾌｧｲﾙ > 印刷 > OK with the print dialog as it comes. Every text the page carries is checked as
// it was drawn on the printer's page: whole on the paper, clear of every other text (the graph's
// labels among them) and of the analysis-condition box's border.
#include <functional>
#include <set>
#include <utility>

#include "platform/gdi/text_journal.h"
#include "recorder/app/print_func.h"
#include "recorder/app/tests/text_fit.h"
#include "recorder/freq_job/tests/freq_job_fixture.h"

namespace {

// The texts of `drawn` on the printer's page, each place once: the page is the context the
// header's first label was drawn on.
std::vector<wv::gdi::DrawnText> PrintedTexts(const std::vector<wv::gdi::DrawnText>& drawn) {
  HDC page = nullptr;
  for (const auto& t : drawn)
    if (t.text == "File Name") page = t.dc;
  std::vector<wv::gdi::DrawnText> printed;
  std::set<std::pair<std::string, std::vector<LONG>>> seen;
  for (const auto& t : drawn) {
    if (t.dc != page || ::IsRectEmpty(&t.ink)) continue;
    if (seen.insert({t.text, {t.ink.left, t.ink.top, t.ink.right, t.ink.bottom}}).second) printed.push_back(t);
  }
  return printed;
}

// What a reader of the page could not read whole: texts cut by the paper's edge, texts whose
// glyphs run among another's, and texts the box's border runs through.
std::vector<std::string> UnreadablePrintedTexts(const std::vector<wv::gdi::DrawnText>& texts, const RECT& paper,
                                                const RECT& box) {
  using wv::apptest::detail::Holds;
  using wv::apptest::detail::Meet;
  const RECT inside{box.left + 1, box.top + 1, box.right, box.bottom};
  std::vector<std::string> unreadable;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& t = texts[i];
    if (t.clipped || !Holds(paper, t.ink)) unreadable.push_back("cut: " + t.text);
    if (Meet(box, t.ink) && !Holds(inside, t.ink)) unreadable.push_back("on the box's border: " + t.text);
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (Meet(t.ink, texts[j].ink)) unreadable.push_back("over each other: " + t.text + " / " + texts[j].text);
  }
  return unreadable;
}

class FreqPrint : public FreqJob {};

// The print dialog's default printer settings and its highest quality, on the page as the analysis
// leaves it and with the LF/HF and band results beside the conditions: every text prints whole
// inside the analysis-condition box, under the header and above the graph.
TEST_F(FreqPrint, EveryTextOfThePrintedSpectrumPageStandsWholeOnThePaper) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  ASSERT_EQ(a.m_disp.graphsPerPage, 1);
  const struct {
    const char* name;
    int dpi;
    bool results;
  } pages[] = {{"300", 300, false}, {"600", 600, false}, {"300-results", 300, true}, {"600-results", 600, true}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    a.m_band.lfhfDisplay = a.m_band.bandDisplay = page.results ? 1 : 0;
    wv::print::PrinterSettings settings;
    settings.dpi = page.dpi;
    const std::string pdf = ExpectPrintToFolder(
        std::filesystem::path(wv::PlatformRoot()) / (std::string("freq-print-") + page.name), settings);
    wv::gdi::TextJournal journal;
    ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 4);  // ﾌｧｲﾙ > 印刷
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    std::string picture = ShotPath(std::string("freq-printed-") + page.name);
    picture.resize(picture.size() - 4);  // pdftoppm adds the ".png"
    CommandOutput("pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + picture + "'");
    const std::vector<wv::gdi::DrawnText> texts = PrintedTexts(journal.Texts());
    ASSERT_FALSE(texts.empty());
    const auto px = [&](double mm) { return static_cast<LONG>(mm * page.dpi / 25.4); };
    const RECT paper{0, 0, px(210), px(297)};
    const double* c = g_pPrint->conditionBox;
    const RECT box{px(c[0]), px(c[1]), px(c[0] + CWvPrintFunc::kConditionWidthMm), px(c[3] + 2)};
    EXPECT_EQ(UnreadablePrintedTexts(texts, paper, box), std::vector<std::string>{});
    // The blocks' texts are all there, each in one run: the heads and the values of the basic
    // conditions with them, and the results when shown.
    char points[64];
    std::snprintf(points, sizeof points, "解析ﾎﾟｲﾝﾄ      :%d", a.m_freq.fftPoints);
    std::vector<std::string> expected = {"<周波数解析条件>", "<周波数解析基本条件>", points,
                                         "ｻﾝﾌﾟﾘﾝｸﾞｸﾛｯｸ   :1.0000   (mSEC)", "アベレージ/区間:"};
    if (page.results)
      for (const char* head : {"<LF/HF値>", "CVRR", "<帯域別周波数データ>", "High Power  :"}) expected.push_back(head);
    for (const std::string& start : expected) {
      const bool there = std::any_of(texts.begin(), texts.end(), [&](const wv::gdi::DrawnText& t) {
        return t.text.rfind(start, 0) == 0 && wv::apptest::detail::Meet(t.ink, box);
      });
      EXPECT_TRUE(there) << start;
    }
  }
}

}  // namespace

namespace {

struct PrintedPage {
  const char* name;
  int dpi;
  short orientation;
  bool cursors;
};

// Pixels of the printer's page per millimetre of paper.
struct PageScale {
  int dpi;
  LONG Px(double mm) const { return static_cast<LONG>(mm * dpi / 25.4); }
  double Points(LONG px) const { return px * 72.0 / dpi; }
};

// The cells of a printed table: the first column `first` mm wide, eight more sharing the rest,
// two rows, each cell inside its lines.
std::vector<RECT> TableCells(const double* block, const PageScale& s) {
  const double l = block[0], t = block[1], r = block[2], b = block[3];
  const double column = (r - l - 24) / 8.0, row = (b - t) / 2.0;
  std::vector<double> xs = {l};
  for (int i = 0; i <= 8; ++i) xs.push_back(l + 24 + i * column);
  std::vector<RECT> cells;
  for (int y = 0; y < 2; ++y)
    for (std::size_t x = 0; x + 1 < xs.size(); ++x)
      cells.push_back(RECT{s.Px(xs[x]) + 1, s.Px(t + y * row) + 1, s.Px(xs[x + 1]), s.Px(t + (y + 1) * row)});
  return cells;
}

// What a reader of a printed page could not read whole: a text cut by the paper's edge, among
// another's glyphs, across a line of a box it stands in (the header, the conditions, a cell of
// the cursor table), or, in those boxes, in letters too small or too large to read.
std::vector<std::string> MisprintedTexts(const std::vector<wv::gdi::DrawnText>& texts, const PrintedPage& page,
                                         const CWvPrintFunc& print, bool conditions, bool table) {
  using wv::apptest::detail::Holds;
  using wv::apptest::detail::Meet;
  const PageScale s{page.dpi};
  const bool portrait = page.orientation == DMORIENT_PORTRAIT;
  const RECT paper{0, 0, s.Px(portrait ? 210 : 297), s.Px(portrait ? 297 : 210)};
  // The boxes the page drew: the header, the analysis conditions and the cursor table's cells.
  std::vector<std::pair<std::string, RECT>> boxes;
  const double* h = print.header;
  boxes.push_back({"header", RECT{s.Px(h[0]), s.Px(h[1]), s.Px(h[0] + CWvPrintFunc::kHeaderWidthMm), s.Px(h[3])}});
  const double* c = print.conditionBox;
  if (conditions)
    boxes.push_back(
        {"conditions", RECT{s.Px(c[0]), s.Px(c[1]), s.Px(c[0] + CWvPrintFunc::kConditionWidthMm), s.Px(c[3] + 2)}});
  if (table)
    for (const RECT& cell : TableCells(print.cursorBox, s)) boxes.push_back({"cursor table", cell});
  std::vector<std::string> wrong;
  // Each box's lines are printed whole, two millimetres or more inside the paper's edges.
  const RECT printable{s.Px(2), s.Px(2), paper.right - s.Px(2), paper.bottom - s.Px(2)};
  for (const auto& [name, box] : boxes)
    if (!Holds(printable, box)) wrong.push_back("the " + name + "'s lines at the paper's edge");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& t = texts[i];
    if (t.clipped || !Holds(paper, t.ink)) wrong.push_back("off the paper: " + t.text);
    bool inBox = false;
    for (const auto& [name, box] : boxes) {
      const RECT inside{box.left + 1, box.top + 1, box.right, box.bottom};
      inBox = inBox || Meet(box, t.ink);
      if (Meet(box, t.ink) && !Holds(inside, t.ink)) wrong.push_back("across the " + name + "'s lines: " + t.text);
    }
    // The boxes' letters have a size on the paper (the graph's scale with the graph): the
    // smallest, the readouts of a colour printer, stand under 4 points.
    const double points = s.Points(t.cell.bottom - t.cell.top);
    if (inBox && (points < 3.5 || points > 14)) wrong.push_back(std::to_string(points) + " pt letters: " + t.text);
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (Meet(t.ink, texts[j].ink)) wrong.push_back("over each other: " + t.text + " / " + texts[j].text);
  }
  return wrong;
}

std::vector<PrintedPage> EveryResolutionAndOrientation() {
  std::vector<PrintedPage> pages;
  static const char* const kNames[2][2][4] = {
      {{"150-portrait", "300-portrait", "600-portrait", "1200-portrait"},
       {"150-landscape", "300-landscape", "600-landscape", "1200-landscape"}},
      {{"150-portrait-cursors", "300-portrait-cursors", "600-portrait-cursors", "1200-portrait-cursors"},
       {"150-landscape-cursors", "300-landscape-cursors", "600-landscape-cursors", "1200-landscape-cursors"}}};
  const int dpis[4] = {150, 300, 600, 1200};
  for (int cursors = 0; cursors < 2; ++cursors)
    for (int o = 0; o < 2; ++o)
      for (int d = 0; d < 4; ++d)
        pages.push_back({kNames[cursors][o][d], dpis[d], static_cast<short>(o ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT),
                         cursors == 1});
  return pages;
}

}  // namespace

// The waveform, power-spectrum and transfer-function pages printed at each resolution the print
// dialog offers, upright and on landscape paper, with no cursors and with two: every text of each
// page stands whole on the paper, clear of the others, inside the box it belongs to, in letters
// of a printed size whatever the printer's dots.
TEST_F(FreqPrint, EveryPageKeepsItsTextsApartAndInTheirBoxesAtEveryResolution) {
  // Turns the page's two cursors on or off as its bar does.
  std::function<void(bool)> cursors = [&](bool on) {
    if ((g_pLineCursors->cursorsOn != 0) == on) return;
    run.Driver().ClickControl(
        wv::uitest::UiDriver::FindControl(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kTwoCursorsButton]));
    run.Driver().PumpUntilIdle();
  };
  std::function<void()> print = [&] {
    ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kFileButton], wv::bars::kPrintItem);
  };
  // Prints every page of `kind`, which has the analysis-condition box or not, and a cursor table
  // with its cursors or not; `mustShow` are starts of texts it prints ("cursor:" those with the
  // cursors only).
  const auto printEvery = [&](const std::string& kind, bool conditions, bool table,
                              const std::vector<std::string>& mustShow) {
    for (const PrintedPage& page : EveryResolutionAndOrientation()) {
      SCOPED_TRACE(kind + "-" + page.name);
      cursors(page.cursors);
      ASSERT_EQ(g_pLineCursors->cursorsOn != 0 && g_pLineCursors->cursorCount == 2, page.cursors);
      wv::print::PrinterSettings settings;
      settings.dpi = page.dpi;
      settings.orientation = page.orientation;
      const std::string pdf = ExpectPrintToFolder(
          std::filesystem::path(wv::PlatformRoot()) / ("every-page-" + kind + "-" + page.name), settings);
      wv::gdi::TextJournal journal;
      print();
      ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
      std::string picture = ShotPath("printed-" + kind + "-" + page.name);
      picture.resize(picture.size() - 4);  // pdftoppm adds the ".png"
      CommandOutput("pdftoppm -r " + std::to_string(std::min(page.dpi, 150)) + " -png -singlefile '" + pdf + "' '" +
                    picture + "'");
      const std::vector<wv::gdi::DrawnText> texts = PrintedTexts(journal.Texts());
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(MisprintedTexts(texts, page, *g_pPrint, conditions, table && page.cursors), std::vector<std::string>{});
      for (const std::string& start : mustShow) {
        if (!page.cursors && start.rfind("cursor:", 0) == 0) continue;
        const std::string text = start.rfind("cursor:", 0) == 0 ? start.substr(7) : start;
        const bool there = std::any_of(texts.begin(), texts.end(),
                                       [&](const wv::gdi::DrawnText& t) { return t.text.rfind(text, 0) == 0; });
        EXPECT_TRUE(there) << text;
      }
    }
    cursors(false);
  };

  printEvery("wave", false, true, {"File Name", "cursor:01: ", "cursor:04: "});

  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  ASSERT_EQ(g_pAnalysis->m_freq.resultFlag, 1);
  cursors = [&](bool on) {
    if ((g_pLineCursors->cursorsOn != 0) != on)
      ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[2], on ? 2 : 0);  // ｶｰｿﾙ選択 > 2本ｶｰｿﾙ / ｶｰｿﾙ消去
  };
  print = [&] { ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 4); };  // ﾌｧｲﾙ > 印刷
  printEvery("spectrum", true, true, {"File Name", "<周波数解析条件>", "cursor: 周波数(Hz)", "cursor:1:", "cursor:2:"});

  RunTransferThroughTheDialog(3);  // input channel 1, output the ECG of channel 4
  ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisTransferFunction);
  printEvery("transfer", false, false, {"File Name"});
}
