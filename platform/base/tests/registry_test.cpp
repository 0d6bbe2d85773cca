/*
 * Tests the settings store behind the Win32 registry calls and the profile functions of
 * CWinAppProfile. Registry::Instance is one process-wide store held in memory and saved as a UTF-8
 * text file at FilePath, in the WVREG format: a header line, then [HIVE\path] key lines and
 * "name"=value lines. It is written by Flush, on closing a key after changes and on the process's
 * way out, and read back by Reload. The fixture gives each test a fresh platform root and a
 * reference to that store. RegistryText tests call the parser and serializer directly, without the
 * store.
 */
#include "platform/base/registry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>  // std::chrono clocks (<chrono> does not compile as CP932)

#include "platform/base/registry_model.h"
#include "platform/base/testing/temp_root.h"
#include "platform/base/testing/u8_text.h"

namespace {

using wv::Hive;
using wv::Registry;

// Reads the whole file in binary mode, so CP932 bytes and line ends come back unchanged.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the file's contents with text exactly as given; used to plant a damaged store.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

using wv::testing::U8;

// Each test gets its own platform root; store_ is the one process-wide store, which the tests
// reload or flush as they need.
class RegistryTest : public ::testing::Test {
 protected:
  wv::testing::ScopedPlatformRoot root_;
  Registry& store_ = Registry::Instance();
};

TEST_F(RegistryTest, RegCallsStoreAndReadBackEveryType) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // The key is new in this test's root, so the disposition reports that it was created.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VoDozedu\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const DWORD number = 1234;
  const char text[] = "波形";
  const BYTE blob[] = {0, 1, 2, 0xFF};
  EXPECT_EQ(RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  // sizeof(text) counts the terminator, so 5 bytes are stored: two double-byte characters and a
  // NUL.
  EXPECT_EQ(RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof(blob)), ERROR_SUCCESS);
  // A DWORD given 3 bytes is refused, and no value named Bad is added.
  EXPECT_EQ(RegSetValueEx(key, "Bad", 0, REG_DWORD, blob, 3), ERROR_INVALID_PARAMETER);

