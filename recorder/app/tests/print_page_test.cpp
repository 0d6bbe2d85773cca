// Printing the waveform page as a user does: a record is read through the wave bar, two cursors
// are put on it, ﾌｧｲﾙ > 印刷 goes to the PDF printer, which asks where the file goes. The PDF is
// read back with the poppler tools: the header's figures, the column of its colons, nothing of it
// outside its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/print/winspool.h"
#include "recorder/app/print_func.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/wave_side_bars.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/testing/wave_image.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;  // CP932
};

// The words of the PDF's first page with their boxes in points, as pdftotext finds them.
std::vector<Word> WordsOf(const std::string& pdf) {
  const std::string xml =
      CommandOutput("pdftotext -bbox '" + pdf + "' - 2>/dev/null | iconv -f UTF-8 -t CP932 2>/dev/null");
  std::vector<Word> words;
  for (std::size_t at = xml.find("<word "); at != std::string::npos; at = xml.find("<word ", at + 1)) {
    Word w{};
    int textStart = 0;
    if (std::sscanf(xml.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &w.xMin, &w.yMin,
                    &w.xMax, &w.yMax, &textStart) != 4 ||
        textStart == 0)
      continue;
    const std::size_t begin = at + textStart, end = xml.find("</word>", begin);
    if (end == std::string::npos) break;
    w.text = xml.substr(begin, end - begin);
    words.push_back(std::move(w));
  }
  return words;
}

std::string Bare(std::string t) {
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\n'; }), t.end());
  return t;
}

class PrintPage : public WaveSideBars {
 protected:
  static wv::print::PrinterSettings SixHundredDpi() {
    wv::print::PrinterSettings settings;
    settings.dpi = 600;
    return settings;
  }

  // A record of `frames` frames at 1 ms with the comment given, read through ﾌｧｲﾙ > 波形読込.
  void OpenRecord(const std::string& name, int frames, const std::string& comment) {
    ByteImage image = MakeWaveImage(frames);
    image.F64(1416, 1.0).F64(1424, frames / 1000.0);
    image.Text(322, comment + std::string(1, '\0'));
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    std::ofstream(*wv::ToLinuxPath("C:\\data\\" + name + ".WAD"), std::ios::binary) << image.Str();
    wv::commdlg::ExpectFile("C:\\data\\" + name + ".WAD");
    ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadWaveItem);
    ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, frames);
  }

  // ﾌｧｲﾙ > 印刷 to the PDF printer (at 600 dpi unless told), the file named `answer` in the save
  // dialog.
  void PrintTo(const std::optional<std::string>& answer, wv::print::PrinterSettings settings = SixHundredDpi()) {
    wv::commdlg::ExpectPrint(settings);
    wv::commdlg::ExpectFile(answer);
    ChooseFromPopup(wv::bars::kFileButton, wv::bars::kPrintItem);
  }
};

