// The real file dialogs driven as a person uses them: folders, filters, picking, the checks
// on the chosen name, and the ways out.
#include <filesystem>
#include <fstream>

#include "platform/base/files.h"
#include "platform/base/registry.h"
#include "platform/commdlg/afx_dialogs.h"
#include "platform/commdlg/dialog_layout.h"
#include "platform/commdlg/folder_listing.h"
#include "platform/commdlg/tests/real_dialog_fixture.h"
#include "platform/dialog/afx_dialog.h"
#include "platform/shell/testing/private_home.h"
#include "platform/testing/test_steps.h"

namespace wv::commdlgtest {
namespace {

// Control ids of the file dialog, as a person finds them by their labels.
enum : int { kLocation = 1101, kUp = 1102, kList = 1103, kName = 1104, kType = 1105 };

constexpr char kFilter[] = "波形 (*.wvd)|*.wvd|CSV (*.csv)|*.csv|すべて (*.*)|*.*||";

// C:\Dlg with files of mixed case and Japanese names, and two sub-folders; a private home (its
// documents folder) and no folder remembered from an earlier dialog.
class FileDialogTest : public RealDialogTest {
 protected:
  void SetUp() override {
    RealDialogTest::SetUp();
    home_ = std::make_unique<wv::testing::ScopedPrivateHome>(*ToLinuxPath("C:\\") + "/../dialog-home");
    Registry::Instance().DeleteTree(Hive::CurrentUser, "Software\\VoDozedu\\FileDialogs");
    std::filesystem::remove_all(*ToLinuxPath("C:\\Dlg"));
    for (const char* folder : {"C:\\Dlg\\data", "C:\\Dlg\\サブ"})
      std::filesystem::create_directories(*ToLinuxPath(folder));
    for (const char* file : {"run1.wvd", "Run2.WVD", "note.txt", "表.csv", "サブ\\inner.wvd"})
      std::ofstream(*ToLinuxPath(std::string("C:\\Dlg\\") + file)) << "x";
  }
  void TearDown() override {
    home_.reset();
    RealDialogTest::TearDown();
  }
  // The documents folder of the private home, as the dialog names it.
  std::string Documents() const {
    return *ToWindowsPath(std::filesystem::weakly_canonical(home_->path() + "/Documents").string());
  }
  std::unique_ptr<wv::testing::ScopedPrivateHome> home_;
};

const std::vector<std::string> kWaveList = {"[data]", "[サブ]", "run1.wvd", "Run2.WVD"};

TEST_F(FileDialogTest, OpenDialogWalksFoldersSwitchesFiltersAndTakesTheClickedFile) {
  CFileDialog dlg(TRUE, "wvd", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter);
  dlg.m_ofn.lpstrInitialDir = "C:\\Dlg";
  HWND h = nullptr, list = nullptr;
  Steps({[&] {
           h = Dialog("ファイルを開く");
           list = GetDlgItem(h, kList);
           EXPECT_EQ(ListTexts(list), kWaveList);
           EXPECT_EQ(Text(GetDlgItem(h, kLocation)), "C:\\Dlg");
           EXPECT_EQ(Text(GetDlgItem(h, kType)), "波形 (*.wvd)");
           EXPECT_EQ(GetFocus(), GetDlgItem(h, kName));
           Shot(h, "file_open");
           Click(list, ListItemPoint(list, 1), 2);  // double-click on [サブ]
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kLocation)), "C:\\Dlg\\サブ");
           EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"inner.wvd"}));
           ClickCentre(GetDlgItem(h, kUp));
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kLocation)), "C:\\Dlg");
           EXPECT_EQ(ListTexts(list), kWaveList);
           SetFocus(GetDlgItem(h, kType));
           Key(VK_DOWN);  // CSV
         },
         [&] {
           EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"[data]", "[サブ]", "表.csv"}));
           Key(VK_DOWN);  // every file
         },
         [&] {
           EXPECT_EQ(ListTexts(list),
                     (std::vector<std::string>{"[data]", "[サブ]", "note.txt", "run1.wvd", "Run2.WVD", "表.csv"}));
           Click(list, ListItemPoint(list, 5));  // one click puts the name in the box
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kName)), "表.csv");
           Click(list, ListItemPoint(list, 3));
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kName)), "run1.wvd");
           ClickCentre(GetDlgItem(h, IDOK));
         }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.GetPathName()), "C:\\Dlg\\run1.wvd");
  EXPECT_EQ(std::string(dlg.GetFileName()), "run1.wvd");
  EXPECT_EQ(dlg.m_ofn.nFilterIndex, 3u);
}

