// The real print and colour dialogs driven as a person uses them, and the printer list.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/mbcs.h"
#include "platform/commdlg/afx_dialogs.h"
#include "platform/commdlg/color_swatches.h"
#include "platform/commdlg/tests/real_dialog_fixture.h"

namespace wv::commdlgtest {
namespace {

// Sets PATH to one folder for the test, where a fake `lpstat` may be put.
class ScopedPath {
 public:
  // A PATH variable that is unset is saved as an empty string, so the destructor restores it as
  // empty rather than removing it.
  explicit ScopedPath(const std::string& name) {
    const char* old = std::getenv("PATH");
    old_ = old ? old : "";
    const char* root = std::getenv("WV_PLATFORM_ROOT");
    // The folder sits under WV_PLATFORM_ROOT when that is set, otherwise under /tmp, at
    // bin/<name>.
    dir_ = std::filesystem::path(root ? root : "/tmp") / "bin" / name;
    // Clearing the folder first drops any lpstat a previous case left there, so a case without
    // FakeLpstat really has no lpstat on PATH.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // PATH holds only this folder, so the code under test can find no lpstat other than the fake
    // one.
    setenv("PATH", dir_.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", old_.c_str(), 1); }
  // A shell script named lpstat that prints `output` (UTF-8) and exits with `status`.
  void FakeLpstat(const std::string& outputUtf8, int status = 0) const {
    const auto file = dir_ / "lpstat";
    // The text goes inside single quotes as printf's format, so the escaped "\\n" in the test
    // strings reaches the script as backslash-n, which printf turns into newlines.
    std::ofstream(file) << "#!/bin/sh\nprintf '" << outputUtf8 << "'\nexit " << status << "\n";
    ::chmod(file.c_str(), 0755);
  }

 private:
  // The PATH value to put back when the object goes out of scope.
  std::string old_;
  std::filesystem::path dir_;
};

// The expected lists show the list's rules: "PDF" always comes first, queue names follow in
// lpstat's order, the blank line and the repeated "PDF" add nothing, and an lpstat that exits
// non-zero contributes no names.
TEST(PrinterList, IsThePdfPrinterAndTheQueuesLpstatNames) {
  const struct {
    const char* what;
    bool present;
    std::string output;
    int status;
    std::vector<std::string> expected;
  } cases[] = {
      {"no lpstat", false, "", 0, {"PDF"}},
      {"queues", true, "lab\\n" + mbcs::Cp932ToUtf8("事務室") + "\\n\\nPDF\\n", 0, {"PDF", "lab", "事務室"}},
      {"lpstat fails", true, "lab\\n", 1, {"PDF"}},
  };
  for (const auto& c : cases) {
    // Only "no lpstat" starts with 'n', so that case gets its own empty folder and the other two
    // share "fake".
    ScopedPath path(c.what[0] == 'n' ? "none" : "fake");
    if (c.present) path.FakeLpstat(c.output, c.status);
    EXPECT_EQ(print::AvailablePrinters(), c.expected) << c.what;
  }
}

// Control ids of the print dialog.
enum : int {
  kPrinter = 1201,
  kPaper = 1202,
  kPortrait = 1203,
  kLandscape = 1204,
  kQuality = 1205,
  kColor = 1206,
  kCopies = 1207,
  kCopiesSpin = 1208
};

using PrintDialogTest = RealDialogTest;

// Every control starts from the preset DEVMODE, and each change made in the dialog must come back
// in the DEVMODE and in the printer DC. The one message box, for 0 copies, is expected in advance
// so the fixture's handler does not count it as a failure.
TEST_F(PrintDialogTest, ShowsTheDeviceModeAndHandsBackEveryChangeWithAPrinterDc) {
  ScopedPath path("print");
  path.FakeLpstat("lab\\n");
  CPrintDialog dlg(FALSE);
  DEVMODE* mode = dlg.GetDevMode();
  mode->dmPaperSize = DMPAPER_B5;
  mode->dmOrientation = DMORIENT_LANDSCAPE;
  mode->dmPrintQuality = DMRES_HIGH;
  mode->dmColor = DMCOLOR_MONOCHROME;
  driver_.ExpectMessageBox("部数には 1 から 999 までの数値を指定してください。", IDOK);
  HWND h = nullptr;
  Steps({[&] {
           h = Dialog("印刷");
           EXPECT_EQ(Text(GetDlgItem(h, kPrinter)), "PDF");
           EXPECT_EQ(Text(GetDlgItem(h, kPaper)), "B5");
           EXPECT_EQ(IsDlgButtonChecked(h, kLandscape), static_cast<UINT>(BST_CHECKED));
           EXPECT_EQ(Text(GetDlgItem(h, kQuality)), "600 dpi");
           EXPECT_EQ(IsDlgButtonChecked(h, kColor), static_cast<UINT>(BST_UNCHECKED));
           EXPECT_EQ(Text(GetDlgItem(h, kCopies)), "1");
           Shot(h, "print");
           SetFocus(GetDlgItem(h, kPrinter));
           // The printer combo lists "PDF" then "lab" from the fake lpstat, so one step down
           // selects "lab".
           Key(VK_DOWN);  // lab
         },
         [&] {
           SetFocus(GetDlgItem(h, kPaper));
           Key(VK_HOME);  // A4
         },
         [&] {
           SetFocus(GetDlgItem(h, kQuality));
           Key(VK_HOME);  // 150 dpi
         },
         [&] { ClickCentre(GetDlgItem(h, kPortrait)); }, [&] { ClickCentre(GetDlgItem(h, kColor)); },
         [&] {
           SetDlgItemText(h, kCopies, "0");
           // Return asks for OK, but 0 is outside 1 to 999, so the expected message box appears
           // and the dialog stays open.
           Key(VK_RETURN);  // refused: the copies get the focus
         },
         [&] {
           EXPECT_TRUE(IsWindowVisible(h));
           EXPECT_EQ(GetFocus(), GetDlgItem(h, kCopies));
           SetDlgItemText(h, kCopies, "3");
           // Clicking near the top edge of the spin control hits its upper arrow, so 3 becomes 4.
           Click(GetDlgItem(h, kCopiesSpin), POINT{4, 2});  // the upper arrow: 4
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kCopies)), "4");
           ClickCentre(GetDlgItem(h, IDOK));
         }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.GetDeviceName()), "lab");
  EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(mode->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(mode->dmPrintQuality, 150);
  // Choosing 150 dpi sets the vertical resolution as well as the print quality.
  EXPECT_EQ(mode->dmYResolution, 150);
  EXPECT_EQ(mode->dmColor, DMCOLOR_COLOR);
  EXPECT_EQ(mode->dmCopies, 4);
  EXPECT_EQ(dlg.GetCopies(), 4);
  HDC dc = dlg.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  // A portrait page is taller than it is wide, so HORZRES is less than VERTRES.
  EXPECT_LT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));  // portrait
}

