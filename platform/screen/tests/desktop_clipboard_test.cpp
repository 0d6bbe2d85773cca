#include <gtest/gtest.h>

#include "platform/screen/desktop_clipboard.h"

namespace {

TEST(DesktopClipboard, TextBecomesUtf8WithNewlineLineEnds) {
  struct Case {
    const char* cp932;
    const char8_t* utf8;  // the literal is UTF-8 whatever the narrow charset
  };
  const Case cases[] = {
      {"CH1\t1.25\r\nCH2\t-3.5\r\n", u8"CH1\t1.25\nCH2\t-3.5\n"},
      {"波形\r\n心電図", u8"波形\n心電図"},
      {"a\rb\r", u8"a\rb\r"},  // a lone CR is not a line end
      {"", u8""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wv::screen::DesktopClipboardText(c.cp932), reinterpret_cast<const char*>(c.utf8)) << c.cp932;
}

}  // namespace
