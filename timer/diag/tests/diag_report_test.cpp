// The report's parts: the OS line, the processor blocks, the file lines, and the whole
// report on a machine whose facts the test fixes.
#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include "platform/base/registry.h"
#include "platform/base/systime.h"
#include "timer/diag/diag_report.h"
#include "timer/diag/os_description.h"
#include "timer/diag/tests/diag_test_support.h"

namespace ticoradiag::testing {
namespace {

// Builds a zero-filled OSVERSIONINFOEX from the platform, version, build, service-pack text, suite
// mask and product type; by default there is no service-pack text, no suite bit and product type
// 1.
OSVERSIONINFOEX Version(DWORD platform, DWORD major, DWORD minor, DWORD build, const char* sp = "", WORD suite = 0,
                        BYTE product = 1) {
  // Value-initialisation zeroes every field that is not set below, so rows differ only in the
  // arguments they pass.
  OSVERSIONINFOEX v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.dwPlatformId = platform;
  v.dwMajorVersion = major;
  v.dwMinorVersion = minor;
  v.dwBuildNumber = build;
  // snprintf with "%s" copies the service-pack text, cuts it to the field's size and always ends
  // it with a terminator.
  std::snprintf(v.szCSDVersion, sizeof v.szCSDVersion, "%s", sp);
  v.wSuiteMask = suite;
  v.wProductType = product;
  return v;
}

// Each row pairs a version and an architecture value (9 and 6 are the Windows AMD64 and IA64
// values) with the exact text; trailing and doubled spaces are part of the check. The first row
// sets a high bit in the build number and still expects Build 950. The two rows for 5.2.3790 with
// product type 1 differ only in the architecture: with 9 a text is expected, with 0 an empty
// string.
TEST(OsDescriptionTest, NamesEveryFamilyAsTheTableSays) {
  const struct {
    OSVERSIONINFOEX v;
    WORD arch;
    const char* text;
  } rows[] = {
      {Version(1, 4, 0, 0x04000000 | 950), 0, "Microsoft Windows 95 4.0 95/95+SP1/OSR1(Build 950)"},
      {Version(1, 4, 0, 1212), 0, "Microsoft Windows 95 4.0 OSR2.5(Build 1212)"},
      {Version(1, 4, 10, 2222), 0, "Microsoft Windows 98 Second Edition 4.10.2222"},
      {Version(1, 4, 90, 3001), 0, "Microsoft Windows Me family 4.90 (Build 3001)"},
      {Version(1, 4, 20, 7), 0, "Microsoft Windows 9x 4.20 (Build 7)"},
      {Version(2, 4, 0, 1381, "Service Pack 6"), 0, "Microsoft Windows NT 4.0 Build 1381 Service Pack 6"},
      {Version(2, 5, 0, 2195, "", 0x1), 0, "Microsoft Windows 2000 Professional 5.0.2195 "},
      {Version(2, 5, 1, 2600, "Service Pack 3", 0x200), 0, "Microsoft Windows XP Home Edition 5.1.2600 Service Pack 3"},
      {Version(2, 5, 1, 2600, "", 0x100), 0, "Microsoft Windows XP Professional 5.1.2600 "},
      {Version(2, 5, 2, 3790, "", 0, 1), 9, "Microsoft XP Professional x64 Edition 5.2.3790 "},
      {Version(2, 5, 2, 3790, "", 0x80, 3), 9, "Microsoft Windows Server 2003 Datacenter x64 Edition 5.2.3790 "},
      {Version(2, 5, 2, 3790, "", 0x2, 2), 6,
       "Microsoft Windows Server 2003 Enterprise for Itanium-based Systems 5.2.3790 "},
      {Version(2, 5, 2, 3790, "", 0, 2), 0, "Microsoft Windows Server 2003 Standard Edition 5.2.3790 "},
      {Version(2, 5, 2, 3790, "", 0, 1), 0, ""},
      {Version(2, 6, 1, 7601, "Service Pack 1"), 9, "Microsoft Windows 7 x64 6.1.7601 Service Pack 1"},
      {Version(2, 6, 0, 6002, "", 0, 3), 6, "Microsoft Windows Server 2008 IA64 6.0.6002 "},
      {Version(2, 6, 2, 9200), 0, "Microsoft Windows 8  6.2.9200 "},
      {Version(2, 6, 4, 1), 0, "Microsoft Windows  NT family  6.4.1 "},
      {Version(2, 10, 0, 19045), 9, "Microsoft Windows NT family 10.0.19045 "},
  };
  // Streaming r.text names the failing row in the message, since rows carry no index.
  for (const auto& r : rows) EXPECT_EQ(OsDescription(r.v, r.arch), r.text) << r.text;
}

// Fixes the processor profile and the memory figures before each report test and clears both in
// the destructor, so the overrides do not carry into other tests.
class ReportTest : public DiagTest {
 protected:
  ReportTest() {
    profile_.numberOfProcessors = 8;
    // The leading spaces are expected to be trimmed: the report shows "Test CPU @ 3.00GHz".
    profile_.processorName = "        Test CPU @ 3.00GHz";
    profile_.processorIdentifier = "Intel64 Family 6 Model 158 Stepping 10";
    profile_.processorVendor = "GenuineIntel";
    wv::SetSystemProfile(profile_);
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    // 8 << 30 bytes is 8 GiB, which the report shows as 8192 MByte (8 × 1024).
    memory.ullTotalPhys = 8ull << 30;
    memory.ullAvailPhys = 4ull << 30;
    wv::SetMemoryStatusOverride(&memory);
  }
  ~ReportTest() override {
    wv::SetMemoryStatusOverride(nullptr);
    wv::ResetSystemProfile();
  }
  // Sets a file's last write to a local time; the file system keeps it in two-second steps.
  static void Touch(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
    // tm counts years from 1900 and months from zero; tm_isdst of -1 lets mktime decide whether
    // daylight saving applies at that local time.
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    // Access and modification times get the same value, since both come from the same tm.
    utimbuf times{mktime(&t), mktime(&t)};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }
  // Builds the start of a file line: five spaces, then the path padded to 55 characters; a
  // 30-character path gets 25 spaces, and a longer path is left whole with no padding.
  static std::string Padded(const std::string& path) {
    std::string line = "     " + path;
    if (path.size() < 55) line += std::string(55 - path.size(), ' ');
    return line;
  }
  wv::SystemProfile profile_;
};

TEST_F(ReportTest, TheReportHoldsTheSystemTheFilesAndTheNames) {
  // SYSTEMTIME fields are year, month, day of week, day, hour, minute, second and milliseconds, so
  // the report date is 2024/05/06 07:08:09.
  wv::FakeWallClock wallClock(SYSTEMTIME{2024, 5, 1, 6, 7, 8, 9, 0});
  InstallTimerLibrary();
  // The write time ends in 59 seconds, but the report line shows only 07:08, so the file date
  // carries no seconds.
  Touch(system32_ + "/TICORAW.dll", 2024, 5, 6, 7, 8, 59);
  // The file exists but has no version block, so its option line is expected to read "Get file
  // version failed", not "File not found".
  std::ofstream(system32_ + "/kvsa.dll") << "a library without a version block";
  DWORD increment = 0, adjustment = 0;
  BOOL disabled = FALSE;
  ASSERT_TRUE(GetSystemTimeAdjustment(&adjustment, &increment, &disabled));

  // An empty device name with the system-timer product, as the dialog keeps them after TimInit
  // binds the system timer.
  const std::string report = BuildReport("", "SYSTEM TIMER");
  std::string expected =
      "--------------------------------------------------\n"
      "Tessary QRV-TIMER(WDM) Diagnosis Report \n"
      "--------------------------------------------------\n"
      "- Basic Information\n"
      "\n"
      "     Date : 2024/05/06 07:08:09\n"
      "     OS     : Microsoft Windows NT family 10.0.19045 \n"
      "\n";
  for (int i = 0; i < 4; ++i) {  // eight processors: four blocks
    expected +=
        "     CPU    : Test CPU @ 3.00GHz\n"
        "            : Intel64 Family 6 Model 158 Stepping 10\n"
        "            : GenuineIntel\n"
        "\n";
  }
  expected += "     Memory : 8192 MByte\n\n";
  // The increment is in 100 ns units, so dividing by ten gives microseconds; for example, 156250
  // gives 15625 [us]. It is read live because the report prints the machine's own value.
  expected += "     System Timer Resolution : " + std::to_string(increment / 10) + " [us]\n\n";
  expected += "- File Information\n\n     [Basic File]\n";
  expected += Padded("C:\\Windows\\System32\\TICORAW.dll") + " 1.0.0.1   2024/05/06 07:08\n";
  // The two SysWow64 rows show that the report used the four-entry list of BasicFiles(true);
  // neither copy exists in the private root.
  expected += Padded("C:\\Windows\\SysWow64\\TICORAW.dll") + " File not found\n";
  expected += Padded("C:\\Windows\\SysWow64\\BqxTimer.ocx") + " File not found\n";
  // compare(0, n, ...) checks only the fixed start; the program's own line and the rest are
  // checked below, and on failure the whole report is printed.
  ASSERT_EQ(report.compare(0, expected.size(), expected), 0) << report;

  // The program's own line: its path, its version and its date.
  std::istringstream rest(report.substr(expected.size()));
  std::string self;
  std::getline(rest, self);
  // The program's path depends on where the test runs, so its line is checked only for its start
  // and version, not its date.
  const std::string selfPath = wv::ToWindowsPath(wv::ProgramPath()).value();
  // rfind with position 0 can only match at the start, so this checks that the line begins with
  // the indent and the path.
  EXPECT_EQ(self.rfind("     " + selfPath, 0), 0u) << self;
  EXPECT_NE(self.find(" 1.0.0.1   "), std::string::npos) << self;

  std::string optional;
  for (const char* name : {"kzfq.dll", "kjvb.dll"})
    optional += Padded(std::string("C:\\Windows\\System32\\") + name) + " File not found\n";
  // The option list in order: two missing libraries, then kvsa.dll, whose version could not be
  // read.
  optional += Padded("C:\\Windows\\System32\\kvsa.dll") + " Get file version failed\n";
  EXPECT_NE(report.find("\n     [Option File]\n" + optional), std::string::npos) << report;
  // The last option line, SysWow64\kxqlh.dll, is followed directly by a blank line and the
  // Diagnosis heading.
  EXPECT_NE(report.find(Padded("C:\\Windows\\SysWow64\\kxqlh.dll") + " File not found\n\n- Diagnosis\n\n"),
            std::string::npos);
  const std::string tail =
      "     [Basic Information]\n"
      "     Board Name      : \n"
      "     Product Name    : SYSTEM TIMER\n"
      "\n";
  // The report ends with the diagnosis block; the board name is empty because BuildReport got an
  // empty device name.
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail) << "no raw counts on the system timer";
}

TEST_F(ReportTest, JapaneseHeadingsAndLongPathsAreNeverCut) {
  // 1041 is the Windows language ID for Japanese (0x411), which switches the headings.
  wv::SetLanguageOverride(1041);
  const std::string report = BuildReport("ZFQ00", "SYSTEM TIMER");
  // 51 is the fifty dashes plus their newline, so the Japanese title must be the second line.
  EXPECT_EQ(report.find("Tessary QRV-TIMER(WDM) 診断レポート \n"), 51u);
  EXPECT_NE(report.find("■基本情報\n\n     診断日 : "), std::string::npos);
  EXPECT_NE(report.find("\n■ファイル情報\n"), std::string::npos);
  EXPECT_NE(report.find("\n■診断\n"), std::string::npos);
  // "C:\" and seventy characters make 73, and with "\x.dll" the path is 79 long, beyond 55, so no
  // padding is added and nothing is cut.
  const std::string longDir = "C:\\" + std::string(70, 'd');
  EXPECT_EQ(FileLine(longDir, "x.dll"), "     " + longDir + "\\x.dll File not found");
}

TEST_F(ReportTest, ProcessorValuesNeedNoTerminatorAndAMissingVendorEndsTheList) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\DiagTest\\0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  const std::string name = "  Unterminated CPU";
  const std::string full(255, 'x');
  // The name is stored in exactly name.size() bytes and the identifier in 255, both with no
  // terminator; "Vendor" with 7 bytes keeps its terminator.
  ASSERT_EQ(RegSetValueEx(key, "ProcessorNameString", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.data()),
                          static_cast<DWORD>(name.size())),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Identifier", 0, REG_SZ, reinterpret_cast<const BYTE*>(full.data()), 255),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "VendorIdentifier", 0, REG_SZ, reinterpret_cast<const BYTE*>("Vendor"), 7),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(
      RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\DiagTest\\1", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "ProcessorNameString", 0, REG_SZ, reinterpret_cast<const BYTE*>("Second"), 7),
            ERROR_SUCCESS);
  RegCloseKey(key);

  // The %d pattern is filled with processor numbers from 0. Key 0 gives a full block and a blank
  // line; key 1 has only a name, so its block is just the CPU line and the list ends there.
  const std::vector<std::string> lines = ProcessorLines(HKEY_CURRENT_USER, "Software\\DiagTest\\%d");
  const std::vector<std::string> expected{"     CPU    : Unterminated CPU", "            : " + full,
                                          "            : Vendor", "", "     CPU    : Second"};
  EXPECT_EQ(lines, expected);
  // When the first key is missing, there are no lines at all.
  EXPECT_TRUE(ProcessorLines(HKEY_CURRENT_USER, "Software\\NoSuchKey\\%d").empty());
}