// With TRUE the setup dialog opens. No lpstat is on PATH, so the printer combo holds only "PDF";
// 200 dpi is not one of the listed qualities but is still shown.
TEST_F(PrintDialogTest, SetupCancelledLeavesTheDeviceModeAndAnUnusualResolutionIsKept) {
  ScopedPath path("none");
  CPrintDialog dlg(TRUE);
  dlg.GetDevMode()->dmPrintQuality = 200;
  const DEVMODE before = *dlg.GetDevMode();
  Steps({[&] {
    HWND h = Dialog("プリンタの設定");
    EXPECT_EQ(SendDlgItemMessage(h, kPrinter, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Text(GetDlgItem(h, kQuality)), "200 dpi");
    Key(VK_ESCAPE);
  }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The whole DEVMODE is compared byte for byte with the copy taken before, so a cancelled dialog
  // may not change any field, and no DC is made.
  EXPECT_EQ(std::memcmp(dlg.GetDevMode(), &before, sizeof before), 0);
  EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
}

// Control ids of the colour dialog.
enum : int {
  kBasic = 1301,
  kCustom = 1302,
  kPreview = 1303,
  kRed = 1304,
  kGreen = 1306,
  kBlue = 1308,
  kAddCustom = 1310
};

class ColorDialogTest : public RealDialogTest {
 protected:
  static COLORREF SwatchColor(HWND grid, int index) {
    return static_cast<COLORREF>(SendMessage(grid, commdlg::SWM_GETCOLOR, index, 0));
  }
  static int Selected(HWND grid) { return static_cast<int>(SendMessage(grid, commdlg::SWM_GETSEL, 0, 0)); }
  // The middle of a swatch of the 8-column grid.
  static POINT SwatchPoint(HWND grid, int index, int rows) {
    RECT r;
    GetClientRect(grid, &r);
    const int col = index % 8, row = index / 8;
    return POINT{static_cast<LONG>(r.right * (2 * col + 1) / 16),
                 static_cast<LONG>(r.bottom * (2 * row + 1) / (2 * rows))};
  }
  // Builds the colour from the red, green and blue edits read as unsigned numbers.
  static COLORREF Edits(HWND h) {
    return RGB(GetDlgItemInt(h, kRed, nullptr, FALSE), GetDlgItemInt(h, kGreen, nullptr, FALSE),
               GetDlgItemInt(h, kBlue, nullptr, FALSE));
  }
  void TypeInto(HWND h, int id, const std::string& text) {
    SetFocus(GetDlgItem(h, id));
    // Selects all the existing text so the typed digits replace it instead of being added to it.
    SendDlgItemMessage(h, id, EM_SETSEL, 0, -1);
    driver_.TypeText(text);
  }
};

TEST_F(ColorDialogTest, SwatchesArrowsNumbersAndCustomColoursMakeTheResult) {
  CColorDialog dlg(RGB(0, 0, 255));
  HWND h = nullptr, basic = nullptr, custom = nullptr;
  COLORREF picked = 0;
  Steps({[&] {
           h = Dialog("色の設定");
           basic = GetDlgItem(h, kBasic);
           custom = GetDlgItem(h, kCustom);
           EXPECT_EQ(Edits(h), RGB(0, 0, 255));
           ASSERT_GE(Selected(basic), 0);  // blue is a basic colour, framed
           EXPECT_EQ(SwatchColor(basic, Selected(basic)), RGB(0, 0, 255));
           Shot(h, "color");
           // Index 10 of the 6-row basic grid is row 1, column 2.
           Click(basic, SwatchPoint(basic, 10, 6));
         },
         [&] {
           EXPECT_EQ(Selected(basic), 10);
           picked = SwatchColor(basic, 10);
           EXPECT_EQ(Edits(h), picked);
           EXPECT_EQ(SwatchColor(GetDlgItem(h, kPreview), 0), picked);
           EXPECT_EQ(GetFocus(), basic);
           Key(VK_DOWN);  // arrows move through the grid: row below
         },
         [&] {
           // Down moves one row in the 8-column grid: 10 + 8 = 18.
           EXPECT_EQ(Selected(basic), 18);
           Key(VK_LEFT);
         },
         [&] {
           EXPECT_EQ(Selected(basic), 17);
           EXPECT_EQ(Edits(h), SwatchColor(basic, 17));
           TypeInto(h, kRed, "12");
           TypeInto(h, kGreen, "34");
           TypeInto(h, kBlue, "56");
         },
         [&] {
           EXPECT_EQ(SwatchColor(GetDlgItem(h, kPreview), 0), RGB(12, 34, 56));
           // Typing numbers that no basic swatch matches leaves the basic grid with no selection.
           EXPECT_EQ(Selected(basic), -1);  // no basic swatch has it
           ClickCentre(GetDlgItem(h, kAddCustom));
         },
         [&] {
           // The first added custom colour goes into slot 0 and becomes the custom grid's
           // selection.
           EXPECT_EQ(SwatchColor(custom, 0), RGB(12, 34, 56));
           EXPECT_EQ(Selected(custom), 0);
           Shot(h, "color_custom");
           ClickCentre(GetDlgItem(h, IDOK));
         }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(12, 34, 56));
  EXPECT_EQ(dlg.m_cc.lpCustColors[0], RGB(12, 34, 56));
  EXPECT_NE(picked, 0u);
}

// The custom grid has 2 rows of 8, so slot 9 is row 1, column 1. CC_RGBINIT makes each run start
// from rgbResult, so the second run opens on the colour the first one picked.
TEST_F(ColorDialogTest, CustomSwatchPicksItsColourAndCancelKeepsTheOldOne) {
  COLORREF custom[16] = {};
  custom[9] = RGB(7, 8, 9);
  CHOOSECOLOR cc{};
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  Steps({[&] {
           HWND h = Dialog("色の設定");
           HWND grid = GetDlgItem(h, kCustom);
           Click(grid, SwatchPoint(grid, 9, 2));
         },
         [&] {
           HWND h = Dialog("色の設定");
           EXPECT_EQ(Edits(h), RGB(7, 8, 9));
           Key(VK_RETURN);
         }});
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(7, 8, 9));

  Steps({[&] {
    HWND h = Dialog("色の設定");
    EXPECT_EQ(Edits(h), RGB(7, 8, 9));
    SetDlgItemText(h, kRed, "200");
    ClickCentre(GetDlgItem(h, IDCANCEL));
  }});
  // Cancel returns FALSE and leaves rgbResult as it was, even though red was changed to 200 in the
  // dialog.
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(7, 8, 9));
}

}  // namespace
}  // namespace wv::commdlgtest