TEST_F(FileDialogTest, MissingFileIsRefusedAndDoubleClickAcceptsAFile) {
  // An absolute initial name opens its folder and leaves the bare name in the box.
  CFileDialog dlg(TRUE, "wvd", "C:\\Dlg\\サブ\\inner.wvd", OFN_FILEMUSTEXIST, kFilter);
  dlg.m_ofn.lpstrInitialDir = "C:\\Windows";
  driver_.ExpectMessageBox("C:\\Dlg\\サブ\\none.wvd\nファイルが見つかりません。\nファイル名を確認してください。", IDOK);
  HWND h = nullptr;
  Steps({[&] {
           h = Dialog("ファイルを開く");
           EXPECT_EQ(Text(GetDlgItem(h, kLocation)), "C:\\Dlg\\サブ");
           EXPECT_EQ(Text(GetDlgItem(h, kName)), "inner.wvd");
           SetDlgItemText(h, kName, "none");
           Key(VK_RETURN);
         },
         [&] {
           EXPECT_TRUE(IsWindowVisible(h));  // still asking
           EXPECT_EQ(GetFocus(), GetDlgItem(h, kName));
           SetDlgItemText(h, kName, "..");  // a folder name enters the folder
           Key(VK_RETURN);
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kLocation)), "C:\\Dlg");
           EXPECT_EQ(Text(GetDlgItem(h, kName)), "");
           HWND list = GetDlgItem(h, kList);
           Click(list, ListItemPoint(list, 0));  // [data]: a folder leaves the name alone
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kName)), "");
           Key(VK_RETURN);  // Enter on a folder in the list enters it
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kLocation)), "C:\\Dlg\\data");
           EXPECT_TRUE(ListTexts(GetDlgItem(h, kList)).empty());
           ClickCentre(GetDlgItem(h, kUp));
         },
         [&] {
           HWND list = GetDlgItem(h, kList);
           Click(list, ListItemPoint(list, 3), 2);  // Run2.WVD
         }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.GetPathName()), "C:\\Dlg\\Run2.WVD");
  EXPECT_EQ(driver_.MessageBoxesShown().size(), 1u);
}

TEST_F(FileDialogTest, SaveDialogAddsTheExtensionAsksBeforeOverwritingAndTakesWildcardsAsTheFilter) {
  CFileDialog dlg(FALSE, "csv", "表", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "CSV (*.csv)|*.csv||");
  dlg.m_ofn.lpstrInitialDir = "C:\\Dlg";
  const std::string question = "表.csv は既に存在します。\n上書きしますか?";
  driver_.ExpectMessageBox(question, IDNO);
  driver_.ExpectMessageBox(question, IDYES);
  HWND h = nullptr, list = nullptr;
  Steps({[&] {
           h = Dialog("名前を付けて保存");
           list = GetDlgItem(h, kList);
           EXPECT_EQ(Text(GetDlgItem(h, IDOK)), "保存(&S)");
           EXPECT_EQ(Text(GetDlgItem(h, kName)), "表");
           EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"[data]", "[サブ]", "表.csv"}));
           Shot(h, "file_save");
           Key(VK_RETURN);  // No: the dialog stays
         },
         [&] {
           EXPECT_TRUE(IsWindowVisible(h));
           SetDlgItemText(h, kName, "*.TXT");
           Key(VK_RETURN);
         },
         [&] {
           EXPECT_TRUE(IsWindowVisible(h));
           EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"[data]", "[サブ]", "note.txt"}));
           SetDlgItemText(h, kName, "C:\\Dlg\\DATA");  // an absolute folder name enters it
           Key(VK_RETURN);
         },
         [&] {
           EXPECT_EQ(Text(GetDlgItem(h, kLocation)), "C:\\Dlg\\data");
           ClickCentre(GetDlgItem(h, kUp));
         },
         [&] {
           SetDlgItemText(h, kName, "表");
           ClickCentre(GetDlgItem(h, IDOK));  // Yes: accepted
         }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.GetPathName()), "C:\\Dlg\\表.csv");
  EXPECT_EQ(driver_.MessageBoxesShown().size(), 2u);
}

