// The program's clipboard and the desktop's on a real X display: another program (the
// clipboard tool) reads what the program copied and copies what the program pastes. Run by
// the display check (wv_platform_screen_x_check); skipped elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/base/files.h"
#include "platform/clipboard/clipboard.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/png_writer.h"
#include "platform/screen/desktop_clipboard.h"
#include "platform/testing/clipboard_pixels.h"
#include "platform/testing/x_desktop_clipboard.h"

namespace {

using wv::gdi::Raster;
using wv::testing::Pixels;
using wv::testing::PixelsOfBitmap;
using wv::testing::PixelsOfDib;

Pixels PixelsOf(const Raster& r) { return wv::testing::PixelsOfRaster(r); }

// Stripes and a gradient: every row and column differs, as on a graph.
std::shared_ptr<Raster> Graph(int w, int h) {
  auto r = std::make_shared<Raster>(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      r->At(x, y) = ((x * 255 / w) << 16) | ((y * 255 / h) << 8) | ((x / 7 + y / 5) % 2 ? 0xC0 : 0x20);
  return r;
}

// Noise: its PNG is as long as its pixels, long enough that a program hands it over in pieces.
std::shared_ptr<Raster> Noise(int w, int h) {
  auto r = std::make_shared<Raster>(w, h, 0);
  std::mt19937 random(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r->At(x, y) = random() & 0xFFFFFF;
  return r;
}

HBITMAP BitmapOf(const Raster& r) { return wv::testing::BitmapOfPixels(r.Width(), r.Height(), PixelsOf(r)); }

const std::uint8_t* Data(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

bool OffersPicture(const std::string& targets) { return targets.find("image/png") != std::string::npos; }

class DesktopClipboardOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!wv::testing::OnTestXDisplay()) GTEST_SKIP() << "runs on the virtual X display of its check";
    ASSERT_TRUE(wv::screen::StartDesktopClipboard());
  }
  void TearDown() override {
    wv::screen::StopDesktopClipboard();
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  // Waits until the program's clipboard has the format from the desktop.
  static bool Arrives(UINT format) {
    return wv::testing::WaitForDesktopClipboard([&] { return IsClipboardFormatAvailable(format) != FALSE; });
  }
  std::string Temp(const std::string& name) {
    return (std::filesystem::path(wv::PlatformRoot()) / ("x_clipboard_" + name)).string();
  }
};

TEST_F(DesktopClipboardOnX, TextAndAPictureCopiedReachTheDesktop) {
  // The picture's bitmap file is longer than one piece of an answer: it goes in pieces.
  const auto graph = Graph(420, 260);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ASSERT_TRUE(wv::clip::SetText("心電図\r\nCH1\t1.25"));
  ASSERT_TRUE(SetClipboardData(CF_BITMAP, BitmapOf(*graph)));
  ASSERT_TRUE(CloseClipboard());

  const std::string targets = wv::testing::ReadDesktopClipboard("TARGETS", OffersPicture);
  for (const char* target : {"image/png", "image/bmp", "UTF8_STRING", "TARGETS"})
    EXPECT_NE(targets.find(target), std::string::npos) << target << " in " << targets;
  const std::string text = reinterpret_cast<const char*>(u8"心電図\nCH1\t1.25");
  EXPECT_EQ(wv::testing::ReadDesktopClipboard("UTF8_STRING", [&](const std::string& t) { return t == text; }), text);
  struct Case {
    const char* target;
    std::function<std::shared_ptr<Raster>(const std::string&)> read;
  };
  const Case cases[] = {
      {"image/png", [](const std::string& b) { return wv::gdi::DecodePng(Data(b), b.size()); }},
      {"image/bmp", [](const std::string& b) { return wv::gdi::RasterOfBmpFile(Data(b), b.size()); }},
  };
  for (const Case& c : cases) {
    const std::string bytes = wv::testing::ReadDesktopClipboard(c.target, [&](const std::string& b) {
      auto picture = c.read(b);
      return picture && PixelsOf(*picture) == PixelsOf(*graph);
    });
    EXPECT_FALSE(bytes.empty()) << c.target << ": not the picture copied";
    if (c.target == std::string("image/png")) std::ofstream(Temp("copied.png"), std::ios::binary) << bytes;
  }
}

TEST_F(DesktopClipboardOnX, APictureCopiedByAnotherProgramIsPastedAsBitmapAndDib) {
  // A PNG long enough that the other program hands it over in pieces, and a bitmap file.
  const auto noise = Noise(700, 520);
  const auto graph = Graph(90, 40);
  struct Case {
    const char* target;
    std::shared_ptr<Raster> picture;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"image/png", noise, wv::gdi::EncodePng(*noise)},
      {"image/bmp", graph, wv::gdi::BmpFile(*graph)},
  };
  for (const Case& c : cases) {
    // The program's own picture, on the desktop first; it goes once the other program copies.
    HBITMAP own = BitmapOf(*Graph(8, 8));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, own);
    CloseClipboard();
    ASSERT_FALSE(wv::testing::ReadDesktopClipboard("TARGETS", OffersPicture).empty()) << c.target;
    const std::string file = Temp("pasted");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    ASSERT_TRUE(wv::testing::CopyToDesktopClipboard(c.target, file)) << c.target;
    wv::testing::WaitForDesktopClipboard([&] { return GetObjectType(own) == 0; });
    ASSERT_EQ(GetObjectType(own), 0u) << c.target << ": the program's picture stayed";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)) << c.target;
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB)) << c.target;
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << c.target;
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(PixelsOfBitmap(GetClipboardData(CF_BITMAP)), PixelsOf(*c.picture)) << c.target;
    EXPECT_EQ(PixelsOfDib(GetClipboardData(CF_DIB)), PixelsOf(*c.picture)) << c.target;
    CloseClipboard();
  }
}

TEST_F(DesktopClipboardOnX, TextCopiedByAnotherProgramIsPastedAsCp932AndCopyingTakesTheClipboardBack) {
  const std::string file = Temp("pasted.txt");
  std::ofstream(file, std::ios::binary) << reinterpret_cast<const char*>(u8"筋電図\nEMG 3.5");
  ASSERT_TRUE(wv::testing::CopyToDesktopClipboard("UTF8_STRING", file));
  ASSERT_TRUE(Arrives(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(wv::clip::GetText().value_or(""), "筋電図\r\nEMG 3.5");
  // Copying in the program makes it the desktop's clipboard again.
  EmptyClipboard();
  wv::clip::SetText("発汗");
  CloseClipboard();
  const std::string text = reinterpret_cast<const char*>(u8"発汗");
  EXPECT_EQ(wv::testing::ReadDesktopClipboard("UTF8_STRING", [&](const std::string& t) { return t == text; }), text);
}

}  // namespace
