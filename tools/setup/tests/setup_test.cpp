// The setup program driven as a user drives it, against a private C: drive and a private
// home, started from another folder than its package: the first installation, a second one
// over a read-only program, a missing source, targets that cannot be written (each failure
// names the file, takes away what the run made and puts an earlier installation back, also
// when the disk fills during a copy), an installation cut short and the run after it, and the
// about box.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/base/files.h"
#include "platform/base/testing/file_size_limit.h"
#include "platform/base/testing/temp_root.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/objbase.h"
#include "platform/shell/shlobj.h"
#include "platform/shell/testing/private_home.h"
#include "platform/testing/test_steps.h"
#include "platform/testing/ui_driver.h"
#include "tools/setup/setup_dlg.h"
#include "tools/setup/shortcut_maker.h"

namespace {

namespace fs = std::filesystem;

// The program of an earlier installation.
constexpr const char* kEarlierProgram = "#!/bin/sh\necho earlier recorder\n";

// Sizes around the room left on the disk of the cases that fill it.
constexpr std::size_t kSmallFile = 16 * 1024, kDiskRoom = 256 * 1024, kLargeFile = 1024 * 1024;

void WriteBytes(const std::string& path, std::size_t bytes) { std::ofstream(path) << std::string(bytes, 'x'); }

// What a program prints when it is run; empty when it cannot be run.
std::string RunProgram(const std::string& path) {
  FILE* out = popen(("'" + path + "' 2>/dev/null").c_str(), "r");
  if (!out) return {};
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  return pclose(out) == 0 ? text : std::string();
}

class SetUpTest : public ::testing::Test {
 protected:
  SetUpTest() : home_(root_.path() + "/home") {
    char current[MAX_PATH] = {};
    GetCurrentDirectory(MAX_PATH, current);
    previousDirectory_ = current;
    package_ = root_.path() + "/package";
    fs::create_directories(package_);
#ifdef SETUP_PACKAGE_DIR
    // The package folder of the build: the recorder and the analog I/O library as shipped.
    fs::copy_file(SETUP_PACKAGE_DIR "/SigmontPro.exe", package_ + "/SigmontPro.exe");
    fs::copy_file(SETUP_PACKAGE_DIR "/kvsa.dll", package_ + "/kvsa.dll");
#else
    std::ofstream(package_ + "/SigmontPro.exe") << "#!/bin/sh\necho recorder\n";
    chmod((package_ + "/SigmontPro.exe").c_str(), 0755);
    std::ofstream(package_ + "/kvsa.dll") << "analog I/O library";
#endif
    packageFolder_ = *wv::ToWindowsPath(package_);
    // Started from somewhere else than its package, as from a terminal or a shortcut.
    fs::create_directories(root_.path() + "/elsewhere");
    EXPECT_TRUE(SetCurrentDirectory(wv::ToWindowsPath(root_.path() + "/elsewhere")->c_str()));
    installed_ = root_.path() + "/drive_c/Program Files/VoDozedu";
  }
  ~SetUpTest() override { SetCurrentDirectory(previousDirectory_.c_str()); }

