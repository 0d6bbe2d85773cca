/*
 * Tests CString as these programs use it: Format and AppendFormat reading arguments at Windows
 * widths and tolerating missing or mismatched ones, and the Left/Mid/Right clamping rules. They
 * also cover search and edit that step over CP932 double-byte characters, Tokenize, comparisons
 * and raw buffer access. LoadString goes through a string table and a language override, both
 * process-wide state, so that test clears the table and resets the override at its end to keep
 * later tests unaffected.
 */
#include "platform/base/cstring.h"

#include <gtest/gtest.h>

#include "platform/base/systime.h"

namespace {

TEST(CStringFormat, ReadsArgumentsAtTheirWindowsWidths) {
  CString name = "ch1";
  CString s;
  s.Format("%s=%ld %lu %I64d %5.2f %c %x", name, static_cast<LONG>(-3), static_cast<DWORD>(4000000000u),
           static_cast<LONGLONG>(1) << 40, 3.14159, 'A', 255u);
  // %5.2f of 3.14159 is " 3.14", padded to width 5, which is why two spaces follow the %I64d value
  // 1099511627776 (2 to the 40th).
  EXPECT_EQ(s, "ch1=-3 4000000000 1099511627776  3.14 A ff");

  // "%d" of a 64-bit value reads its low 32 bits, as the Windows runtime would.
  s.Format("%d", static_cast<LONGLONG>(0x100000005LL));
  EXPECT_EQ(s, "5");
  // %S and %ls take UTF-16 text and come out as the same narrow bytes that %s gives for a narrow
  // literal.
  s.Format("%S|%ls|%s", u"表", u"示", "波");
  EXPECT_EQ(s, "表|示|波");
  // %*d takes its width 3 from the argument list and %.*f its precision 1, so 2.25 prints as
  // "2.2".
  s.Format("%-4d|%04d|%*d|%.*f", 7, 7, 3, 7, 1, 2.25);
  EXPECT_EQ(s, "7   |0007|  7|2.2");
  s.Format("100%% %s", static_cast<const char*>(nullptr));
  EXPECT_EQ(s, "100% (null)");
}

TEST(CStringFormat, MissingOrMismatchedArgumentsAreHarmless) {
  CString s;
  // With no arguments at all, %s, %d and %f print empty, 0 and 0.000000 instead of reading stray
  // memory.
  s.Format("[%s] [%d] [%f]");
  EXPECT_EQ(s, "[] [0] [0.000000]");
  // A %s given the integer 5 prints nothing, and %n stores nothing and prints nothing, leaving "
  // |".
  s.Format("%s %n|", 5, nullptr);
  EXPECT_EQ(s, " |");
  s.Format("%d %s", 1, 2.5);
  EXPECT_EQ(s, "1 ");
  s.AppendFormat("<%02d>", 9);
  EXPECT_EQ(s, "1 <09>");
  // Absurd widths and precisions are capped instead of allocating gigabytes.
  s.Format("%999999999d|%*d|%.999999999f", 1, 2000000000, 2, 1.0);
  // Three capped fields of at most 4096 characters each bound the total. The last field, 1.0 at a
  // huge precision, still ends in a '0'.
  EXPECT_LT(s.GetLength(), 3 * 4096 + 16);
  EXPECT_EQ(s.Right(1), "0");
}

TEST(CString, ExtractionClampsAsMfcDoes) {
  const CString s = "abcdef";
  EXPECT_EQ(s.Left(3), "abc");
  EXPECT_EQ(s.Left(100), "abcdef");
  // A negative count yields an empty string, and Mid(-5, 2) counts from 0. GetAt past the end
  // gives '\0' rather than reading out of range.
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Mid(2), "cdef");
  EXPECT_EQ(s.Mid(2, 2), "cd");
  EXPECT_EQ(s.Mid(10), "");
  EXPECT_EQ(s.Mid(-5, 2), "ab");
  EXPECT_EQ(s.Right(2), "ef");
  EXPECT_EQ(s.Right(9), "abcdef");
  EXPECT_EQ(s.GetAt(99), '\0');
}

