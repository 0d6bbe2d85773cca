// The resource compiler: what a script becomes, and faults reported with file and line.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/controls/control_styles.h"
#include "platform/resource/compiler/rc_script.h"

namespace wv::rc {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory under the system temp directory, named with the process id so
// that test processes running at once do not share it. SetUp creates it and TearDown removes it
// with everything the test wrote.
class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wv_rc_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes the text in binary mode, so line ends reach the file unchanged. Returns the full path,
  // which is the form error messages name an included file by.
  std::string Write(const std::string& name, const std::string& text) {
    const auto p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Scripts are UTF-8 files, while the program's own literals are CP932.
  Script Compile(std::u8string_view text) {
    // The script is passed as text and never written to disk. The path dir_/t.rc names it in error
    // messages, and an #include such as "ids.h" is found next to it.
    return CompileText(std::string(reinterpret_cast<const char*>(text.data()), text.size()), (dir_ / "t.rc").string());
  }
  fs::path dir_;
};

// Looks a control up by its id rather than by position. A missing id throws, so a lookup that
// fails cannot return a reference to nothing and the test fails.
const res::DialogItemTemplate& Item(const res::DialogTemplate& d, int id) {
  for (const auto& i : d.items)
    if (i.id == id) return i;
  throw std::runtime_error("no item");
}

TEST_F(CompilerTest, DialogControlsGetTheirClassesAndDefaultStyles) {
  // IDC_C is an expression over an earlier define, so it evaluates to 10 + 1 = 11, the id the
  // AUTOCHECKBOX receives.
  Write("ids.h", "#define IDD_X 300\n#define IDC_E 10\n#define IDC_C (IDC_E + 1)\n");
  const Script s = Compile(
      u8"#include \"ids.h\"\n"
      "IDD_X DIALOGEX 1, 2, 200, 100\n"
      "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\n"
      "EXSTYLE WS_EX_TOOLWINDOW\n"
      "CAPTION \"設定\"\n"
      "FONT 9, \"MS UI Gothic\", 0, 0, 0x1\n"
      "BEGIN\n"
      "  EDITTEXT IDC_E, 5, 6, 50, 14, ES_NUMBER | NOT WS_TABSTOP\n"
      "  AUTOCHECKBOX \"&Check\", IDC_C, 5, 30, 50, 10\n"
      "  AUTORADIOBUTTON \"R\", 12, 5, 40, 50, 10, WS_GROUP\n"
      "  DEFPUSHBUTTON \"OK\", IDOK, 5, 50, 50, 14\n"
      "  LTEXT \"text\", IDC_STATIC, 5, 70, 50, 8\n"
      "  CONTROL \"\", 13, \"msctls_updown32\", UDS_SETBUDDYINT, 60, 6, 10, 14, WS_EX_STATICEDGE\n"
      "  CONTROL IDD_X, 14, \"Static\", SS_BITMAP, 60, 30, 10, 10\n"
      "  ICON 7, 15, 80, 6\n"
      "  COMBOBOX 16, 5, 80, 50, 60, CBS_DROPDOWN | WS_VSCROLL\n"
      "  COMBOBOX 17, 5, 90, 50, 60, CBS_DROPDOWNLIST | WS_VSCROLL\n"
      "  COMBOBOX 18, 5, 100, 50, 60, WS_VSCROLL\n"
      "END\n");
  ASSERT_EQ(s.dialogs.size(), 1u);
  const auto& d = s.dialogs[0];
  EXPECT_EQ(d.id, 300u);
  EXPECT_EQ(d.x, 1);
  EXPECT_EQ(d.cx, 200);
  // DS_SETFONT is not written in STYLE. It is added because the dialog has a FONT statement.
  EXPECT_EQ(d.style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(d.exStyle, WS_EX_TOOLWINDOW);
  EXPECT_EQ(d.caption, "設定");
  EXPECT_EQ(d.fontFace, "MS UI Gothic");
  EXPECT_EQ(d.pointSize, 9);
  // Eleven controls are expected, one for each statement between BEGIN and END.
  ASSERT_EQ(d.items.size(), 11u);
  EXPECT_EQ(Item(d, 10).className, "Edit");
  // WS_BORDER comes from EDITTEXT's default style, and ES_NUMBER from the statement.
  EXPECT_EQ(Item(d, 10).style, WS_CHILD | WS_VISIBLE | ES_NUMBER | WS_BORDER);  // NOT removed the tab stop
  EXPECT_EQ(Item(d, 11).className, "Button");
  EXPECT_EQ(Item(d, 11).style, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP);
  // Unlike the check box above, this radio button has no WS_TABSTOP: its default carries none, and
  // WS_GROUP from the statement is simply added.
  EXPECT_EQ(Item(d, 12).style, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP);
  EXPECT_EQ(Item(d, IDOK).style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  // IDOK and IDC_STATIC resolve without the script defining them. LTEXT's default adds SS_LEFT and
  // WS_GROUP.
  EXPECT_EQ(Item(d, IDC_STATIC).style, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP);
  EXPECT_EQ(Item(d, 13).className, UPDOWN_CLASS);
  EXPECT_EQ(Item(d, 13).exStyle, WS_EX_STATICEDGE);
  // In a CONTROL of an SS_BITMAP static, the text position holds a symbol. IDD_X's value, 300,
  // becomes imageId and the text stays empty.
  EXPECT_EQ(Item(d, 14).imageId, 300u);
  EXPECT_TRUE(Item(d, 14).text.empty());
  // For ICON the first operand is the image id (7) and the second is the control id (15).
  EXPECT_EQ(Item(d, 15).style & SS_TYPEMASK, SS_ICON);
  EXPECT_EQ(Item(d, 15).imageId, 7u);
  // A combo's kind given in the statement replaces the default simple kind rather than adding to it.
  EXPECT_EQ(Item(d, 16).style, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
  EXPECT_EQ(Item(d, 17).style, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  EXPECT_EQ(Item(d, 18).style, WS_CHILD | WS_VISIBLE | CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP);
  // Template order is kept: it is the Tab order.
  EXPECT_EQ(d.items[0].id, 10);
  EXPECT_EQ(d.items.back().id, 18);
}

// With no STYLE and no FONT, the style equals the popup defaults exactly, so DS_SETFONT is absent.
TEST_F(CompilerTest, DialogWithoutStyleGetsThePopupDefaults) {
  const Script s = Compile(u8"5 DIALOG 0,0,10,10\nCAPTION \"x\"\nBEGIN\nEND\n");
  EXPECT_EQ(s.dialogs.at(0).style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION);
}

TEST_F(CompilerTest, MenusAcceleratorsAndStrings) {
  const Script s = Compile(
      u8"#define ID_A 40001\n"
      "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT\n"
      "1 MENU DISCARDABLE\nBEGIN\n POPUP \"&File\"\n BEGIN\n  MENUITEM \"&Open\\tCtrl+O\", ID_A\n"
      "  MENUITEM SEPARATOR\n  MENUITEM \"E&xit\", 2, GRAYED, CHECKED\n END\nEND\n"
      "2 ACCELERATORS\nBEGIN\n \"o\", ID_A, VIRTKEY, CONTROL, SHIFT\n VK_F5, 3, VIRTKEY\n \"^C\", 4\n \"a\", 5, "
      "ASCII\nEND\n"
      "STRINGTABLE\nBEGIN\n 7 \"波形\"\n 8, \"a\"\"b\\n\"\nEND\n");
  ASSERT_EQ(s.menus.size(), 1u);
  // Each menu is a pair whose second member is the top-level item list, here the single POPUP.
  const auto& bar = s.menus[0].second;
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].flags & MF_POPUP, MF_POPUP);
  ASSERT_EQ(bar[0].children.size(), 3u);
  // The script's \t escape becomes a real tab between the label and the shortcut text.
  EXPECT_EQ(bar[0].children[0].text, "&Open\tCtrl+O");
  EXPECT_EQ(bar[0].children[0].id, 40001u);
  EXPECT_EQ(bar[0].children[1].flags, MF_SEPARATOR);
  // Options written after the id are combined, so GRAYED and CHECKED give MF_GRAYED | MF_CHECKED.
  EXPECT_EQ(bar[0].children[2].flags, MF_GRAYED | MF_CHECKED);

  const auto& acc = s.accelerators.at(0).second;
  ASSERT_EQ(acc.size(), 4u);
  EXPECT_EQ(acc[0].key, 'O');  // a virtual key is the upper-case letter
  EXPECT_EQ(acc[0].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
  EXPECT_EQ(acc[1].key, VK_F5);
  EXPECT_EQ(acc[2].key, 3);  // ^C is the control character
  // An entry without options, such as "^C", is a character accelerator with no flags.
  EXPECT_EQ(acc[2].fVirt, 0);
  // With ASCII the letter keeps its case, unlike the VIRTKEY entry "o", which becomes 'O'.
  EXPECT_EQ(acc[3].key, 'a');

  ASSERT_EQ(s.strings.size(), 2u);
  EXPECT_EQ(s.strings[0].text, "波形");
  // The LANGUAGE statement earlier in the script sets the language of each string that follows it.
  EXPECT_EQ(s.strings[0].language, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
  // A doubled quote "" yields one quote and \n yields a newline. The comma after id 8 is optional.
  EXPECT_EQ(s.strings[1].text, "a\"b\n");
}

// The #error in the false branch must not fire. TEXTINCLUDE and VERSIONINFO must produce no
// dialog, and both comment forms must be skipped.
TEST_F(CompilerTest, ConditionalsAndEditorBlocksAreHandled) {
  const Script s = Compile(
      u8"#define FEATURE 1\n"
      "#if defined(FEATURE) && FEATURE > 0\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n#else\n#error not here\n#endif\n"
      "#ifdef MISSING\n2 DIALOG 0,0,1,1\nBEGIN\nEND\n#elif !defined(MISSING)\n3 DIALOG 0,0,1,1\nBEGIN\nEND\n#endif\n"
      "1 TEXTINCLUDE\nBEGIN\n \"resource.h\\0\"\nEND\n"
      "1 VERSIONINFO\n FILEVERSION 1,0,0,1\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n END\nEND\n"
      "/* a comment\n spanning lines */ // and one more\n");
  // Dialog 2 is dropped because MISSING is undefined, and dialog 3 comes from the #elif.
  ASSERT_EQ(s.dialogs.size(), 2u);
  EXPECT_EQ(s.dialogs[0].id, 1u);
  EXPECT_EQ(s.dialogs[1].id, 3u);
}

TEST_F(CompilerTest, VersionBlockHasTheLayoutWindowsGivesIt) {
  const Script s = Compile(
      u8"1 VERSIONINFO\n FILEVERSION 1,2\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n  BLOCK \"041104b0\"\n  BEGIN\n"
      "   VALUE \"FileVersion\", \"1.2\"\n  END\n END\nEND\n");
  const std::vector<std::uint8_t>& b = s.versionBlock;
  // The minimum is 92 bytes: a 6-byte header plus the key "VS_VERSION_INFO" as 16 UTF-16 units (32
  // bytes) ends at 38, padding brings it to 40, and the 52-byte fixed part follows.
  ASSERT_GE(b.size(), 92u);
  auto word = [&](std::size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
  EXPECT_EQ(word(0), b.size());  // wLength covers everything
  EXPECT_EQ(word(2), 52u);       // the fixed part
  // A wType of 0 marks the root's value as binary.
  EXPECT_EQ(word(4), 0u);
  // The key is UTF-16LE, so byte 6 is the low byte of its first character.
  EXPECT_EQ(b[6], 'V');
  // Key "VS_VERSION_INFO" (15 characters and a terminator) ends at 38; the fixed part starts at 40.
  EXPECT_EQ(word(40), 0xFEEF04BDu & 0xFFFF);
  // The signature and structure version take 8 bytes, so dwFileVersionMS starts at 48. Its high
  // word is at 50.
  EXPECT_EQ(word(40 + 8 + 2), 1u);  // FILEVERSION 1,2: the high word of the first half is 1
  // The StringFileInfo child starts right after the fixed part at 92, and its wType lies 4 bytes
  // in.
  EXPECT_EQ(word(92 + 4), 1u);      // StringFileInfo is a text node
  EXPECT_EQ(s.versionBlock.size() % 2, 0u);
  // A script without VERSIONINFO leaves the block empty.
  EXPECT_TRUE(Compile(u8"1 DIALOG 0,0,1,1\nBEGIN\nEND\n").versionBlock.empty());
}

TEST_F(CompilerTest, DialogsOfOneIdInTwoLanguages) {
  const Script s = Compile(
      u8"LANGUAGE 17, 1\n1 DIALOG 0,0,1,1\nBEGIN\nEND\nLANGUAGE 9, 1\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n"
      "2 DIALOG 0,0,1,1\nLANGUAGE 17, 1\nBEGIN\nEND\n");
  ASSERT_EQ(s.dialogs.size(), 3u);
  // LANGUAGE 17, 1 packs as (1 << 10) | 17 = 0x411, and LANGUAGE 9, 1 as 0x409.
  EXPECT_EQ(s.dialogs[0].language, 0x411);
  EXPECT_EQ(s.dialogs[1].language, 0x409);
  // Dialog 2 follows LANGUAGE 9, 1 but still gets 0x411. A LANGUAGE line between a dialog's header
  // and BEGIN applies to that dialog alone.
  EXPECT_EQ(s.dialogs[2].language, 0x411);
}

TEST_F(CompilerTest, FaultsNameTheFileAndLine) {
  // B expands to oops, so using B fails as "undefined symbol oops". The error names the line in
  // t.rc where B is used, not bad.h.
  Write("bad.h", "#define A 1\n#define B oops\n");
  struct Case {
    const char8_t* script;
    const char* file;
    int line;
    const char* words;
  } cases[] = {
      {u8"1 DIALOG 0,0,1,1\nBEGIN\n  EDITTEXT 5, 1, 2, 3 4\nEND\n", "t.rc", 3, "expected ','"},
      {u8"1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"x\", UNKNOWN_ID, 1, 2, 3, 4\nEND\n", "t.rc", 3,
       "undefined symbol UNKNOWN_ID"},
      {u8"1 DIALOG 0,0,1,1\nBEGIN\n  FANCYBOX 1, 1, 2, 3, 4\nEND\n", "t.rc", 3, "unknown control FANCYBOX"},
      {u8"\n\n1 MENU\nBEGIN\n  MENUITEM \"x\", 1, BLINKING\nEND\n", "t.rc", 5, "unknown menu option"},
      {u8"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "t.rc", 4, "used twice"},
      {u8"1 VERSIONINFO\n FILEVERSION 1\n SHINY 2\nBEGIN\nEND\n", "t.rc", 3, "unknown VERSIONINFO option"},
      {u8"1 VERSIONINFO\nBEGIN\n VALUE \"a\", \"b\"\n FROB\nEND\n", "t.rc", 4, "expected BLOCK"},
      {u8"1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n", "t.rc", 6, "used twice in one language"},
      {u8"1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"unterminated, 1, 1, 2, 3, 4\nEND\n", "t.rc", 3, "unterminated string"},
      {u8"1 DIALOG 0,0,1,1\nBEGIN\n  EDITTEXT 5, 1, 2, 3, 4\n", "t.rc", 3, "missing END"},
      {u8"#include \"bad.h\"\n1 DIALOG 0,0,1,1\nBEGIN\n  EDITTEXT B, 1, 2, 3, 4\nEND\n", "t.rc", 4,
       "undefined symbol oops"},
      {u8"#include \"missing.h\"\n", "t.rc", 1, "cannot open include file"},
      {u8"#if 1\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n", "t.rc", 4, "#if without #endif"},
      {u8"1 ICON \"nothere.ico\"\n", "t.rc", 1, "cannot open image file"},
      {u8"1 DIALOG 0,0,1,1\nBEGIN\n  EDITTEXT 5, 1, 2, 3, 4\n  EDITTEXT 5, 1, 2, 3, 4\nEND\n", "t.rc", 4, "used twice"},
      {u8"NAMED DIALOG 0,0,1,1\nBEGIN\nEND\n", "t.rc", 1, "no numeric id"},
      {u8"1 ACCELERATORS\nBEGIN\n \"a\", 5, SHIFT\nEND\n", "t.rc", 3, "need VIRTKEY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(reinterpret_cast<const char*>(c.script));
    try {
      Compile(c.script);
      ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
      const std::string what = e.what();
      const std::string where = (dir_ / c.file).string() + "(" + std::to_string(c.line) + "): error: ";
      // rfind(where, 0) == 0 checks that the message starts with "path(line): error: ".
      EXPECT_EQ(what.rfind(where, 0), 0u) << what;
      EXPECT_NE(what.find(c.words), std::string::npos) << what;
    }
  }
}

// Hostile arithmetic, nesting and expansion end the script with an error naming its line,
// never with a trap, a stack overflow, a hang or another kind of exception.
TEST_F(CompilerTest, HostileExpressionsEndWithAnError) {
  // Builds n copies of open, then inner, then n copies of close. This produces 200000-deep
  // parentheses, 200000 leading '!', or 100000 nested POPUP blocks.
  const auto nested = [](const std::string& open, int n, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < n; ++i) s += open;
    s += inner;
    for (int i = 0; i < n; ++i) s += close;
    return s;
  };
  std::string doubling;  // each name uses the one before twice: 2^40 expansions if nothing stops it
  doubling += "#define D0 1\n";
  for (int i = 1; i <= 40; ++i)
    doubling += "#define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + "+D" + std::to_string(i - 1) + ")\n";
  struct Case {
    std::string script;
    int line;
    const char* words;
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n (-9223372036854775807-1)/-1 \"a\"\nEND\n", 3, "overflow"},
      {"STRINGTABLE\nBEGIN\n 9223372036854775807*2 \"a\"\nEND\n", 3, "overflow"},
      {"STRINGTABLE\nBEGIN\n 9223372036854775807+1 \"a\"\nEND\n", 3, "overflow"},
      {"STRINGTABLE\nBEGIN\n -(-9223372036854775807-1) \"a\"\nEND\n", 3, "overflow"},
      {"1 DIALOG 0,0,1,1\nSTYLE 9223372036854775807 + 1\nBEGIN\nEND\n", 2, "overflow"},
      {"#if 9223372036854775807 + 1\n#endif\n", 1, "overflow"},
      {"#if -(-9223372036854775807 - 1)\n#endif\n", 1, "overflow"},
      {"STRINGTABLE\nBEGIN\n " + nested("(", 200000, "1", ")") + " \"a\"\nEND\n", 3, "nested too deeply"},
      {"#if " + nested("(", 200000, "1", ")") + "\n#endif\n", 1, "nested too deeply"},
      {"#if " + nested("!", 200000, "1", "") + "\n#endif\n", 1, "nested too deeply"},
      {"1 MENU\nBEGIN\n" + nested("POPUP \"p\"\nBEGIN\n", 100000, "", "END\n") + "END\n", 131,
       "menus nested too deeply"},
      {doubling + "#if D40\n#endif\n", 42, "expands too far"},
      {doubling + "STRINGTABLE\nBEGIN\n D14 \"a\"\nEND\n", 44, "expands too far"},
      {"1 ICON \"" + std::string(5000, 'x') + ".ico\"\n", 1, "cannot open image file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script.substr(0, 120));
    try {
      // CompileText is called directly because these scripts are built as std::string rather than
      // UTF-8 literals.
      CompileText(c.script, (dir_ / "t.rc").string());
      ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
      const std::string what = e.what();
      const std::string where = (dir_ / "t.rc").string() + "(" + std::to_string(c.line) + "): error: ";
      // The output is cut to 300 characters because some scripts run to hundreds of thousands of
      // characters.
      EXPECT_EQ(what.rfind(where, 0), 0u) << what.substr(0, 300);
      EXPECT_NE(what.find(c.words), std::string::npos) << what.substr(0, 300);
    }
  }
}

TEST_F(CompilerTest, ErrorInsideAnIncludedFileNamesThatFile) {
  const std::string header = Write("inc.h", "#define X 1\n#bogus\n");
  try {
    Compile(u8"#include \"inc.h\"\n");
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(header + "(2): error:", 0), 0u) << e.what();
  }
}

TEST_F(CompilerTest, EmittedSourceHoldsTextsAsEscapedBytes) {
  const Script s = Compile(u8"STRINGTABLE\nBEGIN\n 1 \"波?\\\"\"\nEND\n");
  // EmitRegistration turns the compiled script into C++ source that calls the registration
  // functions.
  const std::string src = EmitRegistration(s);
  // The lead byte of the CP932 character is escaped, its trail byte is the letter g.
  EXPECT_NE(src.find("std::string(\"\\224g\\077\\042\", 4)"), std::string::npos) << src;
  EXPECT_NE(src.find("wv::RegisterString(1u"), std::string::npos);
}

}  // namespace
}  // namespace wv::rc
