/*
 * Tests the dynamic-library calls LoadLibrary, GetProcAddress, GetModuleHandle, GetModuleFileName
 * and FreeLibrary over a temporary platform root. The fixture copies a test library built as the
 * "system" variant into the root's System32 folder under two names. Each test can then tell which
 * copy was loaded from the value its WvTestWhere export returns; the copy found in the program's
 * folder reports "program". The tests cover name case, the order of the program and system
 * folders, full Windows paths, and the error codes that failures leave.
 */
#include "platform/base/modules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/files.h"
#include "platform/base/testing/temp_root.h"

namespace {

namespace fs = std::filesystem;

using AddFn = int (*)(int, int);
using WhereFn = const char* (*)();

// Asks a loaded module which build it is through its WvTestWhere export; a module without that
// export gives an empty string, so the comparison fails instead of calling a null pointer.
std::string Where(HMODULE m) {
  auto where = reinterpret_cast<WhereFn>(GetProcAddress(m, "WvTestWhere"));
  return where ? where() : "";
}

class ModulesTest : public ::testing::Test {
 protected:
  // Runs after root_ has made a fresh platform root, so both copies land in this test's own
  // System32 folder.
  void SetUp() override {
    // The system folder of the platform root gets the "system" build under two names.
    const std::string system32 = root_.path() + "/drive_c/Windows/System32";
    fs::copy_file(WV_TEST_SYSTEM_DLL, system32 + "/KSYSONLY.DLL");
    fs::copy_file(WV_TEST_SYSTEM_DLL, system32 + "/WvTestDll.DLL");
  }
  wv::testing::ScopedPlatformRoot root_;
};

TEST_F(ModulesTest, LoadsByWindowsNameWhateverTheCase) {
  // Lower, upper and mixed case, and a name without .dll, must all find KSYSONLY.DLL.
  for (const char* name : {"ksysonly.dll", "KSYSONLY.DLL", "KSysOnly", "ksysonly.DLL"}) {
    SCOPED_TRACE(name);
    HMODULE m = LoadLibrary(name);
    ASSERT_NE(m, nullptr) << wv::LastModuleError();
    auto add = reinterpret_cast<AddFn>(GetProcAddress(m, "WvTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(Where(m), "system");
    EXPECT_TRUE(FreeLibrary(m));
  }
}

TEST_F(ModulesTest, TheProgramFolderComesBeforeTheSystemFolder) {
  // WvTestDll.DLL is also in System32, yet the copy in the program's folder is the one loaded.
  HMODULE m = LoadLibrary("wvtestdll.dll");
  ASSERT_NE(m, nullptr) << wv::LastModuleError();
  EXPECT_EQ(Where(m), "program");
  EXPECT_EQ(fs::path(wv::FindModuleFile("WVTESTDLL.DLL")).parent_path(), fs::path(wv::ProgramDirectory()));
  // The same name in other case returns the handle already loaded.
  EXPECT_EQ(GetModuleHandle("WvTestDll.dll"), m);
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileName(m, path, MAX_PATH), 0u);
  EXPECT_NE(std::string(path).find("WvTestDll.DLL"), std::string::npos);
  FreeLibrary(m);
}

TEST_F(ModulesTest, AFullWindowsPathLoadsThatFileOnly) {
  // A full path skips the search, so the System32 copy is loaded although the program folder holds
  // one of the same name.
  HMODULE m = LoadLibrary("C:\\Windows\\System32\\wvtestdll.dll");
  ASSERT_NE(m, nullptr) << wv::LastModuleError();
  EXPECT_EQ(Where(m), "system");
  FreeLibrary(m);
  // No file exists at this path in the root, and the same name found elsewhere is not used in its
  // place.
  EXPECT_EQ(LoadLibrary("C:\\Program Files\\wvtestdll.dll"), nullptr);
}

TEST_F(ModulesTest, FailuresAreReported) {
  EXPECT_EQ(LoadLibrary("KVSANOTHERE.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(wv::LastModuleError().empty());
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_EQ(LoadLibrary("..\\..\\etc\\x"), nullptr);

  // A file with the right name that is not a library.
  fs::create_directories(root_.path() + "/drive_c/Windows/System32");
  { std::ofstream(root_.path() + "/drive_c/Windows/System32/FAKE.DLL") << "not a library"; }
  // The name is found but its contents are not a library, which gives a different error than a
  // missing file.
  EXPECT_EQ(LoadLibrary("fake.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);

  HMODULE m = LoadLibrary("KSYSONLY");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetProcAddress(m, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // A lookup by ordinal, a small integer cast to a name pointer, is expected to fail.
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(3))), nullptr);  // ordinal
  FreeLibrary(m);
  EXPECT_EQ(GetModuleHandle("NotLoaded.dll"), nullptr);
  // A null name gives the program's own module.
  EXPECT_NE(GetModuleHandle(nullptr), nullptr);
}

}  // namespace