  DWORD type = 0, value = 0, size = sizeof(value);
  // Value names are matched without regard to case: "number" finds "Number".
  EXPECT_EQ(RegQueryValueEx(key, "number", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 1234u);

  char small[3];
  size = sizeof(small);
  // Three bytes cannot hold the 5-byte string, so the call asks for more room.
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof(text));  // the size needed, terminator included
  char big[16];
  size = sizeof(big);
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, reinterpret_cast<LPBYTE>(big), &size), ERROR_SUCCESS);
  EXPECT_STREQ(big, "波形");
  // A missing value gives ERROR_FILE_NOT_FOUND even without a data buffer.
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

  char name[32];
  DWORD nameSize = sizeof(name);
  // Values are listed in the order they were set, so index 2 is the third one, Blob, not the first
  // in alphabetical order.
  EXPECT_EQ(RegEnumValue(key, 2, name, &nameSize, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Blob");
  nameSize = sizeof(name);
  // Index 3 is past the three stored values, since the refused Bad value was never added.
  EXPECT_EQ(RegEnumValue(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  DWORD values = 0, maxData = 0;
  EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, &maxData,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 3u);
  // The longest data is the 5-byte string; the DWORD and Blob are 4 bytes each.
  EXPECT_EQ(maxData, sizeof(text) > 4 ? sizeof(text) : 4u);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A handle that has been closed once is no longer valid.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// The write observer sees each value set through either interface, also one rewritten with
// the data it already had, and nothing after it is cleared.
TEST_F(RegistryTest, TheWriteObserverSeesEveryValueSetUntilCleared) {
  std::vector<std::string> seen;
  // The observer gets the hive, key path and value name of each write; the lambda folds them into
  // one string.
  store_.SetWriteObserver([&seen](wv::Hive hive, const std::string& path, const std::string& name) {
    seen.push_back((hive == wv::Hive::LocalMachine ? "HKLM:" : "HKCU:") + path + ":" + name);
  });
  store_.SetDword(wv::Hive::LocalMachine, "Software\\Observed", "Count", 1);
  // Writing the same data again still reaches the observer.
  store_.SetDword(wv::Hive::LocalMachine, "Software\\Observed", "Count", 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Observed", &key), ERROR_SUCCESS);
  const DWORD number = 7;
  // A write through the Win32 interface on HKEY_CURRENT_USER is reported as the CurrentUser hive.
  EXPECT_EQ(RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  // Deleting a value is not a write and adds nothing to seen.
  store_.DeleteValue(wv::Hive::LocalMachine, "Software\\Observed", "Count");
  // An empty function clears the observer, so the Later write below is not recorded.
  store_.SetWriteObserver({});
  EXPECT_EQ(RegSetValueEx(key, "Later", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(seen, (std::vector<std::string>{"HKLM:Software\\Observed:Count", "HKLM:Software\\Observed:Count",
                                            "HKCU:Software\\Observed:Number"}));
}

TEST_F(RegistryTest, AccessRightsAndKeyDeletion) {
  HKEY parent = nullptr, child = nullptr, reader = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\DeviceList", &parent), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKey(parent, "VSA000", &child), ERROR_SUCCESS);
  // The child is opened again in other case, with read rights only.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\maker\\devicelist\\vsa000", 0, KEY_READ, &reader),
            ERROR_SUCCESS);
  const DWORD one = 1;
  // A handle opened for reading cannot set values.
  EXPECT_EQ(RegSetValueEx(reader, "X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker"), ERROR_ACCESS_DENIED);  // has sub-keys

  char name[4];
  DWORD nameSize = sizeof(name);
  // Four bytes cannot hold VSA000 and its terminator.
  EXPECT_EQ(RegEnumKeyEx(parent, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  char longer[16];
  nameSize = sizeof(longer);
  EXPECT_EQ(RegEnumKeyEx(parent, 0, longer, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(longer, "VSA000");
  // On success the size is the name's length without the terminator, 6.
  EXPECT_EQ(nameSize, 6u);

  EXPECT_EQ(RegDeleteKey(parent, "VSA000"), ERROR_SUCCESS);
  DWORD type;
  // The child handle outlives its key: a call through it now reports the key as deleted.
  EXPECT_EQ(RegQueryValueEx(child, "X", nullptr, &type, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\DeviceList\\VSA000", 0, KEY_READ, &reader),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(child);
  RegCloseKey(parent);
  // A handle value that no call returned is refused.
  EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234)), "x", 0, KEY_READ, &reader),
            ERROR_INVALID_HANDLE);
  HKEY classes = nullptr;
  // HKEY_CLASSES_ROOT keys are stored under SOFTWARE\Classes in the LocalMachine hive, as the
  // check below shows.
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "WvTest.Control.1", &classes), ERROR_SUCCESS);
  RegCloseKey(classes);
  EXPECT_TRUE(wv::Registry::Instance().KeyExists(Hive::LocalMachine, "SOFTWARE\\Classes\\WvTest.Control.1"));
  std::string deep = "Software";
  // 600 levels below Software is deeper than the store accepts.
  for (int i = 0; i < 600; ++i) deep += "\\k";
  HKEY tooDeep = nullptr;
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, deep.c_str(), &tooDeep), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ValuesSurviveARestartAsReadableUtf8Text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\VoDozedu\\SigmontPro\\CollectSection", &key), ERROR_SUCCESS);
  const char unit[] = "mg/min";
  RegSetValueEx(key, "Unit", 0, REG_SZ, reinterpret_cast<const BYTE*>(unit), sizeof(unit));
  // The comment holds a quote, a backslash and a newline, all of which the file must escape.
  const char comment[] = "発汗 \"test\" \\ line\nnext";
  RegSetValueEx(key, "Comment", 0, REG_SZ, reinterpret_cast<const BYTE*>(comment), sizeof(comment));
  RegCloseKey(key);  // saves

  // The file is read straight after the close, so closing the key must have written it.
  const std::string text = ReadFile(store_.FilePath());
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\VoDozedu\\SigmontPro\\CollectSection]"), std::string::npos);
  // In the file each quote and backslash gets a backslash, the newline becomes \n, and the CP932
  // text is stored as UTF-8.
  EXPECT_NE(text.find(U8(u8"\"Comment\"=\"発汗 \\\"test\\\" \\\\ line\\nnext\"")), std::string::npos) << text;

  store_.Reload();  // as a new process would find it
  EXPECT_EQ(store_.GetString(Hive::CurrentUser, "Software\\VoDozedu\\SigmontPro\\CollectSection", "Comment"),
            std::string(comment));
  // Key path and value name still match without regard to case after a reload.
  EXPECT_EQ(store_.GetString(Hive::CurrentUser, "SOFTWARE\\vodozedu\\sigmontpro\\collectsection", "unit"), "mg/min");
}

TEST_F(RegistryTest, EveryValueShapeRoundTripsThroughTheFile) {
  const char* path = "Software\\Shapes";
  const std::string undefinedCp932 =
      "a\xFD"
      "b\x80";  // bytes with no character behind them
  // An empty value name is the key's default value.
  store_.SetString(Hive::CurrentUser, path, "", "default value");
  // These bytes have no UTF-8 form, yet the round trip must return them unchanged.
  store_.SetString(Hive::CurrentUser, path, "Raw", undefinedCp932);
  store_.SetString(Hive::CurrentUser, path, "Empty", "");
  // A binary value with no bytes: a null pointer with length 0 is accepted.
  store_.SetBinary(Hive::CurrentUser, path, "NoBytes", nullptr, 0);
  // The key name holds CP932, a percent sign and a DEL byte, which the key line must escape.
  store_.SetString(Hive::CurrentUser, "Software\\Shapes\\表示%\x7F", "Tab", "a\tb\rc");
  wv::RegValue odd;
  odd.type = REG_SZ;
  odd.data = {'x', 0, 'y'};  // a terminator inside, none at the end
  store_.SetValue(Hive::LocalMachine, path, "Odd", odd);
  wv::RegValue q;
  q.type = REG_QWORD;
  q.data = {1, 2, 3, 4, 5, 6, 7, 8};
  // A QWORD is stored as its 8 raw bytes.
  store_.SetValue(Hive::LocalMachine, path, "Q", q);
  ASSERT_EQ(store_.Flush(), ERROR_SUCCESS);
  store_.Reload();
  // An empty LoadError means the reload parsed the whole file.
  EXPECT_EQ(store_.LoadError(), "");
  EXPECT_EQ(store_.GetString(Hive::CurrentUser, path, ""), "default value");
  EXPECT_EQ(store_.GetString(Hive::CurrentUser, path, "Raw"), undefinedCp932);
  EXPECT_EQ(store_.GetString(Hive::CurrentUser, path, "Empty"), "");
  EXPECT_EQ(store_.GetBinary(Hive::CurrentUser, path, "NoBytes"), std::vector<BYTE>{});
  EXPECT_EQ(store_.GetString(Hive::CurrentUser, "Software\\Shapes\\表示%\x7F", "Tab"), "a\tb\rc");
  // GetValue returns the raw bytes, so the inner terminator and the missing final one both
  // survive.
  EXPECT_EQ(store_.GetValue(Hive::LocalMachine, path, "Odd")->data, odd.data);
  EXPECT_EQ(store_.GetValue(Hive::LocalMachine, path, "Q")->data, q.data);
}

TEST_F(RegistryTest, ACrashDuringASaveLeavesTheOldFile) {
  store_.SetDword(Hive::CurrentUser, "Software\\Crash", "Kept", 1);
  // This first save gives the file that the child must leave intact.
  ASSERT_EQ(store_.Flush(), ERROR_SUCCESS);
  const std::string before = ReadFile(store_.FilePath());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // In the child only, the save fault hook ends the process with status 3 in the middle of the
    // write.
    wv::SetRegistrySaveFaultHook([](std::size_t) { _exit(3); });
    Registry::Instance().SetDword(Hive::CurrentUser, "Software\\Crash", "Lost", 2);
    Registry::Instance().Flush();
    _exit(0);  // not reached
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);  // it died in the middle of writing

  // The file is byte for byte the one from before the child's save: the half-written data never
  // reached it.
  EXPECT_EQ(ReadFile(store_.FilePath()), before);
  store_.Reload();
  EXPECT_EQ(store_.LoadError(), "");
  EXPECT_EQ(store_.GetDword(Hive::CurrentUser, "Software\\Crash", "Kept"), 1u);
  // The value set only in the dead child is not in the file.
  EXPECT_FALSE(store_.GetDword(Hive::CurrentUser, "Software\\Crash", "Lost").has_value());
  // The next save works and removes the half-written temporary file.
  store_.SetDword(Hive::CurrentUser, "Software\\Crash", "Later", 3);
  ASSERT_EQ(store_.Flush(), ERROR_SUCCESS);
  // After a successful save no leftover temporary file may remain in the root.
  for (const auto& e : std::filesystem::directory_iterator(root_.path())) {
    EXPECT_EQ(e.path().filename().string().find("registry.txt.tmp"), std::string::npos);
  }
}

TEST_F(RegistryTest, TwoProcessesNeverLoseEachOthersValues) {
  // The parent saves first, so the file exists before the children start.
  store_.Flush();
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      Registry& r = Registry::Instance();
      // Each child reloads, so it starts from the file and not from the parent's memory that fork
      // copied.
      r.Reload();
      for (int i = 0; i < 40; ++i) {
        r.SetDword(Hive::CurrentUser, "Software\\Shared", "P" + std::to_string(c) + "_" + std::to_string(i),
                   static_cast<DWORD>(i));
        // Each value is saved at once, 40 saves per child mixed with the other child's saves; a
        // failed save ends the child with status 2.
        if (r.Flush() != ERROR_SUCCESS) _exit(2);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  store_.Reload();
  // 2 children times 40 values: 80 means no save dropped the other child's values.
  EXPECT_EQ(store_.ValueNames(Hive::CurrentUser, "Software\\Shared").size(), 80u);
  // The second child's last value holds its index, 39.
  EXPECT_EQ(store_.GetDword(Hive::CurrentUser, "Software\\Shared", "P1_39"), 39u);
}

// A store that holds one very long value is saved in time proportional to its size, also by the
// save at the process's end: the end of a program with such a store takes seconds, not minutes.
// Each row ends a child process with that store and counts the processor time the child spent
// (a busy machine makes the end later, not costlier): a save that grows with the square of the
// size takes hours here, one in proportion to it a second or two, under the sanitizers too.
TEST_F(RegistryTest, AStoreWithOneHugeValueIsSavedAtTheEndInSeconds) {
  // One kind of huge value: a label for the trace and a function that stores it.
  struct Huge {
    const char* what;
    void (*put)(Registry&);
  };
  const Huge rows[] = {
      {"a 20 MB line of text",
       [](Registry& r) {
         // A pattern with double-byte characters, quotes and backslashes, all escaped in the file,
         // is repeated until it reaches 20 << 20 bytes.
         std::string text;
         while (text.size() < (20u << 20)) text += "発汗量 12.5 mg/min\\\"x\"; ";
         r.SetString(Hive::CurrentUser, "Software\\Huge", "Text", text);
       }},
      {"a 9 MB binary value",
       [](Registry& r) {
         std::vector<BYTE> bytes(9u << 20);
         // i * 7 modulo 256 runs through all 256 byte values, since 7 shares no factor with 256.
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7);
         r.SetBinary(Hive::CurrentUser, "Software\\Huge", "Bytes", bytes.data(), bytes.size());
       }},
  };
  for (const Huge& row : rows) {
    SCOPED_TRACE(row.what);
    row.put(store_);
    // Saved before the fork, so saved.size() already includes the huge value, and the child's
    // change is the only one left to save.
    ASSERT_EQ(store_.Flush(), ERROR_SUCCESS);
    const std::string saved = ReadFile(store_.FilePath());
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // One small change leaves the child with pending changes, so its exit must write the whole
      // store, huge value included.
      Registry::Instance().SetDword(Hive::CurrentUser, "Software\\Huge", "Runs", 2);
      std::exit(0);  // the store is saved on the way out
    }
    int status = 0;
    rusage usage{};
    // wait4 also returns the child's resource use; user plus system time is the processor time it
    // spent.
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Seconds and microseconds are summed apart, and the microseconds are divided by a million.
    const double processorSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_LT(processorSeconds, 60.0);
    // Both times are stored in the test's report without being checked.
    RecordProperty(row.what, std::to_string(seconds) + " s, " + std::to_string(processorSeconds) + " s of processor");
    store_.Reload();
    // The child's value reached the file, so its exit did save.
    EXPECT_EQ(store_.GetDword(Hive::CurrentUser, "Software\\Huge", "Runs"), 2u);
    // The file grew by the Runs line the child added.
    EXPECT_GT(ReadFile(store_.FilePath()).size(), saved.size());
    // The huge key is removed and saved away before the next row, so each row measures its own
    // value alone.
    store_.DeleteTree(Hive::CurrentUser, "Software\\Huge");
    ASSERT_EQ(store_.Flush(), ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndNeverOverwritten) {
  const std::string damaged = "WVREG 1\n[HKEY_CURRENT_USER\\Software\\X]\n\"Broken\"=dword:12\n";
  WriteFile(store_.FilePath(), damaged);
  store_.Reload();
  // The load error names the line of the fault.
  EXPECT_NE(store_.LoadError().find("line 3"), std::string::npos) << store_.LoadError();
  // The faulty value is not loaded.
  EXPECT_FALSE(store_.GetDword(Hive::CurrentUser, "Software\\X", "Broken").has_value());

  CWinAppProfile app;
  app.SetRegistryKey("VoDozedu");
  app.SetProfileName("SigmontPro");
  EXPECT_EQ(app.GetProfileInt("CollectSection", "SampleRate", 17), 17u);  // the caller's default
  app.WriteProfileInt("CollectSection", "SampleRate", 5);
  EXPECT_EQ(app.GetProfileInt("CollectSection", "SampleRate", 17), 5u);  // kept in memory
  // Saving is refused with ERROR_BADDB, so the damaged file stays exactly as it was.
  EXPECT_EQ(store_.Flush(), ERROR_BADDB);
  EXPECT_EQ(ReadFile(store_.FilePath()), damaged);
}

TEST(RegistryText, MalformedLinesAreRejectedWithTheirLineNumber) {
  const char* cases[] = {
      "",
      "[HKEY_CURRENT_USER\\A]\n",                            // no header line
      "WVREG 2\n",                                           // unknown version
      "WVREG 1\n\"v\"=dword:00000001\n",                     // value before any key
      "WVREG 1\n[HKEY_NOWHERE\\A]\n",                        // unknown root
      "WVREG 1\n[HKEY_CURRENT_USER\\A\n",                    // unterminated key line
      "WVREG 1\n[HKEY_CURRENT_USER\\\\A]\n",                 // empty key name
      "WVREG 1\n[HKEY_CURRENT_USER\\A%4]\n",                 // short escape
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v=\"x\"\n",        // broken quoting
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"abc\n",      // unterminated string
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"a\\q\"\n",   // unknown escape
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"a\\x4\"\n",  // short hex escape
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:1\n",    // short dword
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:0000000g\n",
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex:0,1\n",  // bad byte list
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex:00,\n",
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex(99999999999):00\n",
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=word:00\n",       // unknown type
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"\n",               // no '='
      "WVREG 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"\xFF\xFE\"\n",  // not UTF-8
  };
  // Each text must fail to parse and leave a message in error.
  for (const char* text : cases) {
    wv::reg::Tree tree;
    std::string error;
    EXPECT_FALSE(wv::reg::Parse(text, tree, error)) << text;
    EXPECT_FALSE(error.empty());
  }
  // A key line with 600 nested names is deeper than the parser accepts, and its error says so.
  std::string deep = "WVREG 1\n[HKEY_CURRENT_USER";
  for (int i = 0; i < 600; ++i) deep += "\\k";
  deep += "]\n";
  {
    wv::reg::Tree tree;
    std::string error;
    EXPECT_FALSE(wv::reg::Parse(deep, tree, error));
    EXPECT_NE(error.find("deeper"), std::string::npos);
  }
  wv::reg::Tree tree;
  std::string error;
  // A UTF-8 byte-order mark, a comment line before the header, CRLF line ends and @ for the
  // default value are all accepted.
  EXPECT_TRUE(wv::reg::Parse("\xEF\xBB\xBF; comment\r\nWVREG 1\r\n[HKEY_LOCAL_MACHINE\\A]\r\n@=\"x\"\r\n", tree, error))
      << error;
}

// Whatever a header line can spell must be written back so that it reads the same.
TEST(RegistryText, EscapedKeyNamesSurviveASaveAndLoad) {
  const char* files[] = {
      "WVREG 1\n[HKEY_CURRENT_USER\\a%5cb]\n@=\"1\"\n",       // a backslash inside one name
      "WVREG 1\n[HKEY_CURRENT_USER\\a%5c]\n@=\"2\"\n",        // ... at its end
      "WVREG 1\n[HKEY_CURRENT_USER\\%25x%5c%5c]\n@=\"3\"\n",  // percent signs and doubled backslashes
  };
  for (const char* text : files) {
    wv::reg::Tree tree;
    std::string error;
    ASSERT_TRUE(wv::reg::Parse(text, tree, error)) << error;
    // One child means the escaped backslash stayed inside one name instead of splitting the path.
    ASSERT_EQ(tree.currentUser.children.size(), 1u) << text;
    const std::string name = tree.currentUser.children.begin()->second->name;
    const std::string saved = wv::reg::Serialize(tree);
    wv::reg::Tree again;
    ASSERT_TRUE(wv::reg::Parse(saved, again, error)) << saved << error;
    ASSERT_EQ(again.currentUser.children.size(), 1u) << saved;
    // Serialize must escape the name again, so that it reads back as the same single name.
    EXPECT_EQ(again.currentUser.children.begin()->second->name, name) << saved;
    // No grandchild appeared, so no backslash was written bare.
    EXPECT_TRUE(again.currentUser.children.begin()->second->children.empty()) << saved;
  }
}

// A name ending in a lone lead byte would be listed but its sub-keys could never be opened.
TEST_F(RegistryTest, KeyNamesEndingInsideADoubleByteCharacterAreRefused) {
  wv::reg::Tree tree;
  std::string error;
  // 0x81 is a lead byte, so the name ends inside a double-byte character.
  EXPECT_FALSE(wv::reg::Parse("WVREG 1\n[HKEY_CURRENT_USER\\x%81]\n", tree, error));
  EXPECT_NE(error.find("double-byte"), std::string::npos) << error;
  HKEY key = nullptr;
  // The same name is refused through RegCreateKey and through the store's own CreateKey, and no
  // key is created.
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\x\x81", &key), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(store_.CreateKey(Hive::CurrentUser, "Software\\x\x81"));
  EXPECT_FALSE(store_.KeyExists(Hive::CurrentUser, "Software\\x\x81"));
  // A whole double-byte character whose trail byte is 0x5C is an ordinary name.
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\\x95\x5C\\sub", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // The two bytes form one character, so its 0x5C is not taken as a separator and sub lies one
  // level below it.
  EXPECT_TRUE(store_.KeyExists(Hive::CurrentUser, "Software\\\x95\x5C\\sub"));
}

TEST(RegistryText, MutatedFilesNeverCrashTheParser) {
  wv::reg::Tree tree;
  // A double-byte key name, a string with a 0x5C trail byte, a DWORD and a binary default value
  // give the mutations varied text to work on.
  tree.currentUser.AddChild("Software")->AddChild("表示")->SetValue("Name", wv::RegValue{REG_SZ, {'a', 0x95, 0x5C, 0}});
  tree.currentUser.Child("Software")->SetValue("N", wv::RegValue{REG_DWORD, {1, 2, 3, 4}});
  tree.localMachine.AddChild("A")->SetValue("", wv::RegValue{REG_BINARY, {0, 255}});
  const std::string good = wv::reg::Serialize(tree);
  unsigned seed = 12345;
  // A fixed linear congruential generator, so every run makes the same 3000 rounds of edits.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 3000; ++round) {
    std::string text = good;
    // One to four edits per round; the loop stops early once the text is empty.
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = next() % text.size();
      switch (next() % 3) {
        // Each edit overwrites a byte, erases 1 to 8 bytes, or cuts the text off at that point.
        case 0: text[at] = static_cast<char>(next() >> 16); break;
        case 1: text.erase(at, 1 + next() % 8); break;
        default: text.resize(at); break;
      }
    }
    wv::reg::Tree parsed;
    std::string error;
    if (wv::reg::Parse(text, parsed, error)) {
      // Whatever parses must write back to text that parses to the same text.
      const std::string again = wv::reg::Serialize(parsed);
      wv::reg::Tree reparsed;
      ASSERT_TRUE(wv::reg::Parse(again, reparsed, error)) << error;
      // Serializing the reparsed tree must give the same text, so the format settles after one
      // round.
      EXPECT_EQ(wv::reg::Serialize(reparsed), again);
    } else {
      // A refused text must name a line or the header in its message.
      EXPECT_EQ(error.rfind("line ", 0) == 0 || error.find("WVREG") != std::string::npos, true) << error;
    }
  }
}

TEST_F(RegistryTest, ProfileFunctionsUseTheCompanyAndApplicationKeys) {
  CWinAppProfile app;
  app.SetRegistryKey("VoDozedu");
  app.SetProfileName("SigmontPro");
  // A section lives under Software, then the registry key, then the profile name, in the
  // CurrentUser hive.
  EXPECT_EQ(app.SectionPath("FilterSection"), "Software\\VoDozedu\\SigmontPro\\FilterSection");
  EXPECT_EQ(app.GetProfileInt("FilterSection", "Order", 64), 64u);
  // The negative number is stored, and GetProfileInt returns it as unsigned, so it is cast back
  // before comparing with -2.
  EXPECT_TRUE(app.WriteProfileInt("FilterSection", "Order", -2));
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("FilterSection", "Order", 64)), -2);
  EXPECT_TRUE(app.WriteProfileString("FilterSection", "Cutoff", "12.500000"));
  EXPECT_EQ(app.GetProfileString("FilterSection", "Cutoff", "0.0"), "12.500000");
  EXPECT_EQ(app.GetProfileString("FilterSection", "Missing"), "");
  EXPECT_EQ(app.GetProfileInt("FilterSection", "Cutoff", 3), 3u);  // a string is not an int
  const BYTE block[] = {9, 8, 7};
  // WriteProfileBinary takes a non-const pointer, hence the const_cast.
  EXPECT_TRUE(app.WriteProfileBinary("FilterSection", "Block", const_cast<LPBYTE>(block), 3));
  LPBYTE data = nullptr;
  UINT bytes = 0;
  // GetProfileBinary allocates the copy it returns; the caller frees it with delete[].
  ASSERT_TRUE(app.GetProfileBinary("FilterSection", "Block", &data, &bytes));
  EXPECT_EQ(bytes, 3u);
  EXPECT_EQ(data[2], 7);
  delete[] data;
  // A missing value returns FALSE and sets data to null, so there is nothing to free.
  EXPECT_FALSE(app.GetProfileBinary("FilterSection", "Nothing", &data, &bytes));
  EXPECT_EQ(data, nullptr);

  EXPECT_TRUE(store_.HasPendingChanges());  // profile writes are saved later...
  // A null string deletes the value, so the caller's default comes back.
  EXPECT_TRUE(app.WriteProfileString("FilterSection", "Cutoff", nullptr));
  EXPECT_EQ(app.GetProfileString("FilterSection", "Cutoff", "gone"), "gone");
  ASSERT_EQ(store_.Flush(), ERROR_SUCCESS);  // ...or now
  store_.Reload();
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("FilterSection", "Order", 64)), -2);
  // A null entry deletes the whole section key.
  EXPECT_TRUE(app.WriteProfileString("FilterSection", nullptr, nullptr));
  EXPECT_FALSE(store_.KeyExists(Hive::CurrentUser, "Software\\VoDozedu\\SigmontPro\\FilterSection"));

  CWinAppProfile noCompany;
  // Without SetRegistryKey the company level is left out of the path.
  noCompany.SetProfileName("Tool");
  EXPECT_EQ(noCompany.SectionPath("S"), "Software\\Tool\\S");
}

}  // namespace
