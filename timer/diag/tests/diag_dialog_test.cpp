// The diagnostic program's dialog driven as a user drives it: the bound device and the live
// count, then the report through the save dialog, written and opened.
#include <algorithm>
#include <memory>

#include "platform/gdi/raster.h"
#include "platform/screen/screen.h"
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

// Where nothing opens a text file (a display, but no opener on the path), the user learns
// where the report went, in the dialog's language.
TEST_F(DiagTest, AReportNothingOpensIsNamedInABox) {
  const struct {
    LANGID language;
    const char* caption;
    const char* box;
  } cases[] = {
      {1033, "TIMER(WDM) Diagnosis Program",
       "The diagnosis report was saved as\nC:\\Reports\\TicoraWRep.txt\n\nNo program to open it was found."},
      {1041, "TIMER(WDM) 診断プログラム",
       "診断レポートを次のファイルに保存しました。\nC:\\Reports\\TicoraWRep.txt\n\n"
       "このファイルを開くプログラムが見つかりません。"},
  };
  wv::testing::ScopedPrivateHome home(root_.path() + "/home");
  setenv("WV_HEADLESS", "0", 1);
  setenv("DISPLAY", ":99", 1);
  setenv("PATH", "/nonexistent", 1);
  fs::create_directories(root_.path() + "/drive_c/Reports");
  for (const auto& c : cases) {
    wv::SetLanguageOverride(c.language);
    wv::shell::ClearShellRequests();
    fs::remove(root_.path() + "/drive_c/Reports/TicoraWRep.txt");  // no question to overwrite it
    wv::commdlg::ExpectFile(std::string("C:\\Reports\\TicoraWRep.txt"));
    driver_.ExpectMessageBoxOnScreen(c.box);
    CTicoraDiagDlg dialog;
    HWND hwnd = nullptr, box = nullptr;
    driver_.WhenIdle([&] {
      // The box: the topmost window over the dialog, with its OK button.
      const std::vector<HWND> windows = wv::uitest::UiDriver::TopLevelWindows();
      if (windows.empty() || windows[0] == hwnd || !GetDlgItem(windows[0], IDOK)) return false;
      box = windows[0];
      EXPECT_TRUE(driver_.ScreenshotWindow(box, ShotPath("ticoradiag_report_saved_" + std::to_string(c.language))));
      // Queued only: the box's own loop takes the key.
      wv::win::InjectKey(VK_RETURN, true);
      wv::win::InjectKey(VK_RETURN, false);
      return true;
    });
    Steps({[&] {
             hwnd = wv::uitest::UiDriver::FindByCaption(c.caption);
             return hwnd != nullptr;
           },
           Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDC_REPORT)); }),
           Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDC_EXIT)); })});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NE(box, nullptr) << c.language;
    EXPECT_FALSE(ReadFile(root_.path() + "/drive_c/Reports/TicoraWRep.txt").empty());
    ASSERT_EQ(wv::shell::ShellRequests().size(), 1u);
    EXPECT_EQ(wv::shell::ShellRequests()[0].result, SE_ERR_NOASSOC);
    driver_.MessageBoxes().VerifyAllShown();
    const std::vector<wv::ShownMessageBox> shown = driver_.MessageBoxesShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  }
}

// The save dialog of the report stands over the program's dialog, which stays on the screen
// behind it: the save dialog opens at the corner of its client area, its caption and edges in
// sight.
TEST_F(DiagTest, TheDialogStaysOnTheScreenBehindItsSaveDialog) {
  wv::commdlg::UseRealDialogs(true);
  CTicoraDiagDlg dialog;
  HWND hwnd = nullptr, save = nullptr;
  driver_.WhenIdle([&] {
    // The save dialog: the topmost window, over the program's dialog.
    const std::vector<HWND> windows = wv::uitest::UiDriver::TopLevelWindows();
    if (!hwnd || windows.empty() || windows[0] == hwnd) return false;
    save = windows[0];
    EXPECT_TRUE(driver_.Screenshot(ShotPath("ticoradiag_save_dialog_over_the_dialog")));
    EXPECT_EQ(GetWindow(save, GW_OWNER), hwnd);
    EXPECT_TRUE(IsWindowVisible(hwnd)) << "the dialog is hidden behind its save dialog";
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    // The save dialog opens at the dialog's client corner, and the screen shows the dialog
    // wherever the save dialog leaves it uncovered: its caption and edges at least.
    RECT dialogRect{}, saveRect{};
    GetWindowRect(hwnd, &dialogRect);
    GetWindowRect(save, &saveRect);
    POINT corner{0, 0};
    ClientToScreen(hwnd, &corner);
    EXPECT_EQ(saveRect.left, corner.x);
    EXPECT_EQ(saveRect.top, corner.y);
    const std::shared_ptr<wv::gdi::Raster> screen = wv::screen::ComposeScreen();
    const std::shared_ptr<wv::gdi::Raster> dialogNow = wv::screen::ComposeWindow(hwnd);
    int same = 0, uncovered = 0;
    for (int y = std::max<int>(dialogRect.top, 0); y < std::min<int>(dialogRect.bottom, screen->Height()); ++y)
      for (int x = std::max<int>(dialogRect.left, 0); x < std::min<int>(dialogRect.right, screen->Width()); ++x) {
        if (PtInRect(&saveRect, POINT{x, y})) continue;
        ++uncovered;
        if (screen->At(x, y) == dialogNow->At(x - dialogRect.left, y - dialogRect.top)) ++same;
      }
    EXPECT_GE(uncovered, (dialogRect.right - dialogRect.left) * GetSystemMetrics(SM_CYCAPTION))
        << "the save dialog covers the dialog's caption";
    EXPECT_EQ(same, uncovered) << "the dialog is not on the screen behind its save dialog";
    PostMessage(save, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  Steps({[&] {
           hwnd = wv::uitest::UiDriver::FindByCaption("TIMER(WDM) Diagnosis Program");
           return hwnd != nullptr;
         },
         Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDC_REPORT)); }), Do([&] {
           EXPECT_NE(save, nullptr) << "no save dialog";
           EXPECT_TRUE(IsWindowVisible(hwnd));
           driver_.ClickControl(GetDlgItem(hwnd, IDC_EXIT));
         })});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  wv::commdlg::UseRealDialogs(false);
  EXPECT_TRUE(wv::shell::ShellRequests().empty());  // cancelled: nothing written or opened
}

}  // namespace
}  // namespace ticoradiag::testing