TEST(CString, SearchAndEditRespectDoubleByteCharacters) {
  // Each of 表, 示, ソ, フ and ト is two bytes in CP932, so the single backslash sits at byte offset 4.
  CString s = "表示\\ソフト";
  EXPECT_EQ(s.Find('\\'), 4);  // not the trail byte of 表
  EXPECT_EQ(s.ReverseFind('\\'), 4);
  EXPECT_EQ(s.Replace("\\", "/"), 1);
  EXPECT_EQ(s, "表示/ソフト");
  EXPECT_EQ(s.Remove('/'), 1);
  EXPECT_EQ(s, "表示ソフト");

  CString t = "ソ";
  t.TrimRight('\\');  // 0x5C is this character's trail byte
  EXPECT_EQ(t, "ソ");
  CString u = "  波形 \t\r\n";
  u.Trim();
  EXPECT_EQ(u, "波形");
  CString v = "xx表xx";
  v.Trim('x');
  EXPECT_EQ(v, "表");
  // A start index past the end finds nothing (-1) rather than failing.
  EXPECT_EQ(CString("abc").Find("c", 1), 2);
  EXPECT_EQ(CString("abc").Find("c", 5), -1);
  EXPECT_EQ(CString("a,b;c").FindOneOf(";,"), 1);
  CString r = "aあb";
  // Reversal keeps the two bytes of あ in their order, and MakeUpper leaves double-byte characters
  // untouched.
  EXPECT_EQ(r.MakeReverse(), "bあa");
  CString m = "Mixed表";
  EXPECT_EQ(m.MakeUpper(), "MIXED表");
  CString ins = "ac";
  // Insert at 99 appends at the end: "ac" becomes "abc", then "abcd", and Delete(0, 1) leaves
  // "bcd".
  ins.Insert(1, 'b');
  ins.Insert(99, "d");
  ins.Delete(0, 1);
  EXPECT_EQ(ins, "bcd");
}

TEST(CString, TokenizeWalksTheTokens) {
  const CString s = ",a,,bc,";
  int pos = 0;
  // Tokenize skips the empty fields between commas. After the last token it returns "" and sets
  // pos to -1.
  EXPECT_EQ(s.Tokenize(",", pos), "a");
  EXPECT_EQ(s.Tokenize(",", pos), "bc");
  EXPECT_EQ(s.Tokenize(",", pos), "");
  EXPECT_EQ(pos, -1);
}

TEST(CString, ComparisonsAndConcatenation) {
  CString a = "abc";
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE("abc" == a);
  EXPECT_TRUE(a != CString("abd"));
  EXPECT_TRUE(a < "abd");
  EXPECT_EQ(a.CompareNoCase("ABC"), 0);
  EXPECT_EQ(a.Compare("abd"), -1);
  EXPECT_EQ(a + "d" + 'e', "abcde");
  EXPECT_EQ('x' + a, "xabc");
  const char* raw = a;
  EXPECT_STREQ(raw, "abc");
  EXPECT_EQ(CString(u"波形"), "波形");
  EXPECT_EQ(CString('-', 3), "---");
}

TEST(CString, BufferAccessIsBounded) {
  CString s = "ab";
  // ReleaseBuffer() with no length takes the length up to the first NUL, here 5 for "hello".
  char* p = s.GetBuffer(10);
  std::strcpy(p, "hello");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 5);
  s.GetBuffer(4);
  s.ReleaseBuffer(100);  // more than the buffer: clamped
  EXPECT_LE(s.GetLength(), 10);
  EXPECT_EQ(s.Left(5), "hello");
  // GetBufferSetLength(3) cuts "hello" to "hel" before p[0] turns it into "xel".
  p = s.GetBufferSetLength(3);
  p[0] = 'x';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "xel");
  // A buffer filled to its end without a terminator keeps its full length.
  CString full;
  std::memset(full.GetBuffer(4), 'z', 4);
  full.ReleaseBuffer();
  EXPECT_EQ(full, "zzzz");
}

TEST(CString, LoadStringPicksTheInterfaceLanguage) {
  wv::ClearStringTable();
  wv::RegisterString(104, "ソケットの初期化に失敗しました。", 1041);
  wv::RegisterString(104, "Socket initialisation failed.", 1033);
  // Language 0 registers a string served whatever the override is.
  wv::RegisterString(200, "共通", 0);
  CString s;
  wv::SetLanguageOverride(1041);
  EXPECT_TRUE(s.LoadString(104));
  EXPECT_EQ(s, "ソケットの初期化に失敗しました。");
  wv::SetLanguageOverride(1033);
  EXPECT_TRUE(s.LoadString(104));
  EXPECT_EQ(s, "Socket initialisation failed.");
  EXPECT_TRUE(s.LoadString(200));
  EXPECT_EQ(s, "共通");
  EXPECT_FALSE(s.LoadString(62400));
  EXPECT_TRUE(s.IsEmpty());
  char buffer[6];
  wv::SetLanguageOverride(1041);
  // Six bytes hold two two-byte kana plus the terminator; a third kana would need seven.
  EXPECT_EQ(LoadString(nullptr, 104, buffer, sizeof(buffer)), 4);  // cut on a character boundary
  EXPECT_STREQ(buffer, "ソケ");
  // Format with a numeric id loads that string and uses it as the format.
  s.Format(200u);
  EXPECT_EQ(s, "共通");
  // Restores the locale's language and empties the table so later tests start clean.
  wv::SetLanguageOverride(0);
  wv::ClearStringTable();
}

}  // namespace