  void Steps(std::vector<std::function<bool()>> steps) { wv::uitest::RunSteps(driver_, std::move(steps)); }
  static std::function<bool()> Do(std::function<void()> f) { return wv::uitest::Do(std::move(f)); }
  // Opens the dialog, presses "開始" `runs` times, then "終了".
  void RunSetUp(int runs = 1, std::function<void(HWND)> whileOpen = {}) {
    CSetUpDlg dialog(nullptr, packageFolder_.c_str());
    HWND hwnd = nullptr;
    std::vector<std::function<bool()>> steps{[&] {
      hwnd = FindWindowOfDialog();
      return hwnd != nullptr;
    }};
    for (int i = 0; i < runs; ++i) steps.push_back(Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDOK)); }));
    steps.push_back(Do([&] {
      // The buttons come back after each run and the dialog stays open.
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDCANCEL)));
      if (whileOpen) whileOpen(hwnd);
    }));
    steps.push_back(Do([&] { driver_.ClickControl(GetDlgItem(hwnd, IDCANCEL)); }));
    Steps(std::move(steps));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  static HWND FindWindowOfDialog() {
    for (HWND w : wv::uitest::UiDriver::TopLevelWindows())
      if (GetDlgItem(w, IDC_NOTES)) return w;
    return nullptr;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::optional<wv::shell::DesktopEntry> Link(const std::string& folder) const {
    const std::string text = ReadFile(folder + "/Sigmont Pro.desktop");
    return text.empty() ? std::nullopt : wv::shell::ParseDesktopEntry(text);
  }
  // The notice, wrapped as its static control wraps it, stands whole inside the control.
  static void ExpectNoticeFitsItsBox(HWND notes) {
    char text[1024] = {};
    GetWindowText(notes, text, sizeof text);
    RECT box{};
    GetClientRect(notes, &box);
    HDC dc = GetDC(notes);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(notes, WM_GETFONT, 0, 0)));
    RECT needed = box;
    DrawText(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(notes, dc);
    EXPECT_LE(needed.right - needed.left, box.right - box.left);
    EXPECT_LE(needed.bottom - needed.top, box.bottom - box.top) << "the notice's last line falls outside its box";
  }
  static std::string ShotPath(const std::string& name) { return wv::uitest::ScreenshotPath(name); }
  // The box of a failed copy: what failed, then the file in the package and where it was to go.
  std::string CopyFailure(const std::string& what, const std::string& file) const {
    return what + "\n\nコピー元：" + packageFolder_ + "\\" + file + "\nコピー先：C:\\Program Files\\VoDozedu\\" + file;
  }

  wv::testing::ScopedPlatformRoot root_;
  wv::testing::ScopedPrivateHome home_;
  wv::uitest::UiDriver driver_{true, [](const std::string& m) { ADD_FAILURE() << m; }};
  std::string previousDirectory_, package_, packageFolder_, installed_;
};

TEST_F(SetUpTest, InstallsTheProgramAndTheLibraryAndLinksBothFolders) {
  driver_.ExpectMessageBox("インストールが完了しました。", IDOK);
  RunSetUp(1, [&](HWND hwnd) {
    EXPECT_TRUE(driver_.ScreenshotWindow(hwnd, ShotPath("setup_dialog")));
    ExpectNoticeFitsItsBox(GetDlgItem(hwnd, IDC_NOTES));
  });

  EXPECT_EQ(ReadFile(installed_ + "/SigmontPro.exe"), ReadFile(package_ + "/SigmontPro.exe"));
  EXPECT_EQ(ReadFile(installed_ + "/kvsa.dll"), ReadFile(package_ + "/kvsa.dll"));
  EXPECT_NE(fs::status(installed_ + "/SigmontPro.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const std::string& folder : {home_.Desktop(), home_.Applications()}) {
    const std::optional<wv::shell::DesktopEntry> link = Link(folder);
    ASSERT_TRUE(link) << folder;
    EXPECT_EQ(link->name, "Sigmont Pro");
    EXPECT_EQ(link->exec, std::vector<std::string>{installed_ + "/SigmontPro.exe"});
    EXPECT_EQ(link->path, root_.path() + "/drive_c/Windows");
    EXPECT_EQ(link->showCommand, "maximized");
    EXPECT_EQ(link->hotKey, "Ctrl+Shift+W");
  }
  EXPECT_EQ(wv::com::LiveObjects(), 0);
}

TEST_F(SetUpTest, ASecondRunReplacesAReadOnlyProgram) {
  driver_.ExpectMessageBox("インストールが完了しました。", IDOK);
  driver_.ExpectMessageBox("既存プログラムを削除します。", IDOK);
  driver_.ExpectMessageBox("プログラムをコピーします。", IDOK);
  driver_.ExpectMessageBox("インストールが完了しました。", IDOK);
  bool firstDone = false;
  driver_.WhenIdle([&] {
    if (!fs::exists(home_.Applications() + "/Sigmont Pro.desktop") || firstDone) return firstDone;
    // Between the runs: the installed program is made read-only and the package gets a new build.
    SetFileAttributes("C:\\Program Files\\VoDozedu\\SigmontPro.exe", FILE_ATTRIBUTE_READONLY);
    std::ofstream(package_ + "/SigmontPro.exe", std::ios::app) << "# rebuilt\n";
    return firstDone = true;
  });
  RunSetUp(2);
  EXPECT_EQ(ReadFile(installed_ + "/SigmontPro.exe"), ReadFile(package_ + "/SigmontPro.exe"));
  EXPECT_NE(ReadFile(installed_ + "/SigmontPro.exe").find("# rebuilt"), std::string::npos);
  // The earlier files kept aside during the run are gone once it is complete.
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(installed_)) files.insert(entry.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"SigmontPro.exe", "kvsa.dll"}));
  for (const std::string& folder : {home_.Desktop(), home_.Applications()})
    EXPECT_FALSE(fs::exists(folder + "/Sigmont Pro.desktop.previous"));
}