// A 20-second record read from a file is printed with its own length; the PDF printer asks
// for the file with the record's name in its folder, and the page is where the user said. The
// printer's default 300 dpi on landscape paper gives the header's letters the most room they
// take in its box.
TEST_F(PrintPage, TheHeaderShowsTheRecordsLengthAndThePdfIsWhereTheUserSaid) {
  wv::print::PrinterSettings wide;
  wide.orientation = DMORIENT_LANDSCAPE;
  const struct {
    const char* name;
    int frames;
    std::string comment;
    const char* length;
    wv::print::PrinterSettings settings;
  } cases[] = {
      {"rec1", 20000, "demo テスト収録", "0時0分20秒", SixHundredDpi()},
      {"long", 3725000, std::string(200, 'c'), "1時2分5秒", SixHundredDpi()},  // a comment on both of its lines
      {"wide", 20000, "demo テスト収録", "0時0分20秒", wide},
      {"widelong", 3725000, std::string(200, 'c'), "1時2分5秒", wide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenRecord(c.name, c.frames, c.comment);
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data\\printed"));
    Click(WaveButton(wv::bars::kTwoCursorsButton));
    ASSERT_EQ(g_pLineCursors->cursorCount, 2);
    const std::string answer = std::string("C:\\data\\printed\\") + c.name + "-page.pdf";
    const std::size_t shownBefore = wv::commdlg::FileDialogsShown().size();
    PrintTo(answer, c.settings);
    const auto shown = wv::commdlg::FileDialogsShown();
    ASSERT_EQ(shown.size(), shownBefore + 1) << "the PDF printer asks for the file";
    EXPECT_TRUE(shown.back().save);
    EXPECT_EQ(shown.back().initialName, std::string("C:\\data\\") + c.name + ".pdf");
    const std::string pdf = *wv::ToLinuxPath(answer);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    EXPECT_EQ(wv::print::LastSpooledFile(), pdf);
    CommandOutput("pdftoppm -r 150 -png -singlefile '" + pdf + "' '" + wv::uitest::ScreenshotFolder() +
                  "/printed-page-" + c.name + "'");

    // The cursors are whole lines like the rest of the page, not pieces of pictures mixed
    // with what lay under them.
    const std::string images = CommandOutput("pdfimages -list '" + pdf + "' 2>/dev/null");
    if (!images.empty()) {
      EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    }

    const std::string text =
        CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null | iconv -f UTF-8 -t CP932 2>/dev/null");
    if (text.empty()) GTEST_SKIP() << "no pdftotext";
    EXPECT_NE(Bare(text).find(std::string("収録時間：") + c.length), std::string::npos) << text;

    // Every line of the header box has its colon in one column, and a label left of it on the
    // line (none is a colon alone); nothing of the header stands right of the box or between the
    // box and the cursor table.
    const double boxBottom = g_pPrint->header[3] * kPointsPerMm, tableTop = g_pPrint->cursorBox[1] * kPointsPerMm;
    const double boxRight = (g_pPrint->header[0] + CWvPrintFunc::kHeaderWidthMm) * kPointsPerMm;
    const std::vector<Word> words = WordsOf(pdf);
    std::map<long, double> colonOfLine;  // line (rounded top) -> x of the word the colon starts
    for (const Word& w : words) {
      // A word's box reaches above its letters by the font's ascent: its middle says on which side
      // of the box's bottom line it stands.
      const double middle = (w.yMin + w.yMax) / 2;
      EXPECT_FALSE(middle > boxBottom && middle < tableTop) << "\"" << w.text << "\" below the header box";
      if (middle < boxBottom) {
        EXPECT_LE(w.xMax, boxRight) << "\"" << w.text << "\" right of the header box";
      }
      if (w.text.rfind("：", 0) != 0 || w.yMin > tableTop) continue;
      colonOfLine.emplace(std::lround(w.yMin), w.xMin);
      const bool labelled = std::any_of(words.begin(), words.end(), [&](const Word& label) {
        return label.xMax <= w.xMin && std::fabs(label.yMin - w.yMin) < 1.0;
      });
      // The comment's second line, when it has one, stands under the comment's label.
      const bool commentRest = c.comment.size() > 120 && w.text.find("ccc") != std::string::npos;
      EXPECT_TRUE(labelled || commentRest) << "a colon without its label: \"" << w.text << "\"";
    }
    EXPECT_EQ(colonOfLine.size(), c.comment.size() > 120 ? 9u : 8u);
    for (const auto& [line, x] : colonOfLine) EXPECT_NEAR(x, colonOfLine.begin()->second, 0.5) << line;
    Click(WaveButton(wv::bars::kTwoCursorsButton));  // the cursors off for the next record
  }
}

// Cancelling the save dialog of the PDF printer is a cancelled print: no file, no complaint.
TEST_F(PrintPage, CancellingTheFileNameCancelsThePrint) {
  OpenRecord("rec1", 20000, "demo");
  const std::filesystem::path printed = *wv::ToLinuxPath("C:\\data\\printed");
  std::filesystem::remove_all(printed);
  std::filesystem::create_directories(printed);
  const std::string before = wv::print::LastSpooledFile();
  PrintTo(std::nullopt);
  EXPECT_EQ(wv::print::LastSpooledFile(), before);
  EXPECT_TRUE(std::filesystem::is_empty(printed));
  EXPECT_TRUE(run.Driver().MessageBoxesShown().empty());
}

}  // namespace
