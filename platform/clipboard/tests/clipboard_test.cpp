/*
 * Exercises the clipboard layer end to end: opening rules and thread exclusivity, ownership and
 * freeing of handles set on it, making CF_DIB from CF_BITMAP and back, and the desktop link. A
 * fake desktop records each offer made when the program closes the clipboard and supplies canned
 * foreign formats, text and picture, with counters showing how often it is asked. The fixture's
 * TearDown removes any link and empties the clipboard, so every test starts from an empty
 * clipboard whatever the previous one left.
 */
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clipboard/clipboard.h"
#include "platform/clipboard/desktop_link.h"
#include "platform/gdi/dib_format.h"
#include "platform/testing/clipboard_pixels.h"

namespace {

using wv::testing::Pixels;
using wv::testing::PixelsOfBitmap;
using wv::testing::PixelsOfDib;
using wv::testing::PixelsOfRaster;

// A picture whose pixels all differ (0x00RRGGBB, top row first).
Pixels Pattern(int w, int h, std::uint32_t seed) {
  Pixels p;
  // Each step adds 0x010305 and masks to 24 bits; with seed 0x102030 pixel 1 is 0x112335 and pixel
  // 2 is 0x12263A, so neighbouring pixels differ in all three channels.
  for (int i = 0; i < w * h; ++i) p.push_back((seed + static_cast<std::uint32_t>(i) * 0x010305) & 0xFFFFFF);
  return p;
}

HBITMAP BitmapOf(int w, int h, const Pixels& pixels) { return wv::testing::BitmapOfPixels(w, h, pixels); }

// A packed DIB in a block: 32 bits, bottom-up, as a program would put it on the clipboard.
HGLOBAL DibOf(int w, int h, const Pixels& pixels) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixels.size() * 4);
  auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
  // A positive height in the header means bottom-up rows, the layout other programs commonly put
  // on the clipboard.
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(p, &header, sizeof header);
  // Row y is stored at slot h - 1 - y; with h = 2 the top row goes after the bottom one, at byte
  // offset w * 4 past the header.
  for (int y = 0; y < h; ++y)
    std::memcpy(p + sizeof header + static_cast<std::size_t>(h - 1 - y) * w * 4,
                &pixels[static_cast<std::size_t>(y) * w], static_cast<std::size_t>(w) * 4);
  GlobalUnlock(block);
  return block;
}

class ClipboardTest : public ::testing::Test {
 protected:
  // Removing the link first keeps the final EmptyClipboard from being offered to a fake desktop
  // that is about to go away.
  void TearDown() override {
    wv::clip::SetDesktopLink(nullptr);
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

TEST_F(ClipboardTest, TextRoundTripAndOwnership) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(wv::clip::SetText("波形 data"));
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));

  // Reading needs the clipboard open.
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(wv::clip::GetText().value_or(""), "波形 data");
  CloseClipboard();
}

TEST_F(ClipboardTest, WritingNeedsTheClipboardOpenAndFreshDataReplacesOld) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(h), "abc", 4);
  GlobalUnlock(h);
  // The block is not yet owned by the clipboard here, so the same handle can still be set after
  // the clipboard is opened.
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  ASSERT_TRUE(wv::clip::SetText("xyz"));
  // The freed handle is no longer known to the global memory table, so GlobalSize answers 0 for
  // it.
  EXPECT_EQ(GlobalSize(h), 0u);  // the replaced block was freed by the clipboard
  EXPECT_EQ(wv::clip::GetText().value_or(""), "xyz");
  CloseClipboard();
}