TEST_F(SetUpTest, AMissingSourceLeavesTheInstalledProgramAlone) {
  fs::create_directories(installed_);
  std::ofstream(installed_ + "/SigmontPro.exe") << "installed before";
  fs::remove(package_ + "/SigmontPro.exe");
  driver_.ExpectMessageBox(CopyFailure("プログラムファイルのコピーに失敗しました。", "SigmontPro.exe"), IDOK);
  RunSetUp();
  EXPECT_EQ(ReadFile(installed_ + "/SigmontPro.exe"), "installed before");
  EXPECT_FALSE(fs::exists(home_.Desktop() + "/Sigmont Pro.desktop"));
  EXPECT_FALSE(fs::exists(home_.Applications() + "/Sigmont Pro.desktop"));
}

TEST_F(SetUpTest, AFailedLibraryCopyIsToldAndNotCalledComplete) {
  fs::create_directories(installed_);
  std::ofstream(installed_ + "/kvsa.dll") << "older library";
  SetFileAttributes("C:\\Program Files\\VoDozedu\\kvsa.dll", FILE_ATTRIBUTE_READONLY);
  driver_.ExpectMessageBox(CopyFailure("ライブラリファイルのコピーに失敗しました。", "kvsa.dll"), IDOK);
  RunSetUp();
  EXPECT_EQ(ReadFile(installed_ + "/kvsa.dll"), "older library");
  EXPECT_FALSE(fs::exists(installed_ + "/SigmontPro.exe"));  // copied by this run: taken away again
  EXPECT_FALSE(fs::exists(home_.Desktop() + "/Sigmont Pro.desktop"));
}

TEST_F(SetUpTest, AFolderThatCannotBeMadeEndsTheInstallation) {
  fs::remove_all(root_.path() + "/drive_c/Program Files");
  std::ofstream(root_.path() + "/drive_c/Program Files") << "a file where the folder belongs";
  driver_.ExpectMessageBox("ディレクトリが作成できない為、インストールを中止します。\n\nC:\\Program Files\\VoDozedu",
                           IDOK);
  RunSetUp();
  EXPECT_FALSE(fs::exists(home_.Desktop() + "/Sigmont Pro.desktop"));
}

