#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clipboard/clipboard.h"

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void TearDown() override {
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
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  ASSERT_TRUE(wv::clip::SetText("xyz"));
  EXPECT_EQ(GlobalSize(h), 0u);  // the replaced block was freed by the clipboard
  EXPECT_EQ(wv::clip::GetText().value_or(""), "xyz");
  CloseClipboard();
}

TEST_F(ClipboardTest, AnotherThreadCannotOpenWhileItIsOpen) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL other = TRUE;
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
  EXPECT_EQ(SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(GlobalAlloc(0, 4))), nullptr);  // not a bitmap
  EmptyClipboard();
  EXPECT_EQ(GetObjectType(bmp), 0u);  // deleted with the clipboard's contents
  CloseClipboard();
}

TEST(GlobalMemory, DoubleFreeIsRefused) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  EXPECT_EQ(GlobalSize(h), 8u);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalLock(h), nullptr);
}

}  // namespace
