// The shell as programs use it: special folders under a private home, shell links saved as
// desktop entries, and ShellExecute recording or starting what it opens.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/base/mbcs.h"
#include "platform/base/testing/temp_root.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/shlobj.h"
#include "platform/shell/testing/private_home.h"
#include "platform/testing/wait_until.h"

namespace {

namespace fs = std::filesystem;

// A private home inside the test's platform root.
class ShellTest : public ::testing::Test {
 protected:
  // Recorded shell requests are cleared, so each test counts only its own requests.
  ShellTest() : home_(root_.path() + "/home"), privateHome_(home_) { wv::shell::ClearShellRequests(); }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Goes through the item-list route, so both SHGetSpecialFolderLocation and SHGetPathFromIDList
  // are exercised; the answer is a Windows path.
  static std::string FolderPath(int csidl) {
    LPITEMIDLIST list = nullptr;
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &list), S_OK) << csidl;
    char path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDList(list, path));
    CoTaskMemFree(list);
    return path;
  }
  // "?" on a failed translation makes the assertion fail visibly, where value() would throw.
  static std::string Linux(const std::string& windowsPath) { return wv::ToLinuxPath(windowsPath).value_or("?"); }
  static void WriteProgram(const std::string& linuxPath, const std::string& body) {
    std::ofstream(linuxPath) << "#!/bin/sh\n" << body << "\n";
    // The executable bit lets the code under test start the script directly.
    chmod(linuxPath.c_str(), 0755);
  }
  // Waits for a file the started program writes (whole: it renames it into place), up to a bound
  // no busy machine comes near.
  static bool WaitForFile(const std::string& path) {
    return wv::testing::WaitUntil([&] { return fs::exists(path); }, std::chrono::milliseconds(10));
  }

  // Members are built in declaration order: home_ is built from root_'s path, and then
  // privateHome_ points HOME at it.
  wv::testing::ScopedPlatformRoot root_;
  std::string home_;
  wv::testing::ScopedPrivateHome privateHome_;
};

TEST_F(ShellTest, SpecialFoldersMapToTheDesktopFoldersAndTheEmulatedDrive) {
  // The desktop and the programs menu resolve into the private home, while Program Files, Windows
  // and the common menu stay on the emulated C: drive.
  EXPECT_EQ(Linux(FolderPath(CSIDL_DESKTOP)), home_ + "/Desktop");
  EXPECT_EQ(Linux(FolderPath(CSIDL_PROGRAMS)), home_ + "/.local/share/applications");
  EXPECT_EQ(FolderPath(CSIDL_PROGRAM_FILES), "C:\\Program Files");
  EXPECT_EQ(FolderPath(CSIDL_WINDOWS), "C:\\Windows");
  EXPECT_EQ(FolderPath(CSIDL_COMMON_PROGRAMS), "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
  EXPECT_TRUE(fs::is_directory(home_ + "/Desktop"));  // created when asked for
  EXPECT_TRUE(fs::is_directory(root_.path() + "/drive_c/Program Files"));

  // The user's own names for the folders win.
  fs::create_directories(home_ + "/cfg");
  // The user-dirs file renames the desktop, and the $HOME inside it must expand to the private
  // home.
  std::ofstream(home_ + "/cfg/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                               << "XDG_DESKTOP_DIR=\"$HOME/\xE3\x83\x87\xE3\x82\xB9\xE3\x82\xAF\"\n";
  // These variables are set after the first lookups, and the lookups that follow give new answers,
  // so the folders are resolved again on each call.
  setenv("XDG_CONFIG_HOME", (home_ + "/cfg").c_str(), 1);
  setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
  EXPECT_EQ(Linux(FolderPath(CSIDL_DESKTOP)), home_ + "/\xE3\x83\x87\xE3\x82\xB9\xE3\x82\xAF");
  EXPECT_EQ(Linux(FolderPath(CSIDL_STARTMENU)), home_ + "/data/applications");

  // The list starts out non-null so the test can see that a rejected folder id resets it to null.
  LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(1);
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x99, &list), E_INVALIDARG);
  EXPECT_EQ(list, nullptr);
  char path[MAX_PATH];
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x99, FALSE));
}