TEST_F(SetUpTest, ALinkThatCannotBeSavedIsToldAndNoInterfaceIsLeft) {
  fs::create_directories(home_.Desktop() + "/Sigmont Pro.desktop");  // a folder in the link's place
  // The box names the file in the link's place.
  driver_.ExpectMessageBox(
      "ｼｮｰﾄｶｯﾄの保存に失敗しました。\n\n" + *wv::ToWindowsPath(home_.Desktop() + "/Sigmont Pro.desktop"), IDOK);
  driver_.ExpectMessageBox("ディスクトップへのショートカットの作成に失敗しました。", IDOK);
  RunSetUp();
  EXPECT_EQ(wv::com::LiveObjects(), 0);
  EXPECT_FALSE(fs::exists(installed_));  // made by this run: taken away again
  EXPECT_FALSE(fs::exists(home_.Applications() + "/Sigmont Pro.desktop"));

  // Folders other than the five the installer knows are refused without a word.
  EXPECT_FALSE(CShortcutMaker::CreateShortcut(CSIDL_PROGRAM_FILES, nullptr, "x.lnk", "C:\\x.exe"));
  EXPECT_TRUE(CShortcutMaker::CreateShortcut(CSIDL_COMMON_PROGRAMS, nullptr, "x.lnk", "C:\\x.exe"));
  EXPECT_TRUE(fs::exists(root_.path() + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/x.desktop"));
  EXPECT_EQ(wv::com::LiveObjects(), 0);
}

// A failed installation: how the machine is before it, the boxes it shows (the last one on
// screen, answered by a click), and what must still be there afterwards (paths under the
// platform root). Whatever else the run made is gone again, and everything that was there
// before is as it was: an earlier program still runs.
class Installation;
struct FailureCase {
  const char* name;
  void (*arrange)(Installation&);
  std::vector<std::string> (*boxes)(const Installation&);
  std::vector<std::string> kept;
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

// The installations the tables below arrange, run and check.
class Installation : public SetUpTest {
 public:
  using SetUpTest::CopyFailure;
  using SetUpTest::home_;
  using SetUpTest::installed_;
  using SetUpTest::package_;
  using SetUpTest::ReadFile;

  // Every folder and file on the C: drive and in the home, with what the files hold.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> paths;
    for (const std::string& top : {root_.path() + "/drive_c", home_.path()})
      if (fs::exists(top))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top))
          paths[entry.path()] = entry.is_regular_file() ? ReadFile(entry.path()) : std::string();
    return paths;
  }
  // The box of a link that could not be saved in the Programs menu.
  std::string MenuLinkNotSaved() const {
    return "ｼｮｰﾄｶｯﾄの保存に失敗しました。\n\n" + *wv::ToWindowsPath(home_.Applications() + "/Sigmont Pro.desktop");
  }
  // An earlier installation: a program that runs and its library.
  void InstallEarlier() {
    fs::create_directories(installed_);
    std::ofstream(installed_ + "/SigmontPro.exe") << kEarlierProgram;
    fs::permissions(installed_ + "/SigmontPro.exe", fs::perms::owner_all | fs::perms::group_read |
                                                        fs::perms::group_exec | fs::perms::others_read |
                                                        fs::perms::others_exec);
    std::ofstream(installed_ + "/kvsa.dll") << "older library";
  }
  // The room left on the disk during the run; none: as much as the test's disk has.
  std::optional<rlim_t> diskRoom;
};

class FailedInstallation : public Installation, public ::testing::WithParamInterface<FailureCase> {};

constexpr const char* kProgramCopyFailed = "プログラムファイルのコピーに失敗しました。";
constexpr const char* kLibraryCopyFailed = "ライブラリファイルのコピーに失敗しました。";
constexpr const char* kMenuLinkFailed = "スタートメニューへのショートカットの登録に失敗しました。";
constexpr const char* kDeleting = "既存プログラムを削除します。";
constexpr const char* kCopying = "プログラムをコピーします。";

// A folder where the Programs-menu link is to be saved.
void BlockTheMenuLink(Installation& t) { fs::create_directories(t.home_.Applications() + "/Sigmont Pro.desktop"); }

