#include "platform/base/mbcs.h"
#include "platform/base/testing/u8_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace wv::mbcs;

using wv::testing::U8;

TEST(Mbcs, NarrowLiteralsAreCp932) {
  EXPECT_EQ(std::string("あ"), "\x82\xA0");
  EXPECT_EQ(std::string("ソ"), "\x83\x5C");  // the trail byte is a backslash
  EXPECT_EQ(std::string("ｱ"), "\xB1");
}

struct CutCase {
  const char* text;
  std::size_t limit;
  std::size_t expected;
};

TEST(Mbcs, CutTableNeverSplitsACharacter) {
  const CutCase cases[] = {
      {"abc", 2, 2},   // ASCII
      {"abc", 10, 3},  // under the limit
      {"あい", 4, 4},  // two double-byte characters
      {"あい", 3, 2},  // the limit falls inside the second character
      {"あい", 1, 0},  // ... inside the first
      {"ｱｲｳ", 2, 2},   // half-width kana are single bytes
      {"aあｱ", 2, 1},     {"aあｱ", 3, 3},
      {"aあｱ", 4, 4},     {"ソ表", 3, 2},  // trail bytes 0x5C are not characters of their own
      {"\x82", 1, 1},                      // a lone lead byte at the end counts as one byte
      {"\x82\x0A", 1, 1},                  // a lead byte without a valid trail byte is one byte
      {"", 5, 0},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(Cp932ToUtf8(c.text) + " limit " + std::to_string(c.limit));
    EXPECT_EQ(SafeCutLength(c.text, c.limit), c.expected);
    EXPECT_EQ(CutToBytes(c.text, c.limit).size(), c.expected);
  }
}

TEST(Mbcs, RandomBytesKeepTheInvariants) {
  unsigned seed = 777;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(next() % 12, '\0');
    for (char& c : bytes) c = static_cast<char>(next() >> 16);
    const std::size_t limit = next() % 14;
    const std::size_t cut = SafeCutLength(bytes, limit);
    ASSERT_LE(cut, std::min(limit, bytes.size()));
    ASSERT_FALSE(IsInsideChar(bytes, cut));
    // The cut is the longest one: one more character would not fit.
    if (cut < bytes.size()) {
      ASSERT_GT(cut + CharLength(bytes, cut), limit);
    }
    const PathParts parts = SplitPath(bytes);
    ASSERT_EQ(parts.directory + parts.fileName, bytes);
    char field[5];
    CopyToField(field, bytes);
    ASSERT_EQ(CopyFromField(field).size(), std::strlen(field));
    (void)Cp932ToUtf8(bytes);
    (void)Cp932ToUtf16(bytes);
    (void)Utf8ToCp932(bytes);
    ASSERT_EQ(CompareNoCase(bytes, ToUpper(bytes)), 0);
  }
}

TEST(Mbcs, FixedFieldsAreBoundedBothWays) {
  char field[6];
  std::memset(field, 'x', sizeof(field));
  EXPECT_EQ(CopyToField(field, "あいう"), 4u);  // 5 bytes of room, never half of "う"
  EXPECT_EQ(std::string(field), "あい");
  EXPECT_EQ(field[5], '\0');

  // A field read from a file may lack its terminator: the read stops at the field's end.
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(CopyFromField(unterminated), "abcd");
  const char shortText[8] = "ab\0zzzz";
  EXPECT_EQ(CopyFromField(shortText), "ab");
  EXPECT_EQ(CopyToField(nullptr, 0, "abc"), 0u);
}

TEST(Mbcs, SearchesSkipTrailBytes) {
  const std::string path = "C:\\表示\\ソフト.txt";
  const PathParts parts = SplitPath(path);
  EXPECT_EQ(parts.directory, "C:\\表示\\");
  EXPECT_EQ(parts.fileName, "ソフト.txt");
  EXPECT_EQ(FindLastPathSeparator("表"), std::string::npos);
  EXPECT_EQ(FindChar("ソ\\", '\\'), 2u);
  EXPECT_EQ(FindLastChar("表", '\\'), std::string::npos);
  EXPECT_EQ(FileExtension("C:\\a.b\\表.dat"), ".dat");
  EXPECT_EQ(FileTitle("C:\\a.b\\表.dat"), "表");
  EXPECT_EQ(FileExtension("C:\\a.b\\noext"), "");
  // "\x83\x61" and "\x83\x41" are different characters: case folding must not touch trail bytes.
  EXPECT_EQ(FindSubstring("\x83\x61", "a"), std::string::npos);
}

