/*
 * Checks that FormatDesktopEntry output parses back unchanged through ParseDesktopEntry, even for
 * Exec arguments with spaces, quotes, backslashes, percent signs and shell characters, and even
 * when other groups come before or after the entry's own. It also checks that hot-key and
 * show-command values convert to text and back, and that malformed text is rejected.
 */
#include "platform/shell/desktop_entry.h"

#include <gtest/gtest.h>

namespace wv::shell {
namespace {

TEST(DesktopEntryTest, ExecArgumentsSurviveQuotingAndTheValueEscapes) {
  // Each case exercises a different escape layer: quoting of Exec arguments, backslash escapes
  // inside the value, and percent signs, which must not be read as field codes such as %f.
  const std::vector<std::string> cases = {
      "/plain/path",
      "/root/.local/share/vodozedu/drive_c/Program Files/VoDozedu/SigmontPro.exe",
      "with \"quotes\" and `ticks` and $HOME",
      "back\\slash\\",
      "100% sure %f",
      "\xE6\xB3\xA2\xE5\xBD\xA2 file",  // 波形 file
      "semi;colon|pipe&amp>redirect",
  };
  DesktopEntry e;
  e.name = "Test";
  e.exec = cases;
  const std::optional<DesktopEntry> back = ParseDesktopEntry(FormatDesktopEntry(e));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->exec, cases);
  // Quotes are added only when needed: a plain path stays as it is, a space forces double quotes,
  // and a percent sign is doubled, so 50% becomes 50%%.
  EXPECT_EQ(QuoteExecArgument("/plain/path"), "/plain/path");
  EXPECT_EQ(QuoteExecArgument("a b"), "\"a b\"");
  EXPECT_EQ(QuoteExecArgument("50%"), "50%%");
  // An opening quote with no closing quote yields no argument list at all.
  EXPECT_FALSE(SplitExecLine("\"unterminated"));
}

TEST(DesktopEntryTest, EveryFieldRoundTripsAndUnknownGroupsAreIgnored) {
  DesktopEntry e;
  // The leading space checks that a value keeps its leading whitespace through formatting and
  // parsing.
  e.name = " Sigmont Pro";
  e.exec = {"/opt/p"};
  e.path = "/work dir";
  e.icon = "application-x-executable";
  e.comment = "two\nlines";
  e.showCommand = "maximized";
  e.hotKey = "Ctrl+Shift+W";
  // The Name and Exec keys of the surrounding [Other] and [Desktop Action x] groups must not
  // override the entry's own keys.
  const std::string text = "[Other]\nName=wrong\n" + FormatDesktopEntry(e) + "[Desktop Action x]\nExec=other\n";
  const std::optional<DesktopEntry> back = ParseDesktopEntry(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, e.name);
  EXPECT_EQ(back->exec, e.exec);
  EXPECT_EQ(back->path, e.path);
  EXPECT_EQ(back->icon, e.icon);
  EXPECT_EQ(back->comment, e.comment);
  EXPECT_EQ(back->showCommand, e.showCommand);
  EXPECT_EQ(back->hotKey, e.hotKey);
  EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nName=x\n"));  // no Exec
}

TEST(DesktopEntryTest, HotKeysAndShowCommandsReadBackAsWritten) {
  const struct {
    WORD key;
    const char* text;
  } rows[] = {{0x0357, "Ctrl+Shift+W"},
              {0x0441, "Alt+A"},
              {0x0070, "F1"},
              {0x0287, "Ctrl+F24"},
              {0x0130, "Shift+0"},
              {0x022E, "Ctrl+Delete"},
              {0x07BA, "Ctrl+Shift+Alt+0xBA"},
              {0, ""}};
  for (const auto& r : rows) {
    EXPECT_EQ(HotKeyText(r.key), r.text);
    // Key 0 formats as empty text, but it is not parsed back.
    if (r.key) {
      EXPECT_EQ(ParseHotKeyText(r.text), r.key) << r.text;
    }
  }
  // An unknown modifier and a function key past F24 both fail to parse.
  EXPECT_FALSE(ParseHotKeyText("Hyper+W"));
  EXPECT_FALSE(ParseHotKeyText("F25"));
  for (int show : {1, 3, 7, 10}) EXPECT_EQ(ParseShowCommandText(ShowCommandText(show)), show);
  EXPECT_EQ(ShowCommandText(3), "maximized");
  EXPECT_FALSE(ParseShowCommandText("huge"));
}

}  // namespace
}  // namespace wv::shell