const FailureCase kFailures[] = {
    {"ProgramMissingFromThePackage",
     [](Installation& t) { fs::remove(t.package_ + "/SigmontPro.exe"); },
     [](const Installation& t) { return std::vector{t.CopyFailure(kProgramCopyFailed, "SigmontPro.exe")}; },
     {}},
    {"LibraryMissingFromThePackage",
     [](Installation& t) { fs::remove(t.package_ + "/kvsa.dll"); },
     [](const Installation& t) { return std::vector{t.CopyFailure(kLibraryCopyFailed, "kvsa.dll")}; },
     {}},
    // The disk fills up during the library's copy: the program fits, the library does not.
    {"DiskFullDuringTheLibraryCopy",
     [](Installation& t) {
       fs::create_directories(t.installed_);
       WriteBytes(t.package_ + "/SigmontPro.exe", kSmallFile);
       WriteBytes(t.package_ + "/kvsa.dll", kLargeFile);
       t.diskRoom = kDiskRoom;
     },
     [](const Installation& t) { return std::vector{t.CopyFailure(kLibraryCopyFailed, "kvsa.dll")}; },
     {"drive_c/Program Files/VoDozedu"}},
    // Over an earlier installation the disk fills during the program's copy: the earlier
    // program, set aside while the new one is copied, comes back.
    {"DiskFullDuringTheProgramCopyOverAnEarlierInstallation",
     [](Installation& t) {
       t.InstallEarlier();
       WriteBytes(t.package_ + "/SigmontPro.exe", kLargeFile);
       t.diskRoom = kDiskRoom;
     },
     [](const Installation& t) {
       return std::vector<std::string>{kDeleting, kCopying, t.CopyFailure(kProgramCopyFailed, "SigmontPro.exe")};
     },
     {"drive_c/Program Files/VoDozedu/SigmontPro.exe", "drive_c/Program Files/VoDozedu/kvsa.dll"}},
    // ... and during the library's copy: the new program goes, the earlier program and library
    // come back together.
    {"DiskFullDuringTheLibraryCopyOverAnEarlierInstallation",
     [](Installation& t) {
       t.InstallEarlier();
       WriteBytes(t.package_ + "/SigmontPro.exe", kSmallFile);
       WriteBytes(t.package_ + "/kvsa.dll", kLargeFile);
       t.diskRoom = kDiskRoom;
     },
     [](const Installation& t) {
       return std::vector<std::string>{kDeleting, kCopying, t.CopyFailure(kLibraryCopyFailed, "kvsa.dll")};
     },
     {"drive_c/Program Files/VoDozedu/SigmontPro.exe", "drive_c/Program Files/VoDozedu/kvsa.dll"}},
    {"MenuLinkCannotBeSaved",
     BlockTheMenuLink,
     [](const Installation& t) {
       return std::vector<std::string>{t.MenuLinkNotSaved(), kMenuLinkFailed};
     },
     {}},
    // An earlier installation's program, library and desktop link were there before: they
    // stay as they were.
    {"MenuLinkCannotBeSavedOverAnEarlierInstallation",
     [](Installation& t) {
       t.InstallEarlier();
       std::ofstream(t.home_.Desktop() + "/Sigmont Pro.desktop") << "[Desktop Entry]\n";
       BlockTheMenuLink(t);
     },
     [](const Installation& t) {
       return std::vector<std::string>{kDeleting, kCopying, t.MenuLinkNotSaved(), kMenuLinkFailed};
     },
     {"drive_c/Program Files/VoDozedu/SigmontPro.exe", "drive_c/Program Files/VoDozedu/kvsa.dll",
      "home/Desktop/Sigmont Pro.desktop"}},
};