TEST_F(ClipboardTest, AnotherThreadCannotOpenWhileItIsOpen) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL other = TRUE;
  // The first thread still holds the clipboard open, so the second thread's open must fail; after
  // CloseClipboard a new thread can open and close it.
  std::thread([&] { other = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(other);
  CloseClipboard();
  std::thread([&] {
    other = OpenClipboard(nullptr);
    CloseClipboard();
  }).join();
  EXPECT_TRUE(other);
}

TEST_F(ClipboardTest, BitmapsAreKeptAndFreedOnEmpty) {
  HBITMAP bmp = CreateBitmap(4, 3, 1, 32, nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
  BITMAP info{};
  ASSERT_TRUE(GetObject(GetClipboardData(CF_BITMAP), sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 4);
  // A global memory handle is refused for CF_BITMAP because it is no bitmap object.
  EXPECT_EQ(SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(GlobalAlloc(0, 4))), nullptr);  // not a bitmap
  EmptyClipboard();
  // EmptyClipboard deletes the bitmap it owned, so its type reads as 0 afterwards.
  EXPECT_EQ(GetObjectType(bmp), 0u);  // deleted with the clipboard's contents
  CloseClipboard();
}

TEST_F(ClipboardTest, EachPictureFormatIsMadeFromTheOther) {
  const Pixels first = Pattern(3, 2, 0x102030), second = Pattern(3, 2, 0x405060);
  struct Case {
    const char* what;
    UINT set;
    std::function<HANDLE()> make;
    UINT asked;
    std::function<Pixels(HANDLE)> read;
  };
  const Case cases[] = {
      {"a bitmap gives a DIB", CF_BITMAP, [&] { return HANDLE(BitmapOf(3, 2, first)); }, CF_DIB, PixelsOfDib},
      {"a DIB gives a bitmap", CF_DIB, [&] { return HANDLE(DibOf(3, 2, first)); }, CF_BITMAP, PixelsOfBitmap},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardData(c.set, c.make())) << c.what;
    EXPECT_TRUE(IsClipboardFormatAvailable(c.asked)) << c.what;
    // Two formats: the one set and the one the clipboard can make from it on request.
    EXPECT_EQ(CountClipboardFormats(), 2) << c.what;
    HANDLE made = GetClipboardData(c.asked);
    ASSERT_NE(made, nullptr) << c.what;
    EXPECT_EQ(c.read(made), first) << c.what;
    // Asking again returns the same handle, showing the made format is cached rather than rebuilt
    // each time.
    EXPECT_EQ(GetClipboardData(c.asked), made) << c.what;  // made once, then kept
    // Another picture set over the first: what was made from the first goes with it.
    ASSERT_TRUE(
        SetClipboardData(c.set, c.set == CF_BITMAP ? HANDLE(BitmapOf(3, 2, second)) : HANDLE(DibOf(3, 2, second))));
    ASSERT_NE(GetClipboardData(c.asked), nullptr) << c.what;
    EXPECT_EQ(c.read(GetClipboardData(c.asked)), second) << c.what;
    CloseClipboard();
  }
  // A DIB block too short for its header is refused.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 8);
  // Eight bytes is less than the 40-byte BITMAPINFOHEADER, so the block is refused and stays the
  // caller's to free.
  EXPECT_EQ(SetClipboardData(CF_DIB, tiny), nullptr);
  GlobalFree(tiny);
  CloseClipboard();
}

TEST_F(ClipboardTest, ABitmapSetAloneKeepsThePictureItHadWhenTheClipboardClosed) {
  const Pixels before = Pattern(4, 2, 0x000010), after = Pattern(4, 2, 0x200000);
  HBITMAP bmp = BitmapOf(4, 2, before);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bmp);
  CloseClipboard();
  // The program draws on the bitmap it handed over (it still has the handle).
  BITMAPINFO info{};
  // A negative height writes the pattern top-down, matching the order of the after pixels.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  SetDIBits(nullptr, bmp, 0, 2, after.data(), &info, DIB_RGB_COLORS);
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The DIB was made from the bitmap's pixels as they were when the clipboard closed, while the
  // bitmap handle itself shows the later drawing.
  EXPECT_EQ(PixelsOfDib(GetClipboardData(CF_DIB)), before);
  EXPECT_EQ(PixelsOfBitmap(GetClipboardData(CF_BITMAP)), after);
  CloseClipboard();
}

// A desktop of one other program: it records what it is offered and gives its own data.
class FakeDesktop : public wv::clip::DesktopLink {
 public:
  // Offers are moved into a list so tests can count them and check each one's text and picture.
  void Offer(wv::clip::Contents contents) override { offers.push_back(std::move(contents)); }
  std::vector<UINT> ForeignFormats() override {
    ++formatAsks;
    return formats;
  }
  std::optional<std::string> ForeignText() override { return text; }
  std::shared_ptr<wv::gdi::Raster> ForeignPicture() override {
    ++pictureAsks;
    return picture;
  }

  std::vector<wv::clip::Contents> offers;
  std::vector<UINT> formats;
  std::optional<std::string> text;
  std::shared_ptr<wv::gdi::Raster> picture;
  // The counters show how often the clipboard asked the desktop, so tests can check that answers
  // are cached.
  int formatAsks = 0, pictureAsks = 0;
};

class ClipboardWithDesktop : public ClipboardTest {
 protected:
  void SetUp() override {
    desktop = std::make_shared<FakeDesktop>();
    // The base TearDown removes this link after each test.
    wv::clip::SetDesktopLink(desktop);
  }
  std::shared_ptr<FakeDesktop> desktop;
};

