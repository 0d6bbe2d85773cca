/*
 * Tests the mapping between Windows paths and host paths under the platform root. Drive C lives in
 * drive_c under the root and drive D in drive_d, and Z: is the host's own file system. Names are
 * matched to existing entries without regard to case, and text is converted between CP932 and
 * UTF-8. Tests that need it make a ScopedPlatformRoot, which becomes the root and holds the
 * drive's standard folders; the current-directory test restores the process's working directory at
 * its end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/modules.h"
#include "platform/base/testing/temp_root.h"
#include "platform/base/testing/u8_text.h"

namespace {

namespace fs = std::filesystem;

using wv::testing::U8;

// When WV_PLATFORM_ROOT is set and not empty, the root is that path made absolute and normalised;
// when it is unset, only the scoped root is checked.
TEST(PlatformRoot, ComesFromTheEnvironmentAndHoldsTheDrive) {
  const char* env = std::getenv("WV_PLATFORM_ROOT");
  if (env && *env) {
    EXPECT_EQ(fs::path(wv::PlatformRoot()), fs::absolute(env).lexically_normal());
  }
  // The scoped root replaces the current one, and its folder already holds System32, Program Files
  // and the printer spool folder.
  wv::testing::ScopedPlatformRoot scoped;
  EXPECT_EQ(wv::PlatformRoot(), scoped.path());
  EXPECT_TRUE(fs::is_directory(scoped.path() + "/drive_c/Windows/System32"));
  EXPECT_TRUE(fs::is_directory(scoped.path() + "/drive_c/Program Files"));
  EXPECT_TRUE(fs::is_directory(wv::PrinterSpoolDirectory()));
}

TEST(WindowsPaths, ResolveCaseInsensitivelyToExistingNames) {
  wv::testing::ScopedPlatformRoot scoped;
  const std::string root = scoped.path();
  // The folders exist, so the lookups below can return their stored spelling.
  fs::create_directories(root + "/drive_c/Program Files/VoDozedu/WvTmpData");
  EXPECT_EQ(wv::ToLinuxPath("C:\\Program Files\\VoDozedu"), root + "/drive_c/Program Files/VoDozedu");
  // Every part is given in other case and with forward slashes, yet the existing parts come back
  // as stored; the last part, which does not exist, keeps the case given.
  EXPECT_EQ(wv::ToLinuxPath("c:/PROGRAM FILES/vodozedu/wvtmpdata/New.tmp"),
            root + "/drive_c/Program Files/VoDozedu/WvTmpData/New.tmp");
  EXPECT_EQ(wv::ToLinuxPath("C:\\Windows\\system32"), root + "/drive_c/Windows/System32");
  // Trailing dots and spaces are dropped from each part, so the folder name written with a
  // trailing dot resolves to the existing folder.
  EXPECT_EQ(wv::ToLinuxPath("C:\\Program Files\\VoDozedu.\\x. "), root + "/drive_c/Program Files/VoDozedu/x");
  // CP932 names become UTF-8 on the host side.
  EXPECT_EQ(wv::ToLinuxPath("C:\\表示\\データ.txt"), root + U8(u8"/drive_c/表示/データ.txt"));
  // Z: maps straight onto the host's root, with no platform root in front.
  EXPECT_EQ(wv::ToLinuxPath("Z:\\usr\\lib"), "/usr/lib");
  // Another drive letter gets its own drive_ folder under the root.
  EXPECT_EQ(wv::ToLinuxPath("D:\\x"), root + "/drive_d/x");
}

TEST(WindowsPaths, DotDotNeverLeavesTheDrive) {
  wv::testing::ScopedPlatformRoot scoped;
  // Going up past the drive's top stays at the top, so the result remains inside drive_c.
  EXPECT_EQ(wv::ToLinuxPath("C:\\..\\..\\..\\etc\\passwd"), scoped.path() + "/drive_c/etc/passwd");
  EXPECT_EQ(wv::ToLinuxPath("C:\\a\\..\\..\\b"), scoped.path() + "/drive_c/b");
  // FullWindowsPath folds . and .. in the text and keeps the Windows form.
  EXPECT_EQ(wv::FullWindowsPath("C:\\a\\.\\b\\..\\c"), "C:\\a\\c");
}

TEST(WindowsPaths, HostileOrUnmappablePathsAreRefused) {
  // Each of these is refused: an empty path, a UNC path, characters Windows forbids in names, a
  // control byte, a colon after the drive, and a lead byte with no trail byte.
  const char* bad[] = {"",           "\\\\server\\share\\x", "C:\\a|b", "C:\\a<b",
                       "C:\\a\x01z", "C:\\a\\b:stream",      "C:\\\x82"};  // a lead byte without its trail byte
  for (const char* p : bad) EXPECT_FALSE(wv::ToLinuxPath(p).has_value()) << p;
  // The view is six bytes long, so the embedded NUL belongs to the path and makes it invalid.
  EXPECT_FALSE(wv::ToLinuxPath(std::string_view("C:\\a\0b", 6)).has_value());
  // The long-path prefix alone names nothing (held without a terminator, so ASan sees any read past it).
  const std::vector<char> prefixOnly{'\\', '\\', '?', '\\'};
  EXPECT_FALSE(wv::ToLinuxPath(std::string_view(prefixOnly.data(), prefixOnly.size())).has_value());
}

TEST(WindowsPaths, LinuxPathsMapBack) {
  wv::testing::ScopedPlatformRoot scoped;
  // The reverse mapping turns the root's drive_c back into C: with backslashes.
  EXPECT_EQ(wv::ToWindowsPath(scoped.path() + "/drive_c/Windows/System32"), "C:\\Windows\\System32");
  // The drive folder alone gives the drive's root with its trailing backslash.
  EXPECT_EQ(wv::ToWindowsPath(scoped.path() + "/drive_c"), "C:\\");
  // A host path outside the root is reached through Z:.
  EXPECT_EQ(wv::ToWindowsPath("/tmp/x"), "Z:\\tmp\\x");
  EXPECT_EQ(wv::ToWindowsPath(U8(u8"/tmp/波形")), "Z:\\tmp\\波形");
  // A character that CP932 cannot hold makes the mapping fail instead of being replaced.
  EXPECT_FALSE(wv::ToWindowsPath("/tmp/\xF0\x9F\x98\x80").has_value());
}

TEST(WindowsPaths, CurrentDirectoryAndRelativePaths) {
  wv::testing::ScopedPlatformRoot scoped;
  // The host working directory is saved here and restored at the end, because SetCurrentDirectory
  // changes it.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  // CreateDirectory takes a Windows path and creates the folder under the root.
  ASSERT_TRUE(CreateDirectory("C:\\Cwd", nullptr));
  ASSERT_TRUE(SetCurrentDirectory("c:\\cwd"));
  char buffer[MAX_PATH];
  // The length 6 leaves out the terminator, and the stored spelling "Cwd" comes back although
  // "cwd" was given.
  EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buffer), 6u);
  EXPECT_STREQ(buffer, "C:\\Cwd");
  // A relative name is joined to the current directory.
  EXPECT_EQ(wv::ToLinuxPath("file.txt"), scoped.path() + "/drive_c/Cwd/file.txt");
  // A leading backslash means the root of the current drive.
  EXPECT_EQ(wv::ToLinuxPath("\\Other"), scoped.path() + "/drive_c/Other");
  // Going up from C:\Cwd lands at the drive's root.
  EXPECT_EQ(wv::ToLinuxPath("..\\up"), scoped.path() + "/drive_c/up");
  // With room for 3 the call returns the size needed: 7, six characters and the terminator.
  EXPECT_EQ(GetCurrentDirectory(3, buffer), 7u);
  EXPECT_FALSE(SetCurrentDirectory("C:\\NotThere"));
  ASSERT_EQ(chdir(saved), 0);
}

TEST(WindowsPaths, ModuleFileNameIsTheProgram) {
  char buffer[MAX_PATH];
  // A null module asks for the program's own file.
  const DWORD n = GetModuleFileName(nullptr, buffer, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_NE(std::string(buffer).find("platform_base_tests"), std::string::npos) << buffer;
  char tiny[4];
  // With room for 4, the name is cut to three characters and a terminator; the call returns the
  // buffer size and sets ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileName(nullptr, tiny, sizeof(tiny)), 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(tiny[3], '\0');
}

}  // namespace