TEST(Mbcs, CompareNoCaseFoldsOnlyAsciiLetters) {
  EXPECT_EQ(CompareNoCase("Section", "SECTION"), 0);
  EXPECT_LT(CompareNoCase("abc", "abd"), 0);
  EXPECT_GT(CompareNoCase("b", "A"), 0);
  EXPECT_NE(CompareNoCase("\x83\x61", "\x83\x41"), 0);
  EXPECT_TRUE(EqualsNoCase("波形Abc", "波形aBC"));
  EXPECT_EQ(ToUpper("a\x83\x61"), "A\x83\x61");
}

TEST(Mbcs, ConversionsRoundTripAndReportBadInput) {
  EXPECT_EQ(Cp932ToUtf8("波形収録"), U8(u8"波形収録"));
  EXPECT_EQ(Utf8ToCp932(U8(u8"ＭＳ ゴシック")), "ＭＳ ゴシック");
  EXPECT_EQ(Cp932ToUtf16("ｱA"), u"ｱA");
  EXPECT_EQ(Utf16ToCp932(u"表示"), "表示");
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(U8(u8"μV"))), U8(u8"μV"));

  EXPECT_FALSE(TryCp932ToUtf8("ab\x82").has_value());            // cut short
  EXPECT_FALSE(TryCp932ToUtf8("\xFD").has_value());              // no mapping
  EXPECT_FALSE(TryUtf8ToCp932("\xC3").has_value());              // broken UTF-8
  EXPECT_FALSE(TryUtf8ToCp932("\xF0\x9F\x98\x80").has_value());  // not in CP932
  EXPECT_EQ(Cp932ToUtf8("a\xFD"
                        "b"),
            "a?b");
  EXPECT_EQ(Utf8ToCp932("x\xF0\x9F\x98\x80y"), "x?y");
}

// Long texts are converted piece by piece: a character that a piece's end cuts in two is
// converted whole, and a fault far into the text is still found. Each shift puts the
// characters across the pieces' ends at another byte.
TEST(Mbcs, LongTextsConvertWholeWhereverTheirCharactersFall) {
  for (std::size_t shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    std::string cp932(shift, 'a'), utf8(shift, 'a');
    for (int i = 0; i < 5000; ++i) {
      cp932 += i % 3 ? "波形ｱ" : "μV\\";
      utf8 += i % 3 ? U8(u8"波形ｱ") : U8(u8"μV\\");
    }
    EXPECT_EQ(TryCp932ToUtf8(cp932), utf8);
    EXPECT_EQ(TryUtf8ToCp932(utf8), cp932);
    EXPECT_EQ(Utf16ToCp932(Cp932ToUtf16(cp932)), cp932);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8);

    EXPECT_FALSE(TryCp932ToUtf8(cp932 + "\x82").has_value());  // cut short at the very end
    EXPECT_FALSE(TryUtf8ToCp932(utf8 + "\xE6\xB3").has_value());
    EXPECT_EQ(Cp932ToUtf8(cp932 + "\x82"), utf8 + "?");
    // A byte no UTF-8 text holds, far into the text (three pieces of 22 bytes, 14 in CP932).
    std::string damaged = utf8;
    damaged.insert(shift + 22000, "\xFF");
    EXPECT_FALSE(TryUtf8ToCp932(damaged).has_value());
    EXPECT_EQ(Utf8ToCp932(damaged), cp932.substr(0, shift + 14000) + "?" + cp932.substr(shift + 14000));
  }
}

TEST(Mbcs, WindowsConversionCallsFollowTheSizeRules) {
  const int needed = MultiByteToWideChar(CP_ACP, 0, "波形", -1, nullptr, 0);
  EXPECT_EQ(needed, 3);  // two characters and the terminator
  WCHAR wide[3];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "波形", -1, wide, 3), 3);
  EXPECT_EQ(std::u16string(wide), u"波形");
  WCHAR tooSmall[2];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "波形", -1, tooSmall, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xFD", 1, wide, 3), 0);

  char narrow[8];
  BOOL lossy = TRUE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"表", -1, narrow, 8, nullptr, &lossy), 3);
  EXPECT_FALSE(lossy);
  EXPECT_STREQ(narrow, "表");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"表", 1, nullptr, 0, nullptr, nullptr), 3);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_FALSE(IsDBCSLeadByte(0xB1));
}

}  // namespace