TEST_P(FailedInstallation, NamesTheFileAndTakesAwayWhatItMade) {
  const FailureCase& failure = GetParam();
  fs::create_directories(home_.Desktop());
  fs::create_directories(home_.Applications());
  failure.arrange(*this);
  const std::map<std::string, std::string> before = Snapshot();

  const std::vector<std::string> boxes = failure.boxes(*this);
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) driver_.ExpectMessageBox(boxes[i], IDOK);
  driver_.ExpectMessageBoxOnScreen(boxes.back());
  bool answered = false;
  driver_.WhenIdle([&] {
    // The box: the topmost window, over the dialog, with its OK button.
    const std::vector<HWND> windows = wv::uitest::UiDriver::TopLevelWindows();
    if (windows.empty() || windows[0] == FindWindowOfDialog() || !GetDlgItem(windows[0], IDOK)) return false;
    HWND box = windows[0];
    EXPECT_TRUE(driver_.ScreenshotWindow(box, ShotPath(std::string("setup_failure_") + failure.name)));
    // It stands centred over the setup dialog.
    RECT boxRect{}, dialogRect{};
    GetWindowRect(box, &boxRect);
    GetWindowRect(FindWindowOfDialog(), &dialogRect);
    EXPECT_NEAR(boxRect.left + boxRect.right, dialogRect.left + dialogRect.right, 2);
    EXPECT_NEAR(boxRect.top + boxRect.bottom, dialogRect.top + dialogRect.bottom, 2);
    driver_.ClickControl(wv::uitest::UiDriver::FindControl(box, IDOK));
    return answered = true;
  });
  {
    std::optional<FileSizeLimit> room;
    if (diskRoom) room.emplace(*diskRoom);
    RunSetUp();
  }
  EXPECT_TRUE(answered);

  const std::map<std::string, std::string> after = Snapshot();
  for (const auto& [path, content] : after) EXPECT_TRUE(before.count(path)) << "left behind: " << path;
  for (const auto& [path, content] : before) {
    const auto now = after.find(path);
    if (now == after.end()) {
      ADD_FAILURE() << "taken away: " << path;
    } else {
      EXPECT_TRUE(now->second == content) << "changed: " << path;
    }
  }
  for (const std::string& path : failure.kept)
    EXPECT_TRUE(fs::exists(fs::symlink_status(root_.path() + "/" + path))) << "taken away: " << path;
  if (before.count(installed_ + "/SigmontPro.exe")) {
    EXPECT_EQ(RunProgram(installed_ + "/SigmontPro.exe"), "earlier recorder\n");
  }
  EXPECT_EQ(wv::com::LiveObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedInstallation, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// An installation cut short (killed, or the power gone) leaves the earlier files set aside and
// the new ones part-copied in their place. The next run finds the set-aside copies: they are the
// earlier installation, kept until an installation is complete. When that run fails too, they
// come back whole; when it completes, they go.
struct CutShortCase {
  const char* name;
  // The files the cut-short run left, over an earlier installation (InstallEarlier).
  void (*arrange)(Installation&);
  // The next run: what it finds in the package, its boxes, and the room on the disk.
  void (*nextRun)(Installation&);
  std::vector<std::string> (*boxes)(const Installation&);
  bool completes;
};

void PrintTo(const CutShortCase& c, std::ostream* out) { *out << c.name; }

class CutShortThenAnotherRun : public Installation, public ::testing::WithParamInterface<CutShortCase> {};

// `path` renamed aside as SetUp sets it aside, and `bytes` of the package's file written in its place.
void CutShortCopy(Installation& t, const std::string& file, std::size_t bytes) {
  const std::string path = t.installed_ + "/" + file;
  fs::rename(path, path + ".previous");
  const std::string copy = t.ReadFile(t.package_ + "/" + file);
  std::ofstream(path) << copy.substr(0, std::min(bytes, copy.size()));
}

const CutShortCase kCutShort[] = {
    // Cut during the program's copy; the disk is still full at the next run.
    {"DuringTheProgramCopyThenTheDiskIsFull",
     [](Installation& t) {
       WriteBytes(t.package_ + "/SigmontPro.exe", kLargeFile);
       CutShortCopy(t, "SigmontPro.exe", kDiskRoom);
     },
     [](Installation& t) { t.diskRoom = kDiskRoom; },
     [](const Installation& t) {
       return std::vector<std::string>{kDeleting, kCopying, t.CopyFailure(kProgramCopyFailed, "SigmontPro.exe")};
     },
     false},
    // Cut after the program was set aside, before its copy began; the next run has no program to copy.
    {"BeforeTheProgramCopyThenTheProgramIsMissing",
     [](Installation& t) {
       const std::string program = t.installed_ + "/SigmontPro.exe";
       fs::rename(program, program + ".previous");
     },
     [](Installation& t) { fs::remove(t.package_ + "/SigmontPro.exe"); },
     [](const Installation& t) {
       return std::vector<std::string>{t.CopyFailure(kProgramCopyFailed, "SigmontPro.exe")};
     },
     false},
    // Cut during the library's copy, the new program complete; the next run fails at the library.
    {"DuringTheLibraryCopyThenTheLibraryIsMissing",
     [](Installation& t) {
       CutShortCopy(t, "SigmontPro.exe", kLargeFile);
       CutShortCopy(t, "kvsa.dll", 4);
     },
     [](Installation& t) { fs::remove(t.package_ + "/kvsa.dll"); },
     [](const Installation& t) {
       return std::vector<std::string>{kDeleting, kCopying, t.CopyFailure(kLibraryCopyFailed, "kvsa.dll")};
     },
     false},
    // Cut during the program's copy; the next run completes.
    {"DuringTheProgramCopyThenComplete", [](Installation& t) { CutShortCopy(t, "SigmontPro.exe", 10); },
     [](Installation&) {},
     [](const Installation&) {
       return std::vector<std::string>{kDeleting, kCopying, "インストールが完了しました。"};
     },
     true},
};

TEST_P(CutShortThenAnotherRun, KeepsTheEarlierInstallationUntilOneIsComplete) {
  const CutShortCase& c = GetParam();
  fs::create_directories(home_.Desktop());
  fs::create_directories(home_.Applications());
  InstallEarlier();
  c.arrange(*this);
  c.nextRun(*this);
  for (const std::string& box : c.boxes(*this)) driver_.ExpectMessageBox(box, IDOK);
  {
    std::optional<FileSizeLimit> room;
    if (diskRoom) room.emplace(*diskRoom);
    RunSetUp();
  }

  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(installed_)) files.insert(entry.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"SigmontPro.exe", "kvsa.dll"})) << "a set-aside copy is left over";
  if (c.completes) {
    EXPECT_TRUE(ReadFile(installed_ + "/SigmontPro.exe") == ReadFile(package_ + "/SigmontPro.exe"));
    EXPECT_TRUE(ReadFile(installed_ + "/kvsa.dll") == ReadFile(package_ + "/kvsa.dll"));
    EXPECT_TRUE(fs::exists(home_.Applications() + "/Sigmont Pro.desktop"));
  } else {
    // The earlier installation, whole and runnable.
    EXPECT_TRUE(ReadFile(installed_ + "/SigmontPro.exe") == kEarlierProgram) << "not the earlier program";
    EXPECT_EQ(RunProgram(installed_ + "/SigmontPro.exe"), "earlier recorder\n");
    EXPECT_EQ(ReadFile(installed_ + "/kvsa.dll"), "older library");
    EXPECT_FALSE(fs::exists(home_.Desktop() + "/Sigmont Pro.desktop"));
  }
}

INSTANTIATE_TEST_SUITE_P(CutShort, CutShortThenAnotherRun, ::testing::ValuesIn(kCutShort),
                         [](const ::testing::TestParamInfo<CutShortCase>& info) { return info.param.name; });

TEST_F(SetUpTest, TheSystemMenuOpensTheAboutBox) {
  HWND about = nullptr;
  RunSetUp(0, [&](HWND hwnd) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(menu, nullptr);
    const int last = GetMenuItemCount(menu) - 1;
    char text[64] = {};
    GetMenuString(menu, last, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), "SetUp のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    EXPECT_EQ(GetMenuItemID(menu, last), static_cast<UINT>(IDM_ABOUTBOX));
    driver_.WhenIdle([&] {
      about = wv::uitest::UiDriver::FindByCaption("SetUpのﾊﾞｰｼﾞｮﾝ情報");
      if (!about) return false;
      EXPECT_TRUE(driver_.ScreenshotWindow(about, ShotPath("setup_about")));
      driver_.ClickControl(GetDlgItem(about, IDOK));
      return true;
    });
    SendMessage(hwnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  });
  EXPECT_NE(about, nullptr);
}

}  // namespace