// A dialog given no folder of its own opens in the documents folder the first time, and after
// that where this program's dialogs took a file last, whatever the working folder is.
TEST_F(FileDialogTest, WithoutAFolderOfItsOwnTheDialogOpensWhereThisProgramTookAFileLast) {
  SetCurrentDirectory("C:\\Dlg\\サブ");
  const std::string documents = Documents();
  const struct {
    BOOL open;
    const char* caption;
    std::string startsIn;
    const char* typed;  // then Enter; nullptr: Escape
  } dialogs[] = {
      {FALSE, "名前を付けて保存", documents, "C:\\Dlg\\data\\new"},
      {TRUE, "ファイルを開く", "C:\\Dlg\\data", nullptr},
      {TRUE, "ファイルを開く", "C:\\Dlg\\data", "C:\\Dlg\\run1.wvd"},
      {FALSE, "名前を付けて保存", "C:\\Dlg", nullptr},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(std::string(d.caption) + " in " + d.startsIn);
    CFileDialog dlg(d.open, "wvd", nullptr, OFN_HIDEREADONLY, kFilter);
    Steps({[&] {
      HWND h = Dialog(d.caption);
      EXPECT_EQ(Text(GetDlgItem(h, kLocation)), d.startsIn);
      if (d.typed) {
        SetFocus(GetDlgItem(h, kName));
        driver_.TypeText(d.typed);
        Key(VK_RETURN);
      } else {
        Key(VK_ESCAPE);
      }
    }});
    EXPECT_EQ(dlg.DoModal(), d.typed ? IDOK : IDCANCEL);
  }
  SetCurrentDirectory("C:\\");
}

TEST_F(FileDialogTest, NewNameInAMissingFolderIsRefusedWhenThePathMustExist) {
  OPENFILENAME ofn{};
  char file[MAX_PATH] = "C:\\Dlg\\nowhere\\x.csv";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_PATHMUSTEXIST;
  driver_.ExpectMessageBoxContaining("パスが存在しません", IDOK);
  HWND h = nullptr;
  Steps({[&] {
           h = Dialog("名前を付けて保存");
           EXPECT_EQ(Text(GetDlgItem(h, kName)), "x.csv");  // the missing folder gives way
           EXPECT_EQ(Text(GetDlgItem(h, kLocation)), Documents());
           SetDlgItemText(h, kName, "nowhere\\x.csv");
           Key(VK_RETURN);
         },
         [&] {
           EXPECT_TRUE(IsWindowVisible(h));
           SetDlgItemText(h, kName, "x.csv");
           Key(VK_RETURN);
         }});
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_EQ(std::string(file), commdlg::ResolveName(Documents(), "x.csv")) << "the dialog's own default folder";
}

TEST_F(FileDialogTest, APathLongerThanTheCallersBufferFailsTheDialog) {
  OPENFILENAME ofn{};
  char file[15] = {};
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = "C:\\Dlg";
  Steps({[&] {
    SetDlgItemText(Dialog("ファイルを開く"), kName, "run1.wvd");  // "C:\\Dlg\\run1.wvd" needs 16 bytes
    Key(VK_RETURN);
  }});
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(std::string(file), "");
}

TEST_F(FileDialogTest, CancelEscapeAndTheCloseBoxCancel) {
  const std::vector<std::pair<const char*, std::function<void(HWND)>>> ways = {
      {"Cancel button", [](HWND h) { ClickCentre(GetDlgItem(h, IDCANCEL)); }},
      {"Escape", [](HWND) { Key(VK_ESCAPE); }},
      {"close box", [](HWND h) { PostMessage(h, WM_CLOSE, 0, 0); }},
  };
  for (const auto& [name, way] : ways) {
    for (BOOL open : {TRUE, FALSE}) {
      SCOPED_TRACE(name);
      CFileDialog dlg(open, "csv", "keep.csv");
      Steps({[&] { way(Dialog(open ? "ファイルを開く" : "名前を付けて保存")); }});
      EXPECT_EQ(dlg.DoModal(), IDCANCEL);
      EXPECT_EQ(std::string(dlg.GetPathName()), "keep.csv");
    }
  }
}

// A tool bar of the program: a modeless popup that keeps every key but Tab and Enter from its
// own buttons. A dialog opened without a parent while the bar was active is the bar's.
class KeyTakingBar : public CDialog {
 public:
  KeyTakingBar() {
    res::DialogTemplate bar = commdlg::layout::Frame("バー", 120, 20);
    bar.items = {commdlg::layout::Button("開く", IDOK, 4, 3, 50)};
    CreateIndirect(bar);
    ShowWindow(SW_SHOW);
    ::SetActiveWindow(m_hWnd);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam != VK_TAB && msg->wParam != VK_RETURN) return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }
};

