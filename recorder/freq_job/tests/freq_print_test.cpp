// The printed power-spectrum page as a user makes it: a record opened, 周波数解析 run on it, then
// ﾌｧｲﾙ > 印刷 > OK with the print dialog as it comes. Every text the page carries is checked as
// it was drawn on the printer's page: whole on the paper, clear of every other text (the graph's
// labels among them) and of the analysis-condition box's border.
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
