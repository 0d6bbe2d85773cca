// A printed page becomes a valid one-page PDF holding the drawn lines; failing steps report
// failure.

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/user_drawing.h"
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

// The PDF's streams, inflated where they are compressed, one after another.
std::string InflatedStreams(const std::string& pdf) {
  std::string out;
  for (std::size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 1)) {
    if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
    std::size_t begin = at + 6;
    if (pdf.compare(begin, 2, "\r\n") == 0)
      begin += 2;
    else if (pdf[begin] == '\n')
      ++begin;
    else
      continue;
    const std::size_t end = pdf.find("endstream", begin);
    if (end == std::string::npos) break;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) continue;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + begin));
    z.avail_in = static_cast<uInt>(end - begin);
    std::vector<char> buffer(1 << 16);
    int r = Z_OK;
    while (r == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      r = inflate(&z, Z_NO_FLUSH);
      out.append(buffer.data(), buffer.size() - z.avail_out);
    }
    inflateEnd(&z);
    out += '\n';
    at = end;
  }
  return out;
}

// How often an operator stands as a word of its own in a content stream.
int Operators(const std::string& content, const std::string& op) {
  std::istringstream words(content);
  int n = 0;
  for (std::string w; words >> w;) n += w == op;
  return n;
}

// The output of a poppler tool on a file; nothing when the tool is missing.
std::string Poppler(const std::string& tool, const std::string& arguments, const fs::path& file) {
  bool found = false;
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) found |= fs::exists(std::string(dir) + tool);
  if (!found) return {};
  const std::string command = tool + " " + arguments + " '" + file.string() + "' - 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

HFONT Font(int height, int escapement) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfEscapement = lf.lfOrientation = escapement;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
  return CreateFontIndirect(&lf);
}

// A page as the recorder prints one: a caption, a turned axis caption, a frame, a dotted grid
// line, a waveform, a marker and a small bitmap.
void DrawWaveformPage(HDC dc) {
  const int width = GetDeviceCaps(dc, HORZRES);
  SetBkMode(dc, TRANSPARENT);
  HFONT caption = Font(-50, 0), axis = Font(-50, 900);
  HGDIOBJ oldFont = SelectObject(dc, caption);
  TextOut(dc, 300, 150, "波形 Voltage 12.5 mV", static_cast<int>(std::strlen("波形 Voltage 12.5 mV")));
  SelectObject(dc, axis);
  TextOut(dc, 150, 1100, "電圧 [mV]", static_cast<int>(std::strlen("電圧 [mV]")));
  SelectObject(dc, oldFont);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 250, 300, width - 250, 1300);
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(128, 128, 128));
  HGDIOBJ oldPen = SelectObject(dc, dotted);
  MoveToEx(dc, 250, 800, nullptr);
  LineTo(dc, width - 250, 800);
  HPEN trace = CreatePen(PS_SOLID, 3, RGB(0, 0, 160));
  SelectObject(dc, trace);
  std::vector<POINT> wave;
  for (int x = 260; x < width - 260; x += 4)
    wave.push_back(POINT{x, 800 - static_cast<LONG>(std::lround(std::sin(x / 60.0) * 400))});
  Polyline(dc, wave.data(), static_cast<int>(wave.size()));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
  SelectObject(dc, red);
  Ellipse(dc, 1000, 350, 1060, 410);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(dotted);
  DeleteObject(trace);
  DeleteObject(red);
  DeleteObject(caption);
  DeleteObject(axis);
  // A 16 x 8 bitmap, stretched four times.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 8);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) SetPixel(mem, x, y, (x + y) % 2 ? RGB(0, 128, 0) : RGB(255, 255, 255));
  StretchBlt(dc, 1200, 1400, 64, 32, mem, 0, 0, 16, 8, SRCCOPY);
  SelectObject(mem, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

// Printouts are filed: the text stays text (searchable, in its embedded font) and the lines
// stay vector paths, sharp at any zoom; only the bitmap is an image.
TEST_F(PrintTest, PrintedPageHasTextObjectsVectorPathsAndOnlyBitmapsAsImages) {
  wv::print::PrinterSettings settings;
  settings.dpi = 300;
  HDC dc = wv::print::CreatePrinterDC(settings);
  ASSERT_NE(dc, nullptr);
  DOCINFO info{sizeof(DOCINFO), "waveform", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  DrawWaveformPage(dc);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const fs::path file = wv::print::LastSpooledFile();
  const std::string pdf = ReadAll(file.string());
  const std::string content = InflatedStreams(pdf);
  EXPECT_GT(Operators(content, "l"), 400);  // the waveform's segments and the frame
  EXPECT_GE(Operators(content, "c"), 4);    // the marker's curves
  EXPECT_GE(Operators(content, "BT"), 1);   // text objects for the two captions
  EXPECT_GE(CountOf(content, "Tj") + CountOf(content, "TJ"), 2);
  EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 1);
  EXPECT_NE(pdf.find("/FontFile2"), std::string::npos);  // the font travels with the file
  EXPECT_LT(fs::file_size(file), 150'000u);
  const std::string text = Poppler("pdftotext", "-q", file);
  if (text.empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  // pdftotext writes UTF-8.
  EXPECT_NE(text.find(reinterpret_cast<const char*>(u8"波形 Voltage 12.5 mV")), std::string::npos) << text;
  EXPECT_NE(text.find(reinterpret_cast<const char*>(u8"電圧 [mV]")), std::string::npos) << text;
}

// Hatched brushes print as a repeating pattern, and a DC's clip limits what the page shows.
TEST_F(PrintTest, HatchesBecomePatternsAndTheClipHolds) {
  wv::print::PrinterSettings settings;
  settings.dpi = 150;
  HDC dc = wv::print::CreatePrinterDC(settings);
  DOCINFO info{sizeof(DOCINFO), "hatch", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  RECT area{100, 100, 400, 300};
  FillRect(dc, &area, hatch);
  IntersectClipRect(dc, 500, 100, 600, 200);
  MoveToEx(dc, 450, 150, nullptr);
  LineTo(dc, 700, 150);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  DeleteObject(hatch);
  const std::string pdf = ReadAll(wv::print::LastSpooledFile());
  const std::string content = InflatedStreams(pdf);
  EXPECT_NE(pdf.find("/PatternType 1"), std::string::npos);
  EXPECT_GE(Operators(content, "W"), 1);   // a clip path
  EXPECT_GE(Operators(content, "re"), 2);  // the hatched area and the clip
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
