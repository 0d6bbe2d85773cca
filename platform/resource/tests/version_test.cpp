// The version resource as GetFileVersionInfo reads it back from the test program's own file,
// and dialogs chosen by the user interface language.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/systime.h"
#include "platform/base/testing/temp_root.h"
#include "platform/base/winerror.h"
#include "platform/base/winver.h"
#include "platform/resource/resource_tables.h"

namespace {

std::string OwnFile() { return wv::ToWindowsPath(wv::ProgramPath()).value(); }

std::string Text(const std::vector<char>& block, const char* key) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), key, &value, &length)) return "<none>";
  EXPECT_EQ(length, length == 0 ? 0 : std::strlen(static_cast<char*>(value)) + 1) << key;
  return static_cast<char*>(value);
}

TEST(VersionResource, TheProgramFileCarriesItsVersionBlock) {
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSize(OwnFile().c_str(), &handle);
  ASSERT_GT(size, 0u);
  // The handle argument is set to 0 even though it went in as 1.
  EXPECT_EQ(handle, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfo(OwnFile().c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  // FILEVERSION 1,2,3,4 packs two numbers into each DWORD: 0x00010002 and 0x00030004.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00050006u);
  EXPECT_EQ(fixed->dwFileOS, 0x40004u);
  EXPECT_EQ(fixed->dwFileType, 1u);

  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValue(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // Eight bytes hold two language and code page pairs, one per StringFileInfo block.
  ASSERT_EQ(length, 8u);
  EXPECT_EQ(translation[0], 0x411);
  EXPECT_EQ(translation[1], 1200);
  EXPECT_EQ(translation[2], 0x409);

  EXPECT_EQ(Text(block, "\\StringFileInfo\\041104b0\\FileVersion"), "1, 2, 3, 4");
  // Both the block name and the value name match regardless of case.
  EXPECT_EQ(Text(block, "\\StringFileInfo\\041104B0\\companyname"), "テサリー");
  EXPECT_EQ(Text(block, "\\StringFileInfo\\040904b0\\FileVersion"), "1.2.3.4 (English)");
  EXPECT_EQ(Text(block, "\\StringFileInfo\\041104b0\\Comments"), "");
  EXPECT_EQ(Text(block, "\\StringFileInfo\\041104b0\\ProductName"), "<none>");
  EXPECT_EQ(Text(block, "\\StringFileInfo\\041204b0\\FileVersion"), "<none>");

  // A buffer without room for the texts gets the block but no texts.
  std::vector<char> small(size / 2);
  ASSERT_TRUE(GetFileVersionInfo(OwnFile().c_str(), 0, static_cast<DWORD>(small.size()), small.data()));
  EXPECT_EQ(Text(small, "\\StringFileInfo\\041104b0\\FileVersion"), "<none>");
  // Nor does a buffer that held a block with room before: the call is told only the size given.
  std::vector<char> reused(size);
  ASSERT_TRUE(GetFileVersionInfo(OwnFile().c_str(), 0, size, reused.data()));
  // The second call, given half the size, leaves the reused buffer without texts, even though the
  // buffer still holds the earlier full block.
  ASSERT_TRUE(GetFileVersionInfo(OwnFile().c_str(), 0, size / 2, reused.data()));
  EXPECT_EQ(Text(reused, "\\StringFileInfo\\041104b0\\FileVersion"), "<none>");
}

TEST(VersionResource, FilesWithoutABlockAreTold) {
  wv::testing::ScopedPlatformRoot root;
  DWORD handle = 0;
  EXPECT_EQ(GetFileVersionInfoSize("C:\\missing.dll", &handle), 0u);
  // A missing file gives ERROR_FILE_NOT_FOUND. An existing file without a version resource gives
  // ERROR_RESOURCE_TYPE_NOT_FOUND.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  std::ofstream(root.path() + "/drive_c/notes.txt") << "not a module";
  EXPECT_EQ(GetFileVersionInfoSize("C:\\notes.txt", &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  // A module built without a version resource (the compiler itself).
  const std::string sh = wv::ToWindowsPath(WV_MODULE_WITHOUT_VERSION).value();
  EXPECT_EQ(GetFileVersionInfoSize(sh.c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  char buffer[64];
  // GetFileVersionInfo fails too when the size query finds no block.
  EXPECT_FALSE(GetFileVersionInfo(sh.c_str(), 0, sizeof buffer, buffer));
}

TEST(VersionResource, DialogsComeInTheUserInterfaceLanguage) {
  // 1041 is 0x411, the LANGID that LANGUAGE 17, 1 produces.
  wv::SetLanguageOverride(1041);
  ASSERT_NE(wv::res::FindDialog(100), nullptr);
  EXPECT_EQ(wv::res::FindDialog(100)->caption, "日本語");
  wv::SetLanguageOverride(1033);
  EXPECT_EQ(wv::res::FindDialog(100)->caption, "English");
  wv::SetLanguageOverride(0x0407);  // German: none there, English is taken
  EXPECT_EQ(wv::res::FindDialog(100)->caption, "English");
  wv::SetLanguageOverride(0);
}

}  // namespace
