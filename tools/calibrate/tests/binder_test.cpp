// The run-time function binder: whole tables, missing files, missing functions, both
// languages, and a message of any length.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/systime.h"
#include "tools/calibrate/function_binder.h"
#include "tools/calibrate/kvsa_binding.h"

namespace {

// A non-null address, so that a test can see that a failed bind wrote null over it.
FARPROC Garbage() { return reinterpret_cast<FARPROC>(static_cast<uintptr_t>(0x1234)); }

class Binder : public ::testing::TestWithParam<LANGID> {
 protected:
  // Every test runs once per language id; the override makes the binder's messages Japanese for
  // 1041.
  void SetUp() override { wv::SetLanguageOverride(GetParam()); }
  void TearDown() override { wv::SetLanguageOverride(0); }
  bool Japanese() const { return GetParam() == 1041; }
};

// The end row alone is a whole table: there is nothing to bind, so the result is TRUE and the
// message is left alone.
TEST_P(Binder, AnEmptyTableBindsAndLeavesTheMessageAlone) {
  FUNCTION_BIND_ROW rows[] = {{"", "", nullptr, ""}};
  std::string message = "untouched";
  EXPECT_TRUE(BindLibraryTable(rows, &message));
  EXPECT_EQ(message, "untouched");
}

TEST_P(Binder, AMissingFileLeavesEverySlotEmptyAndNamesTheLastRowsFile) {
  FARPROC first = Garbage(), second = Garbage();
  FUNCTION_BIND_ROW rows[] = {{"KVSAGONE1.DLL", "VsaInit", &first, "1.00"},
                              {"KVSAGONE2.DLL", "VsaExit", &second, "1.00"},
                              {"", "", nullptr, ""}};
  std::string message;
  EXPECT_FALSE(BindLibraryTable(rows, &message));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  // Both rows fail, and the second failure overwrites the first message, so only KVSAGONE2.DLL is
  // named.
  EXPECT_EQ(message, Japanese() ? "次のファイルがありません。<KVSAGONE2.DLL>" : "No file : KVSAGONE2.DLL");
}

TEST_P(Binder, AMissingFunctionIsNamedWithItsVersionAndTheOthersStillBind) {
  FARPROC init = nullptr, missing = Garbage(), exit = nullptr;
  FUNCTION_BIND_ROW rows[] = {{"KVSA.DLL", "VsaInit", &init, "1.00"},
                              {"KVSA.DLL", "VsaNoSuchFunction", &missing, "1.10"},
                              {"KVSA.DLL", "VsaExit", &exit, "1.00"},
                              {"", "", nullptr, ""}};
  std::string message;
  EXPECT_FALSE(BindLibraryTable(rows, &message));
  EXPECT_NE(init, nullptr);
  EXPECT_EQ(missing, nullptr);
  // Rows after a failing one are still bound, since the table loop does not stop at a failure.
  EXPECT_NE(exit, nullptr);
  // The version line is added because the failing row carries 1.10.
  EXPECT_EQ(message, Japanese() ? "ライブラリ<KVSA.DLL>に関数<VsaNoSuchFunction>がありません。\n"
                                  "この関数はバージョン 1.10 からサポートされています。"
                                : "Function <VsaNoSuchFunction> is not included in DLL file <KVSA.DLL>\n"
                                  "This function is supported from Ver.1.10");
}

TEST_P(Binder, WithoutAVersionTheMessageHasOneLine) {
  FARPROC slot = nullptr;
  std::string message;
  // An empty version string counts as no version.
  EXPECT_FALSE(BindLibraryFunction("KVSA.DLL", "VsaNoSuchFunction", &slot, &message, ""));
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

// The message once went into a caller's buffer of unknown size; a long name must arrive whole.
TEST_P(Binder, AMessageOfAnyLengthArrivesWhole) {
  // The name is "Vsa" plus 2000 characters, 2003 in all, and the message must hold it unshortened.
  const std::string longName = "Vsa" + std::string(2000, 'Q');
  FARPROC slot = Garbage();
  std::string message;
  EXPECT_FALSE(BindLibraryFunction("KVSA.DLL", longName.c_str(), &slot, &message, "1.10"));
  EXPECT_NE(message.find(longName), std::string::npos);
  // A missing function leaves the slot null even when it held an address before.
  EXPECT_EQ(slot, nullptr);
}

TEST_P(Binder, TheLibrarysWholeTableBinds) {
  KvsaFunctions functions;
  std::vector<FUNCTION_BIND_ROW> table = KvsaBindingTable(functions, "KVSA.DLL");
  // 165 function rows plus the end row.
  ASSERT_EQ(table.size(), 166u);
  std::string message;
  EXPECT_TRUE(BindLibraryTable(table.data(), &message)) << message;
  for (const FUNCTION_BIND_ROW& row : table) {
    // The end row has no slot, so it is skipped.
    if (row.slot) {
      EXPECT_NE(*row.slot, nullptr) << row.function;
    }
  }
  // Rows follow the order of the library's function list.
  EXPECT_STREQ(table[0].function, "VsaInit");
  EXPECT_STREQ(table[1].function, "VsaExit");
}

// The values are 1033 and 1041; Japanese() treats only 1041 as Japanese, so 1033 gets the English
// messages.
INSTANTIATE_TEST_SUITE_P(Languages, Binder, ::testing::Values(LANGID{1033}, LANGID{1041}));

}  // namespace