TEST_F(ClipboardWithDesktop, TheDesktopIsOfferedWhatTheProgramLeftWhenItClosesTheClipboard) {
  const Pixels picture = Pattern(2, 3, 0x0A0B0C);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  wv::clip::SetText("心電図\r\n");
  SetClipboardData(CF_BITMAP, BitmapOf(2, 3, picture));
  // Nothing is offered while the clipboard stays open; the single offer comes at CloseClipboard
  // with text and picture together.
  EXPECT_TRUE(desktop->offers.empty());  // not while it is open
  CloseClipboard();
  ASSERT_EQ(desktop->offers.size(), 1u);
  EXPECT_EQ(desktop->offers[0].text.value_or(""), "心電図\r\n");
  ASSERT_TRUE(desktop->offers[0].picture);
  EXPECT_EQ(PixelsOfRaster(*desktop->offers[0].picture), picture);

  // Reading offers nothing; emptying offers an empty clipboard; a DIB alone is a picture too.
  ASSERT_TRUE(OpenClipboard(nullptr));
  wv::clip::GetText();
  CloseClipboard();
  // Opening and reading leaves the offer count at one, so only a close after filling or emptying
  // offers.
  EXPECT_EQ(desktop->offers.size(), 1u);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  ASSERT_EQ(desktop->offers.size(), 2u);
  EXPECT_FALSE(desktop->offers[1].text);
  EXPECT_FALSE(desktop->offers[1].picture);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_DIB, DibOf(2, 3, picture));
  CloseClipboard();
  ASSERT_EQ(desktop->offers.size(), 3u);
  ASSERT_TRUE(desktop->offers[2].picture);
  EXPECT_EQ(PixelsOfRaster(*desktop->offers[2].picture), picture);
}

TEST_F(ClipboardWithDesktop, OnceAnotherProgramCopiesTheClipboardBringsItsData) {
  HBITMAP own = BitmapOf(2, 2, Pattern(2, 2, 1));
  // The value only serves as an owner to compare against GetClipboardOwner.
  HWND window = reinterpret_cast<HWND>(0x1234);
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, own);
  CloseClipboard();
  EXPECT_EQ(GetClipboardOwner(), window);

  const Pixels theirs = Pattern(3, 1, 0x445566);
  desktop->formats = {CF_TEXT, CF_BITMAP, CF_DIB};
  desktop->text = "other\r\nprogram";
  desktop->picture = std::make_shared<wv::gdi::Raster>(3, 1, 0);
  for (int x = 0; x < 3; ++x) desktop->picture->At(x, 0) = theirs[x];
  wv::clip::DesktopTookClipboard();
  // DesktopTookClipboard frees the program's bitmap at once because no thread has the clipboard
  // open.
  EXPECT_EQ(GetObjectType(own), 0u);  // the program's data is freed
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(CountClipboardFormats(), 3);
  // Checking availability and counting formats together ask the desktop only once.
  EXPECT_EQ(desktop->formatAsks, 1);  // asked once while the same program holds it

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(wv::clip::GetText().value_or(""), "other\r\nprogram");
  HANDLE bitmap = GetClipboardData(CF_BITMAP);
  EXPECT_EQ(PixelsOfBitmap(bitmap), theirs);
  EXPECT_EQ(PixelsOfDib(GetClipboardData(CF_DIB)), theirs);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  // Reading both CF_BITMAP and CF_DIB fetched the foreign picture once; the DIB was built from the
  // bitmap already fetched.
  EXPECT_EQ(desktop->pictureAsks, 1);  // the DIB is made from the bitmap fetched
  CloseClipboard();
  EXPECT_TRUE(desktop->offers.size() == 1u);  // reading the desktop's data offers nothing back

  // A third program copies only text: the picture fetched goes, the formats are asked again.
  desktop->formats = {CF_TEXT};
  desktop->picture = nullptr;
  wv::clip::DesktopTookClipboard();
  // The foreign bitmap fetched earlier is deleted when the next program takes the clipboard.
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(desktop->formatAsks, 2);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();

  // Without the desktop its data is gone.
  wv::clip::SetDesktopLink(nullptr);
  // Once the link is removed, the foreign formats are no longer reported.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardWithDesktop, AnotherProgramCopyingWhileTheClipboardIsOpenWinsUnlessTheProgramFillsIt) {
  desktop->formats = {CF_TEXT};
  desktop->text = "theirs";
  struct Case {
    const char* what;
    bool fill;
    const char* after;
  };
  const Case cases[] = {{"only read", false, "theirs"}, {"filled", true, "ours"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    wv::clip::SetText("before");
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Taken while this thread holds the clipboard open, so the change waits for CloseClipboard.
    wv::clip::DesktopTookClipboard();
    EXPECT_EQ(wv::clip::GetText().value_or(""), "before") << c.what;  // not while it is open
    if (c.fill) {
      EmptyClipboard();
      wv::clip::SetText("ours");
    }
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Only reading leaves the desktop's text in place after close, while emptying and setting text
    // meanwhile makes the program's data the newer and keeps it.
    EXPECT_EQ(wv::clip::GetText().value_or(""), c.after) << c.what;
    CloseClipboard();
  }
}

TEST(GlobalMemory, DoubleFreeIsRefused) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  EXPECT_EQ(GlobalSize(h), 8u);
  // The first free succeeds and returns nullptr; the second finds no block and returns the handle
  // back, and locking it then gives nullptr.
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalLock(h), nullptr);
}

}  // namespace