// The name field of a dialog over such a bar edits with the keys as any edit field does, Enter
// takes the name and Escape cancels: the bar behind the dialog sees none of the dialog's keys.
TEST_F(FileDialogTest, TheNameFieldEditsWithTheKeysAndEnterAndEscapeEndTheDialogOverABarThatTakesKeys) {
  using uitest::kShift, uitest::QueueCharacters, uitest::QueueKey;
  const struct {
    std::function<void()> input;
    const char* name;  // in the field after the input
  } edits[] = {
      {[] { QueueCharacters("波形"); }, "波形"},  // replaces the name, selected at the start
      {[] { QueueKey(VK_BACK); }, "波"},
      {[] { QueueCharacters("ab"); }, "波ab"},
      {[] {
         QueueKey(VK_HOME);
         QueueKey(VK_DELETE);
       },
       "ab"},
      {[] {
         QueueKey(VK_END);
         QueueKey(VK_LEFT);
         QueueKey(VK_BACK);
       },
       "b"},
      {[] { QueueCharacters("x"); }, "xb"},
      {[] {
         QueueKey(VK_HOME, kShift);  // selects back to the start from the caret
         QueueCharacters("run1");
       },
       "run1b"},
      {[] {
         QueueKey(VK_END);
         QueueKey(VK_LEFT, kShift);
         QueueCharacters(".wvd");
       },
       "run1.wvd"},
  };
  const int last = static_cast<int>(std::size(edits)) - 1;
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Enter");
    KeyTakingBar bar;
    CFileDialog dlg(TRUE, "wvd", "keep.wvd", OFN_HIDEREADONLY, kFilter);
    dlg.m_ofn.lpstrInitialDir = "C:\\Dlg";
    HWND h = nullptr;
    std::vector<std::function<void()>> steps = {[&] {
      h = Dialog("ファイルを開く");
      EXPECT_EQ(::GetWindow(h, GW_OWNER), bar.m_hWnd);
      EXPECT_EQ(GetFocus(), GetDlgItem(h, kName));
      edits[0].input();
    }};
    for (int i = 1; i <= last; ++i) {
      steps.push_back([&, i] {
        EXPECT_EQ(Text(GetDlgItem(h, kName)), edits[i - 1].name) << "edit " << i - 1;
        edits[i].input();
      });
    }
    steps.push_back([&] {
      EXPECT_EQ(Text(GetDlgItem(h, kName)), edits[last].name) << "edit " << last;
      if (!escape) Shot(h, "file_open_typed_over_a_bar");
      Key(escape ? VK_ESCAPE : VK_RETURN);
    });
    Steps(steps);
    EXPECT_EQ(dlg.DoModal(), escape ? IDCANCEL : IDOK);
    EXPECT_EQ(std::string(dlg.GetPathName()), escape ? "keep.wvd" : "C:\\Dlg\\run1.wvd");
  }
}

TEST(FolderPaths, NamesResolveAgainstTheFolderAndTheLocationListShowsTheWayUp) {
  std::filesystem::create_directories(*ToLinuxPath("C:\\Dlg\\サブ"));
  const struct {
    const char* folder;
    const char* name;
    const char* expected;
  } cases[] = {
      {"C:\\Dlg", "..", "C:\\"},
      {"C:\\Dlg", "サブ\\a.csv", "C:\\Dlg\\サブ\\a.csv"},
      {"C:\\Dlg\\サブ", "..\\x", "C:\\Dlg\\x"},
      {"C:\\Dlg", "Z:\\tmp", "Z:\\tmp"},
      {"C:\\Dlg", "", "C:\\Dlg"},
      {"C:\\Dlg\\", "", "C:\\Dlg"},
      {"C:\\Dlg", "表\\..\\表.csv", "C:\\Dlg\\表.csv"},  // 表 ends in a 0x5C byte
  };
  for (const auto& c : cases)
    EXPECT_EQ(commdlg::ResolveName(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
  EXPECT_EQ(commdlg::ParentFolder("C:\\Dlg\\サブ"), "C:\\Dlg");
  EXPECT_EQ(commdlg::ParentFolder("C:\\Dlg"), "C:\\");
  EXPECT_EQ(commdlg::ParentFolder("C:\\"), "");
  EXPECT_EQ(commdlg::LocationChoices("C:\\Dlg\\サブ"),
            (std::vector<std::string>{"C:\\", "C:\\Dlg", "C:\\Dlg\\サブ", "Z:\\"}));
  EXPECT_EQ(commdlg::LocationChoices("Z:\\tmp"), (std::vector<std::string>{"C:\\", "Z:\\", "Z:\\tmp"}));
  EXPECT_EQ(commdlg::SplitPatterns(" *.csv ;*.txt;;"), (std::vector<std::string>{"*.csv", "*.txt"}));
  EXPECT_TRUE(commdlg::HasWildcards("表?.csv"));
  EXPECT_FALSE(commdlg::HasWildcards("表.csv"));
}

}  // namespace
}  // namespace wv::commdlgtest
