// The test script's resources as the program sees them after the build registered them.
#include <gtest/gtest.h>

#include "platform/base/cstring.h"
#include "platform/base/mbcs.h"
#include "platform/controls/control_styles.h"
#include "platform/resource/resource_tables.h"
#include "platform/resource/tests/data/sample_ids.h"
#include "platform/window/window_system.h"

namespace {

// The sample script was compiled into this test program, and its registrations ran at startup. Id
// 9999 is not in that script.
TEST(ResourceTables, DialogTemplatesAreRegistered) {
  const auto* d = wv::res::FindDialog(IDD_ALL);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->caption, std::string("全部のコントロール"));
  EXPECT_GE(d->items.size(), 20u);
  EXPECT_NE(wv::res::FindDialog(IDD_PAGE_ONE), nullptr);
  EXPECT_EQ(wv::res::FindDialog(9999), nullptr);
}

TEST(ResourceTables, StringsMenusAndAcceleratorsLoad) {
  CString title;
  ASSERT_TRUE(title.LoadString(IDS_TITLE));
  // The script's UTF-8 caption must arrive as the CP932 bytes of this file's literal.
  EXPECT_EQ(std::string(title), std::string("波形レコーダ"));
  CString quote;
  ASSERT_TRUE(quote.LoadString(IDS_QUOTE));
  // The script's escapes become a quote, a tab and a single backslash.
  EXPECT_EQ(std::string(quote), "say \"hi\"\tand\\go");

  HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAIN));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_FILE_OPEN));
  EXPECT_TRUE(GetMenuState(file, ID_FILE_EXIT, MF_BYCOMMAND) & MF_GRAYED);
  DestroyMenu(menu);

  HACCEL acc = LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_ACCEL));
  ASSERT_NE(acc, nullptr);
  ACCEL entries[8];
  // The copy returns the number of entries, 3, although the buffer has room for 8.
  ASSERT_EQ(CopyAcceleratorTable(acc, entries, 8), 3);
  EXPECT_EQ(entries[0].key, 'O');
  EXPECT_EQ(entries[0].cmd, ID_FILE_OPEN);
  DestroyAcceleratorTable(acc);
}

TEST(ResourceTables, BitmapAndIconFilesAreDecoded) {
  HBITMAP bmp = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_LOGO));
  ASSERT_NE(bmp, nullptr);
  BITMAP info{};
  ASSERT_TRUE(GetObject(bmp, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 6);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(200, 30, 40));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);
  // An unregistered id gives nullptr rather than an empty bitmap.
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(9999)), nullptr);

  // The icon draws its own picture, not the stand-in of the system icons.
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 40, 40);
  HGDIOBJ oldCanvas = SelectObject(screen, canvas);
  ASSERT_TRUE(DrawIcon(screen, 0, 0, LoadIcon(nullptr, MAKEINTRESOURCE(IDI_APP))));
  // The pixel at (16, 16) must be the colour of the registered icon's own image.
  EXPECT_EQ(GetPixel(screen, 16, 16), RGB(20, 90, 200));
  SelectObject(screen, oldCanvas);
  DeleteObject(canvas);
  DeleteDC(screen);
}

TEST(ResourceTables, MalformedImagesAreRefused) {
  const unsigned char shortBmp[] = {'B', 'M', 0, 0};
  // Four bytes hold the "BM" signature but none of the headers that must follow it.
  EXPECT_FALSE(wv::res::RegisterBitmapFile(1, shortBmp, sizeof shortBmp));
  // The icon directory holds one entry that starts at byte 6. Its size field at entry offset 8
  // claims 255 bytes, and its offset field at 12 points to byte 22, where the 22-byte file already
  // ends.
  unsigned char lyingIco[6 + 16] = {0, 0, 1, 0, 1, 0};
  lyingIco[6 + 8] = 0xFF;  // more bytes than the file has
  lyingIco[6 + 12] = 22;
  EXPECT_FALSE(wv::res::RegisterIconFile(2, lyingIco, sizeof lyingIco));
}

}  // namespace