TEST_F(ShellTest, ALinkIsSavedAsADesktopEntryThatLoadsBack) {
  // COM must be initialised before CoCreateInstance; the next test shows that creation fails
  // otherwise.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  const std::string target = "C:\\Program Files\\VoDozedu\\SigmontPro.exe";
  fs::create_directories(Linux("C:\\Program Files\\VoDozedu"));
  WriteProgram(Linux(target), "exit 0");
  const std::string folder = FolderPath(CSIDL_DESKTOP);

  IShellLinkA* link = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                             reinterpret_cast<void**>(&link)),
            S_OK);
  IPersistFile* file = nullptr;
  ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
  EXPECT_EQ(link->SetPath(target.c_str()), S_OK);
  EXPECT_EQ(link->SetWorkingDirectory("C:\\Windows"), S_OK);
  // The raw hot-key word and show value come out in the saved entry as text, "Ctrl+Shift+W" and
  // "maximized".
  EXPECT_EQ(link->SetHotkey(0x0357), S_OK);
  EXPECT_EQ(link->SetShowCmd(3), S_OK);
  // Save takes a UTF-16 path, so the CP932 path is converted first.
  const std::u16string linkName = wv::mbcs::Cp932ToUtf16(folder + "\\Sigmont Pro.lnk");
  EXPECT_EQ(file->Save(linkName.c_str(), TRUE), S_OK);

  // A .lnk name is written as a .desktop file beside it, marked executable, and no .lnk file is
  // left.
  const std::string saved = home_ + "/Desktop/Sigmont Pro.desktop";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(fs::exists(home_ + "/Desktop/Sigmont Pro.lnk"));
  EXPECT_NE(fs::status(saved).permissions() & fs::perms::owner_exec, fs::perms::none);
  const std::optional<wv::shell::DesktopEntry> entry = wv::shell::ParseDesktopEntry(ReadText(saved));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "Sigmont Pro");
  EXPECT_EQ(entry->exec, std::vector<std::string>{Linux(target)});
  // The working directory is stored as its Linux path.
  EXPECT_EQ(entry->path, root_.path() + "/drive_c/Windows");
  EXPECT_EQ(entry->icon, "application-x-executable");
  EXPECT_EQ(entry->showCommand, "maximized");
  EXPECT_EQ(entry->hotKey, "Ctrl+Shift+W");
  // The target's Linux path contains a space, so the raw Exec line holds it in double quotes.
  EXPECT_NE(ReadText(saved).find("Exec=\"" + Linux(target) + "\"\n"), std::string::npos) << ReadText(saved);

  // A second link object reads the entry back.
  IPersistFile* file2 = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                             reinterpret_cast<void**>(&file2)),
            S_OK);
  // Load is given the .lnk name and finds the .desktop entry; the getters then answer Windows
  // paths again.
  ASSERT_EQ(file2->Load(linkName.c_str(), 0), S_OK);
  IShellLinkA* link2 = nullptr;
  ASSERT_EQ(file2->QueryInterface(IID_IShellLinkA, reinterpret_cast<void**>(&link2)), S_OK);
  char text[MAX_PATH];
  WORD hotKey = 0;
  int show = 0;
  EXPECT_EQ(link2->GetPath(text, MAX_PATH, nullptr, 0), S_OK);
  EXPECT_EQ(std::string(text), target);
  EXPECT_EQ(link2->GetWorkingDirectory(text, MAX_PATH), S_OK);
  EXPECT_EQ(std::string(text), "C:\\Windows");
  EXPECT_EQ(link2->GetHotkey(&hotKey), S_OK);
  EXPECT_EQ(hotKey, 0x0357);
  EXPECT_EQ(link2->GetShowCmd(&show), S_OK);
  EXPECT_EQ(show, 3);

  // A document opens with the desktop's opener.
  std::ofstream(Linux("C:\\notes.txt")) << "x";
  // The same link object is reused; a document target, rather than a program, is written as
  // xdg-open followed by the path.
  EXPECT_EQ(link->SetPath("C:\\notes.txt"), S_OK);
  const std::u16string noteLink = wv::mbcs::Cp932ToUtf16(folder + "\\Notes.lnk");
  EXPECT_EQ(file->Save(noteLink.c_str(), FALSE), S_OK);
  EXPECT_EQ(wv::shell::ParseDesktopEntry(ReadText(home_ + "/Desktop/Notes.desktop"))->exec,
            (std::vector<std::string>{"xdg-open", Linux("C:\\notes.txt")}));

  // The program finds, and deletes, the link it saved by the link's file name.
  const std::string noteFile = wv::shell::LinkFileName(folder + "\\Notes.lnk");
  EXPECT_EQ(noteFile, folder + "\\Notes.desktop");
  // The mapped Windows name works with ordinary file calls.
  EXPECT_NE(GetFileAttributes(noteFile.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFile(noteFile.c_str()));
  EXPECT_FALSE(fs::exists(home_ + "/Desktop/Notes.desktop"));
  EXPECT_EQ(wv::shell::LinkFileName("C:\\a\\B.LNK"), "C:\\a\\B.desktop");
  EXPECT_EQ(wv::shell::LinkFileName("C:\\a\\b.desktop"), "C:\\a\\b.desktop");

  // Saving into a folder that does not exist fails and leaves nothing behind.
  const std::u16string lost = wv::mbcs::Cp932ToUtf16("C:\\no such folder\\x.lnk");
  // The failed Save does not create the missing folder.
  EXPECT_TRUE(FAILED(file->Save(lost.c_str(), FALSE)));
  EXPECT_FALSE(fs::exists(root_.path() + "/drive_c/no such folder"));

  for (IUnknown* u : std::initializer_list<IUnknown*>{link, file, link2, file2}) u->Release();
  // Once every reference is released, no COM object stays alive.
  EXPECT_EQ(wv::com::LiveObjects(), 0);
  CoUninitialize();
}