TEST(FileListTest, A32BitSystemListsTheControlInTheSystemFolderAndNoSecondCopies) {
  // On a 32-bit system the control sits in System32 beside the library; the 64-bit lists add one
  // basic and five option entries.
  const auto basic = BasicFiles(false);
  ASSERT_EQ(basic.size(), 3u);
  EXPECT_EQ(basic[0], (std::pair<std::string, std::string>{"C:\\Windows\\System32", "TICORAW.dll"}));
  EXPECT_EQ(basic[1], (std::pair<std::string, std::string>{"C:\\Windows\\System32", "BqxTimer.ocx"}));
  EXPECT_EQ(basic[2].second, "");  // the program's own path stands alone
  EXPECT_EQ(BasicFiles(true).size(), 4u);
  EXPECT_EQ(OptionFiles(false).size(), 5u);
  const auto options = OptionFiles(true);
  ASSERT_EQ(options.size(), 10u);
  // In the 64-bit option list the folder stays C:\Windows, and SysWow64 is part of the file-name
  // half.
  EXPECT_EQ(options[7], (std::pair<std::string, std::string>{"C:\\Windows", "SysWow64\\kvsa.dll"}));
}

TEST(InitFailureTextTest, AFullErrorTextIsKeptWhole) {
  // 255 characters fill a 256-byte error buffer up to its terminator, and the text must still
  // appear whole between the brackets.
  const std::string text(255, 'e');
  EXPECT_EQ(InitFailureText(10051, text.c_str()), "TimInit ret = 10051: [" + text + "]");
  EXPECT_EQ(InitFailureText(-1, "short"), "TimInit ret = -1: [short]");
}

}  // namespace
}  // namespace ticoradiag::testing
