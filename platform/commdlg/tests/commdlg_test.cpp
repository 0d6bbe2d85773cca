/*
 * Tests the scripted path of the common dialogs through the CFileDialog, CPrintDialog and
 * CColorDialog wrappers. Each queued answer (ExpectFile, ExpectPrint, ExpectColor) is taken by the
 * dialog in order. A nullopt answer, or a dialog with no queued answer, ends in IDCANCEL. Message
 * boxes raised by the acceptance checks are answered by the UI driver with the replies expected in
 * advance. The fixture clears the script before and after each test so that answers cannot leak
 * between tests.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/base/files.h"
#include "platform/commdlg/afx_dialogs.h"
#include "platform/testing/ui_driver.h"

namespace {

class CommonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { wv::commdlg::ResetScript(); }
  void TearDown() override { wv::commdlg::ResetScript(); }
  wv::uitest::UiDriver driver_;
};

// The trailing "||" ends the list, so there are three pairs and no empty fourth.
TEST(FilterText, BarFormSplitsIntoPairs) {
  const auto f =
      wv::commdlg::SplitFilter("波形ファイル (*.wvd)|*.wvd|CSV (*.csv;*.txt)|*.csv;*.txt|すべて (*.*)|*.*||");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].first, "波形ファイル (*.wvd)");
  EXPECT_EQ(f[1].second, "*.csv;*.txt");
  EXPECT_EQ(wv::commdlg::WithDefaultExtension("C:\\data\\run1", "csv"), "C:\\data\\run1.csv");
  // The dot in the folder name "data.dir" does not count; the name already has an extension, so
  // nothing is added.
  EXPECT_EQ(wv::commdlg::WithDefaultExtension("C:\\data.dir\\run1.wvd", "csv"), "C:\\data.dir\\run1.wvd");
}

TEST_F(CommonDialogTest, OpenDialogGetsThePickedPathAndShowsFiltersAndInitialName) {
  CFileDialog dlg(TRUE, "wvd", "最初.wvd", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                  "波形 (*.wvd)|*.wvd|すべて (*.*)|*.*||");
  dlg.m_ofn.lpstrInitialDir = "C:\\Data";
  // The first pick does not exist: the user is told and picks again.
  driver_.ExpectMessageBoxContaining("ファイルが見つかりません", IDOK);
  // This name fails OFN_FILEMUSTEXIST, so after the message box the dialog takes the next queued
  // name.
  wv::commdlg::ExpectFile("C:\\Data\\none");
  const auto dir = std::filesystem::path(*wv::ToLinuxPath("C:\\Data"));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "run1.wvd") << "x";
  // "run1" gets the default extension "wvd" before the existence check, which is why the file is
  // created beforehand.
  wv::commdlg::ExpectFile("C:\\Data\\run1");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.GetPathName()), "C:\\Data\\run1.wvd");
  EXPECT_EQ(std::string(dlg.GetFileName()), "run1.wvd");
  EXPECT_EQ(std::string(dlg.GetFileExt()), "wvd");
  EXPECT_EQ(std::string(dlg.GetFileTitle()), "run1");
  EXPECT_EQ(std::string(dlg.GetFolderPath()), "C:\\Data");
  const auto shown = wv::commdlg::FileDialogsShown();
  // Only one dialog is recorded even though two names were tried.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].save);
  EXPECT_EQ(shown[0].filters.size(), 2u);
  EXPECT_EQ(shown[0].initialName, "最初.wvd");
  EXPECT_EQ(shown[0].initialDir, "C:\\Data");
}

TEST_F(CommonDialogTest, SaveDialogAsksBeforeOverwritingAndCancelIsCancel) {
  const auto dir = std::filesystem::path(*wv::ToLinuxPath("C:\\Out"));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.csv") << "x";
  CFileDialog dlg(FALSE, "csv", nullptr, OFN_OVERWRITEPROMPT, "CSV (*.csv)|*.csv||");
  // Answering IDNO keeps the dialog asking, so the second queued name "b" is taken, with ".csv"
  // added.
  driver_.ExpectMessageBox("a.csv は既に存在します。\n上書きしますか?", IDNO);
  wv::commdlg::ExpectFile("C:\\Out\\a");
  wv::commdlg::ExpectFile("C:\\Out\\b");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.GetPathName()), "C:\\Out\\b.csv");

  CFileDialog cancelled(FALSE, "csv");
  wv::commdlg::ExpectFile(std::nullopt);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // A dialog with nothing queued cancels.
  CFileDialog unanswered(TRUE);
  EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
}

TEST_F(CommonDialogTest, PrintDialogHandsOverTheDeviceModeAndAPrinterDc) {
  wv::print::PrinterSettings s;
  s.printer = "Office";
  s.paper = DMPAPER_A3;
  s.orientation = DMORIENT_LANDSCAPE;
  // A dpi that the real dialog's list lacks still passes through the device mode and the printer
  // DC unchanged.
  s.dpi = 200;
  s.color = false;
  wv::commdlg::ExpectPrint(s);
  CPrintDialog dlg(FALSE);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  const DEVMODE* mode = dlg.GetDevMode();
  EXPECT_EQ(mode->dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(mode->dmPrintQuality, 200);
  EXPECT_EQ(mode->dmColor, DMCOLOR_MONOCHROME);
  EXPECT_EQ(std::string(dlg.GetDeviceName()), "Office");
  HDC dc = dlg.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 200);
  EXPECT_GT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));  // landscape

  CPrintDialog cancelled(TRUE);
  wv::commdlg::ExpectPrint(std::nullopt);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST_F(CommonDialogTest, ColorDialogReturnsThePickedColour) {
  CColorDialog dlg(RGB(1, 2, 3));
  wv::commdlg::ExpectColor(RGB(200, 100, 50));
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(200, 100, 50));
  CColorDialog cancelled(RGB(1, 2, 3));
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // A cancelled colour dialog keeps the colour it was constructed with.
  EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
}

}  // namespace
