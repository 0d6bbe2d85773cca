// A printed page becomes a valid one-page PDF holding the drawn lines; failing steps report
// failure.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/print/winspool.h"

namespace {

namespace fs = std::filesystem;

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wv_print_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    wv::print::SetSpoolDirectory(dir_.string());
  }
  void TearDown() override {
    wv::print::SetSpoolDirectory("");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(PrintTest, OnePageDocumentIsAValidPdfWithTheLinesDrawn) {
  wv::print::PrinterSettings settings;
  settings.dpi = 150;
  settings.orientation = DMORIENT_LANDSCAPE;
  HDC dc = wv::print::CreatePrinterDC(settings);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  EXPECT_NEAR(width, 297 * 150 / 25.4, 2);  // landscape A4 at 150 dpi
  EXPECT_NEAR(height, 210 * 150 / 25.4, 2);
  DOCINFO info{sizeof(DOCINFO), "波形 ../../etc/passwd", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  HPEN pen = CreatePen(PS_SOLID, 8, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 100, height / 2, nullptr);
  LineTo(dc, width - 100, height / 2);  // a red line across the middle
  SelectObject(dc, old);
  DeleteObject(pen);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  const std::string file = wv::print::LastSpooledFile();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(fs::path(file).parent_path(), dir_);  // the name cannot leave the spool folder
  const std::string pdf = ReadAll(file);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  EXPECT_EQ(CountOf(pdf, "/Type /Page\n") + CountOf(pdf, "/Type /Page ") + CountOf(pdf, "/Type /Page>"), 1);
  EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
}

TEST_F(PrintTest, PagePictureKeepsTheLineWhereItWasDrawn) {
  // Draw on the printer DC and read the page back before it is sent, through the DC itself.
  wv::print::PrinterSettings settings;
  settings.dpi = 100;
  HDC dc = wv::print::CreatePrinterDC(settings);
  DOCINFO info{sizeof(DOCINFO), "check", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 10, 50, nullptr);
  LineTo(dc, 300, 50);
  SelectObject(dc, old);
  DeleteObject(pen);
  EXPECT_EQ(GetPixel(dc, 150, 50), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 150, 80), RGB(255, 255, 255));
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
}

TEST_F(PrintTest, FailingStartDocAndStartPageReportFailure) {
  HDC dc = wv::print::CreatePrinterDC({});
  EXPECT_LE(StartPage(dc), 0);  // no document yet
  // A spool folder that cannot be made: StartDoc fails.
  const fs::path blocker = dir_ / "file";
  std::ofstream(blocker) << "x";
  wv::print::SetSpoolDirectory((blocker / "sub").string());
  DOCINFO info{sizeof(DOCINFO), "doc", nullptr, nullptr, 0};
  EXPECT_LE(StartDoc(dc, &info), 0);
  DeleteDC(dc);
}

TEST(DevMode, RoundTripAndQualityNames) {
  wv::print::PrinterSettings s;
  s.printer = "Office";
  s.paper = DMPAPER_B5;
  s.orientation = DMORIENT_LANDSCAPE;
  s.dpi = 600;
  s.color = false;
  const auto back = wv::print::FromDevMode(wv::print::ToDevMode(s));
  EXPECT_EQ(back.printer, "Office");
  EXPECT_EQ(back.paper, DMPAPER_B5);
  EXPECT_EQ(back.orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(back.dpi, 600);
  EXPECT_FALSE(back.color);
  DEVMODE draft = wv::print::ToDevMode(s);
  draft.dmPrintQuality = DMRES_DRAFT;
  EXPECT_EQ(wv::print::FromDevMode(draft).dpi, 150);
}

}  // namespace
