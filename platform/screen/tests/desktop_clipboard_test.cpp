/*
 * Checks the three conversions of the desktop clipboard with tables of cases. Program text in
 * CP932 with CR LF becomes UTF-8 with LF, desktop text goes back the other way, and the target
 * names another program offers map to the formats the program can paste. Each table runs through
 * one loop that names the failing input.
 */
#include <gtest/gtest.h>

#include "platform/clipboard/clipboard.h"
#include "platform/screen/desktop_clipboard.h"

namespace {

// char8_t literals do not convert to std::string, so the cast lets EXPECT_EQ compare them as plain
// bytes.
const char* Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }  // UTF-8 whatever the narrow charset

TEST(DesktopClipboard, TextBecomesUtf8WithNewlineLineEnds) {
  struct Case {
    const char* cp932;
    const char8_t* utf8;
  };
  const Case cases[] = {
      {"CH1\t1.25\r\nCH2\t-3.5\r\n", u8"CH1\t1.25\nCH2\t-3.5\n"},
      {"波形\r\n心電図", u8"波形\n心電図"},
      {"a\rb\r", u8"a\rb\r"},  // a lone CR is not a line end
      {"", u8""},
  };
  // Streaming the input after the check names the failing case in the report.
  for (const Case& c : cases) EXPECT_EQ(wv::screen::DesktopClipboardText(c.cp932), Utf8(c.utf8)) << c.cp932;
}

TEST(DesktopClipboard, DesktopTextBecomesCp932WithCrLfLineEnds) {
  struct Case {
    const char8_t* utf8;
    const char* cp932;
  };
  const Case cases[] = {
      {u8"波形\n心電図\n", "波形\r\n心電図\r\n"},
      {u8"CH1\r\nCH2", "CH1\r\nCH2"},  // already CR LF: kept
      {u8"\n\n", "\r\n\r\n"},
      {u8"温度 25℃ 😀", "温度 25℃ ?"},  // a character CP932 lacks
      {u8"", ""},
  };
  // A desktop CR LF already present stays as it is rather than becoming CR CR LF, as the second
  // case shows.
  for (const Case& c : cases) EXPECT_EQ(wv::screen::ProgramClipboardText(Utf8(c.utf8)), c.cp932) << c.cp932;
}

TEST(DesktopClipboard, TheTargetsOfAnotherProgramGiveTheFormatsThatCanBePasted) {
  struct Case {
    std::vector<std::string> targets;
    std::vector<UINT> formats;
  };
  // The expected formats always put CF_TEXT before CF_BITMAP and CF_DIB, whatever order the
  // targets come in. Several text targets give CF_TEXT once, and TARGETS, TIMESTAMP and unknown
  // types give nothing.
  const Case cases[] = {
      {{"TARGETS", "UTF8_STRING", "TEXT"}, {CF_TEXT}},
      {{"STRING"}, {CF_TEXT}},
      {{"TARGETS", "image/png", "image/jpeg"}, {CF_BITMAP, CF_DIB}},
      {{"image/bmp", "text/plain;charset=utf-8"}, {CF_TEXT, CF_BITMAP, CF_DIB}},
      {{"image/jpeg", "text/html", "TIMESTAMP"}, {}},  // nothing the program reads
  };
  for (const Case& c : cases)
    EXPECT_EQ(wv::screen::FormatsOfTargets(c.targets), c.formats) << ::testing::PrintToString(c.targets);
}

}  // namespace
