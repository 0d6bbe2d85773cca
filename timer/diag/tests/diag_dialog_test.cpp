// The diagnostic program's dialog driven as a user drives it: the bound device and the live
// count, then the report through the save dialog, written and opened.
#include "timer/diag/diag_report.h"
#include "timer/diag/tests/diag_test_support.h"
#include "timer/diag/ticora_diag_dlg.h"

namespace ticoradiag::testing {
namespace {

TEST_F(DiagTest, ShowsTheBoundDeviceAndTheLiveCountThenWritesAndOpensTheReport) {
  TimerBoardStandIn* board = BindBoard();
  InstallTimerLibrary();
  CTicoraDiagDlg dialog;
  HWND hwnd = nullptr;
  std::string firstCount, laterCount;
  wv::commdlg::ExpectFile(std::string("C:\\Reports\\TicoraWRep.txt"));
  fs::create_directories(root_.path() + "/drive_c/Reports");
  Steps({[&] {
           hwnd = wv::uitest::UiDriver::FindByCaption("TIMER(WDM) Diagnosis Program");
           return hwnd != nullptr;
         },
         Do([&] {
           EXPECT_EQ(Text(hwnd, IDC_DEVICE_NAME), "ZFQ00");
           EXPECT_EQ(Text(hwnd, IDC_PRODUCT_NAME), "Zfq counter stand-in");
           EXPECT_EQ(Text(hwnd, IDC_TICK_COUNT), "0");  // nothing read before the first tick
           driver_.AdvanceClock(100);
           firstCount = Text(hwnd, IDC_TICK_COUNT);
           driver_.AdvanceClock(100);
           laterCount = Text(hwnd, IDC_TICK_COUNT);
           EXPECT_TRUE(driver_.ScreenshotWindow(hwnd, ShotPath("ticoradiag_english")));
         }),
         Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDC_REPORT)); }),
         [&] { return !wv::shell::ShellRequests().empty(); },
         Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDC_EXIT)); })});
  EXPECT_EQ(dialog.DoModal(), IDOK);

  // The count is shown in hexadecimal as the library reads it.
  EXPECT_EQ(firstCount.size(), 5u);
  EXPECT_GT(std::stoul(laterCount, nullptr, 16), std::stoul(firstCount, nullptr, 16));
  EXPECT_GT(board->reads.load(), 2u);

  const std::vector<wv::commdlg::ShownFileDialog> shown = wv::commdlg::FileDialogsShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].save);
  EXPECT_EQ(shown[0].initialName, "TicoraWRep.txt");
  EXPECT_EQ(shown[0].defaultExtension, "txt");
  ASSERT_EQ(shown[0].filters.size(), 2u);
  EXPECT_EQ(shown[0].filters[0], (std::pair<std::string, std::string>{"text(*.txt)", "*.txt"}));

  const std::string report = ReadFile(root_.path() + "/drive_c/Reports/TicoraWRep.txt");
  EXPECT_EQ(report.find('\n'), report.find("\r\n") + 1) << "lines end in CR LF";
  EXPECT_NE(report.find("Tessary QRV-TIMER(WDM) Diagnosis Report \r\n"), std::string::npos);
  EXPECT_NE(report.find("     Board Name      : ZFQ00\r\n"), std::string::npos);
  EXPECT_NE(report.find("     Product Name    : Zfq counter stand-in\r\n"), std::string::npos);
  EXPECT_NE(report.find("     CPU    : "), std::string::npos);
  EXPECT_NE(report.find("C:\\Windows\\System32\\TICORAW.dll"), std::string::npos);
  // Ten raw readings, each a step of the counter further on.
  const std::size_t raw = report.find("     [Raw tick count data]\r\n");
  ASSERT_NE(raw, std::string::npos);
  std::istringstream readings(report.substr(raw));
  std::string line;
  std::getline(readings, line);
  unsigned long previous = 0;
  int count = 0;
  while (std::getline(readings, line) && line.size() > 1) {
    const unsigned long value = std::stoul(line.substr(5), nullptr, 16);
    if (count++) {
      EXPECT_EQ(value, previous + 0x100);
    }
    previous = value;
  }
  EXPECT_EQ(count, 10);

  const wv::shell::ShellRequest opened = wv::shell::ShellRequests().back();
  EXPECT_EQ(opened.file, "C:\\Reports\\TicoraWRep.txt");
  EXPECT_EQ(opened.operation, "open");
  EXPECT_EQ(opened.showCommand, SW_SHOWNORMAL);
}

TEST_F(DiagTest, OnTheSystemTimerNoCountIsShownAndTheJapaneseDialogReadsWell) {
  wv::SetLanguageOverride(1041);
  wv::commdlg::ExpectFile(std::nullopt);  // the user cancels the save dialog
  CTicoraDiagDlg dialog;
  HWND hwnd = nullptr;
  Steps({[&] {
           hwnd = wv::uitest::UiDriver::FindByCaption("TIMER(WDM) 診断プログラム");
           return hwnd != nullptr;
         },
         Do([&] {
           EXPECT_EQ(Text(hwnd, IDC_DEVICE_NAME), "");
           EXPECT_EQ(Text(hwnd, IDC_PRODUCT_NAME), "SYSTEM TIMER");
           driver_.AdvanceClock(300);
           EXPECT_EQ(Text(hwnd, IDC_TICK_COUNT), "0");
           EXPECT_TRUE(driver_.ScreenshotWindow(hwnd, ShotPath("ticoradiag_japanese")));
           driver_.ClickControl(GetDlgItem(hwnd, IDC_REPORT));
         }),
         Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDC_EXIT)); })});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(wv::commdlg::FileDialogsShown().size(), 1u);
  EXPECT_TRUE(wv::shell::ShellRequests().empty());  // cancelled: nothing written or opened
}

TEST_F(DiagTest, AReportThatCannotBeOpenedSaysSoAndWritesNothing) {
  wv::commdlg::ExpectFile(std::string("C:\\no such folder\\TicoraWRep.txt"));
  driver_.ExpectMessageBox("Open error!", IDOK);
  CTicoraDiagDlg dialog;
  HWND hwnd = nullptr;
  Steps({[&] {
           hwnd = wv::uitest::UiDriver::FindByCaption("TIMER(WDM) Diagnosis Program");
           return hwnd != nullptr;
         },
         Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDC_REPORT)); }),
         Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDC_EXIT)); })});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(wv::shell::ShellRequests().empty());
  EXPECT_FALSE(fs::exists(root_.path() + "/drive_c/no such folder"));
}

}  // namespace
}  // namespace ticoradiag::testing