TEST_F(ShellTest, ComNeedsInitialisationAndKnowsOnlyItsOwnClasses) {
  void* object = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &object),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // A second apartment-threaded call answers S_FALSE, and switching to multithreaded afterwards
  // answers RPC_E_CHANGED_MODE; the two CoUninitialize calls at the end balance both successful
  // calls.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  const CLSID unknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // An unregistered class id is refused; the shell link class answers IPersist but not an
  // interface it does not know.
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPersist, &object), S_OK);
  const IID other = {0x87654321, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  void* none = nullptr;
  EXPECT_EQ(static_cast<IUnknown*>(object)->QueryInterface(other, &none), E_NOINTERFACE);
  static_cast<IUnknown*>(object)->Release();
  EXPECT_EQ(wv::com::LiveObjects(), 0);
  CoUninitialize();
  CoUninitialize();
}

TEST_F(ShellTest, DocumentsAreRecordedHeadlessAndOpenedWithXdgOpenUnderADisplay) {
  // With WV_HEADLESS=1, opening a document only records the request (launched stays false) and
  // still answers 42.
  setenv("WV_HEADLESS", "1", 1);
  // The name holds a command substitution and quotes; later checks confirm that no shell ran it.
  const std::string name = "C:\\rep $(touch pwned) 'x'.txt";
  std::ofstream(Linux(name)) << "report";
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", name.c_str(), nullptr, nullptr, 1)), 42);
  // A missing file in an existing folder answers SE_ERR_FNF, a missing folder answers SE_ERR_PNF,
  // and the unsupported print verb answers SE_ERR_NOASSOC; all four calls are recorded, failures
  // included.
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, nullptr, "C:\\missing.txt", nullptr, nullptr, 1)),
            SE_ERR_FNF);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "C:\\no\\missing.txt", nullptr, nullptr, 1)),
            SE_ERR_PNF);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "print", name.c_str(), nullptr, nullptr, 1)),
            SE_ERR_NOASSOC);
  std::vector<wv::shell::ShellRequest> requests = wv::shell::ShellRequests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].file, name);
  EXPECT_EQ(requests[0].linuxPath, Linux(name));
  EXPECT_EQ(requests[0].showCommand, 1);
  EXPECT_FALSE(requests[0].launched);

  // Under a display the opener gets the path as its one argument; no shell reads it.
  const std::string bin = home_ + "/bin";
  fs::create_directories(bin);
  const std::string seen = home_ + "/opened.txt";
  // A fake xdg-open, first on PATH, writes its argument count and first argument.
  WriteProgram(bin + "/xdg-open",
               "printf '%s|%s' \"$#\" \"$1\" > \"" + seen + ".tmp\"; mv \"" + seen + ".tmp\" \"" + seen + "\"");
  setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  // Starting the opener needs headless mode off and a DISPLAY; the fake opener never contacts the
  // display.
  setenv("WV_HEADLESS", "0", 1);
  setenv("DISPLAY", ":99", 1);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", name.c_str(), nullptr, nullptr, 1)), 42);
  ASSERT_TRUE(WaitForFile(seen));
  // "1|" proves that the whole path arrived as a single argument.
  EXPECT_EQ(ReadText(seen), "1|" + Linux(name));
  // Neither the emulated drive nor the current directory gained the file that the substitution
  // would create.
  EXPECT_FALSE(fs::exists(root_.path() + "/drive_c/pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_TRUE(wv::shell::ShellRequests().back().launched);
}

TEST_F(ShellTest, AProgramStartsWithItsParametersAsArguments) {
  setenv("WV_HEADLESS", "1", 1);
  const std::string out = home_ + "/args.txt";
  WriteProgram(Linux("C:\\tool.sh"),
               "printf '%s|' \"$@\" > \"" + out + ".tmp\"; mv \"" + out + ".tmp\" \"" + out + "\"");
  // Parameters are split by their quoting, so the quoted part stays one argument with its
  // semicolon; unlike a document, the program is launched even in headless mode.
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "C:\\tool.sh", "\"a; rm -rf x\" b", nullptr, 1)),
            42);
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadText(out), "a; rm -rf x|b|");
  EXPECT_TRUE(wv::shell::ShellRequests().back().launched);
}

}  // namespace
