// The dialog of every control kind: data exchange, failing fields, the dialog keyboard with
// and without pre-translation (on a dropped list too), and a refused up-down step.
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/mbcs.h"
#include "platform/dialog/tests/dialog_fixture.h"
#include "platform/screen/screen.h"
#include "platform/testing/test_steps.h"

namespace wv::dlgtest {
namespace {

class CAllDlg : public CDialog {
 public:
  CAllDlg() : CDialog(IDD_ALL) {}
  CString m_name = "abc";
  int m_count = 3;
  double m_factor = 1.5;
  int m_enable = 1;
  int m_direction = 1;
  int m_kind = 2;
  int m_listIndex = 1;
  CString m_memo;
  SYSTEMTIME m_date{2024, 2, 0, 29, 0, 0, 0, 0};
  CSpinButtonCtrl m_spin;
  CProgressCtrl m_progress;
  CListCtrl m_list;
  CTabCtrl m_tab;

  int spinLimit = 1000;       // UDN_DELTAPOS refuses steps past this
  bool swallowEnter = false;  // PreTranslateMessage eats Enter
  bool enterToTab = false;    // PreTranslateMessage turns Enter into Tab
  // As dialogs that edit a table do: Enter checks the fields and is swallowed, and so is Escape
  // (whatever window the key is for).
  bool enterChecks = false;
  int charsSeenByMemo = 0;

  BOOL OnInitDialog() override {
    for (const char* k : {"電圧", "電流", "温度"})
      SendDlgItemMessage(IDC_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
    for (const char* k : {"一", "二", "三", "四"})
      SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
    CDialog::OnInitDialog();
    m_spin.SetRange32(0, 99);
    m_progress.SetRange32(0, 100);
    m_progress.SetPos(40);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, "名前", LVCFMT_LEFT, 70);
    m_list.InsertColumn(1, "値", LVCFMT_RIGHT, 50);
    m_list.InsertItem(0, "CH1");
    m_list.SetItemText(0, 1, "1.25");
    m_list.InsertItem(1, "CH2");
    m_list.SetItemText(1, 1, "-3.5");
    m_tab.InsertItem(0, "波形");
    m_tab.InsertItem(1, "一覧");
    ::SetScrollRange(::GetDlgItem(m_hWnd, IDC_HSCROLL), SB_CTL, 0, 10, TRUE);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_NAME, m_name);
    DDV_MaxChars(dx, m_name, 10);
    DDX_Text(dx, IDC_COUNT, m_count);
    DDV_MinMaxInt(dx, m_count, 0, 99);
    DDX_Control(dx, IDC_COUNT_SPIN, m_spin);
    DDX_Text(dx, IDC_FACTOR, m_factor);
    DDX_Check(dx, IDC_ENABLE, m_enable);
    DDX_Radio(dx, IDC_UP, m_direction);
    DDX_CBIndex(dx, IDC_KIND, m_kind);
    DDX_LBIndex(dx, IDC_LIST, m_listIndex);
    DDX_Text(dx, IDC_MEMO, m_memo);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
    DDX_Control(dx, IDC_LISTVIEW, m_list);
    DDX_Control(dx, IDC_TAB, m_tab);
    DDX_DateTimeCtrl(dx, IDC_DATE, m_date);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (enterChecks && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
      if (msg->wParam == VK_RETURN) UpdateData(TRUE);
      return TRUE;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      if (swallowEnter) return TRUE;
      if (enterToTab) msg->wParam = VK_TAB;
    }
    if (msg->message == WM_CHAR && msg->hwnd == ::GetDlgItem(m_hWnd, IDC_MEMO)) ++charsSeenByMemo;
    return CDialog::PreTranslateMessage(msg);
  }
  void OnDeltaPos(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
    *result = nm->iPos + nm->iDelta > spinLimit ? 1 : 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAllDlg, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_COUNT_SPIN, &CAllDlg::OnDeltaPos)
END_MESSAGE_MAP()

using AllDialogTest = DialogTest;

TEST_F(AllDialogTest, DataExchangeLoadsEveryControlAndSavesTheUsersChanges) {
  CAllDlg dlg;
  HWND h = nullptr;
  Steps({Do([&] {
           h = dlg.m_hWnd;
           EXPECT_EQ(Text(::GetDlgItem(h, IDC_NAME)), "abc");
           EXPECT_EQ(Text(::GetDlgItem(h, IDC_COUNT)), "3");
           EXPECT_EQ(Text(::GetDlgItem(h, IDC_FACTOR)), "1.5");
           EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ENABLE), 1u);
           EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_UP, IDC_NONE), IDC_DOWN);
           EXPECT_EQ(Text(::GetDlgItem(h, IDC_KIND)), "温度");
           EXPECT_EQ(dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), 1);
           EXPECT_EQ(dlg.m_spin.GetPos32(), 3);  // the buddy's number
           // A control with an object attached is reached as that object; one without, as a
           // plain window wrapper.
           EXPECT_EQ(dlg.GetDlgItem(IDC_COUNT_SPIN), &dlg.m_spin);
           EXPECT_EQ(dlg.GetDlgItem(IDC_LISTVIEW), &dlg.m_list);
           EXPECT_EQ(dlg.GetDlgItem(IDC_NAME)->m_hWnd, ::GetDlgItem(h, IDC_NAME));
           EXPECT_EQ(dlg.m_list.GetItemText(1, 1), CString("-3.5"));
           SYSTEMTIME t{};
           ::SendMessage(::GetDlgItem(h, IDC_DATE), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
           EXPECT_EQ(t.wDay, 29);
           // The user edits: a new name, another count, the check box off, the last radio.
           ::SetFocus(::GetDlgItem(h, IDC_NAME));
           ::SendDlgItemMessage(h, IDC_NAME, EM_SETSEL, 0, -1);
           driver_.TypeText("波形1");
           ::SetDlgItemText(h, IDC_COUNT, "42");
           ::SetDlgItemText(h, IDC_FACTOR, " -2.25 ");
           ClickCentre(::GetDlgItem(h, IDC_ENABLE));
         }),
         Do([&] { ClickCentre(::GetDlgItem(h, IDC_NONE)); }), Do([&] {
           ::SendDlgItemMessage(h, IDC_KIND, CB_SETCURSEL, 0, 0);
           dlg.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
           ClickCentre(::GetDlgItem(h, IDOK));
         })});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.m_name), "波形1");
  EXPECT_EQ(dlg.m_count, 42);
  EXPECT_DOUBLE_EQ(dlg.m_factor, -2.25);
  EXPECT_EQ(dlg.m_enable, 0);
  EXPECT_EQ(dlg.m_direction, 2);
  EXPECT_EQ(dlg.m_kind, 0);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(AllDialogTest, FailingFieldShowsTheBoxTakesTheFocusAndStops) {
  CAllDlg dlg;
  HWND h = nullptr;
  driver_.ExpectMessageBox("整数を入力してください。", IDOK);
  driver_.ExpectMessageBox("0 から 99 までの整数を入力してください。", IDOK);
  driver_.ExpectMessageBox("10 文字以内で入力してください。", IDOK);
  Steps({Do([&] {
           h = dlg.m_hWnd;
           ::SetDlgItemText(h, IDC_COUNT, "12x");
           dlg.m_name = "unchanged";
           ClickCentre(::GetDlgItem(h, IDOK));
         }),
         Do([&] {
           // Still open, the count has the focus and its text is selected for retyping.
           EXPECT_TRUE(::IsWindowVisible(h));
           EXPECT_EQ(FocusId(), IDC_COUNT);
           DWORD a = 0, b = 0;
           ::SendDlgItemMessage(h, IDC_COUNT, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
           EXPECT_EQ(a, 0u);
           EXPECT_EQ(b, 3u);
           ::SetDlgItemText(h, IDC_COUNT, "100");
           Key(VK_RETURN);
         }),
         Do([&] {
           EXPECT_EQ(FocusId(), IDC_COUNT);
           ::SetDlgItemText(h, IDC_COUNT, "7");
           // Twelve CP932 bytes (six characters) do not fit ten; the limit of the edit itself
           // was set from DDV_MaxChars, so set the text past it as a program would.
           ::SetDlgItemText(h, IDC_NAME, "あいうえおか");
           Key(VK_RETURN);
         }),
         Do([&] {
           EXPECT_EQ(FocusId(), IDC_NAME);
           ::SetDlgItemText(h, IDC_NAME, "あいうえお");  // exactly ten bytes
           Key(VK_RETURN);
         })});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 7);
  EXPECT_EQ(std::string(dlg.m_name), "あいうえお");
  EXPECT_EQ(driver_.MessageBoxesShown().size(), 3u);
}

// The box of a failed check is shown once and closes with one press, however it is answered:
// the keys of the box are its own, not the dialog's under it (whose Enter would check again and
// whose Escape does nothing). Afterwards the field has the focus again.
TEST_F(AllDialogTest, TheBoxOfAFailedCheckIsShownOnceAndClosesWithOnePress) {
  struct Answer {
    const char* name;
    std::function<void(HWND box)> press;  // queued as input for the box's own loop
  };
  const std::vector<Answer> answers = {
      {"Return", [](HWND) { Key(VK_RETURN); }},
      {"Escape", [](HWND) { Key(VK_ESCAPE); }},
      {"Space", [](HWND) { Key(VK_SPACE); }},
      {"a click on OK", [](HWND box) { ClickCentre(::GetDlgItem(box, IDOK)); }},
      {"a click on the close box",
       [](HWND box) {
         const std::optional<POINT> at = uitest::UiDriver::CaptionPartPoint(box, HTCLOSE);
         ASSERT_TRUE(at);
         win::InjectMouseMove(*at);
         win::InjectMouseButton(*at, win::MouseButton::Left, true);
         win::InjectMouseButton(*at, win::MouseButton::Left, false);
       }},
  };
  CWinApp app("AllDialogTest");  // a program's boxes: owned by the window in front, the dialog
  CAllDlg dlg;
  dlg.enterChecks = true;
  HWND box = nullptr;
  const auto boxUp = [&] {
    for (HWND w : uitest::UiDriver::TopLevelWindows())
      if (w != dlg.m_hWnd) return w;
    return HWND{nullptr};
  };
  std::vector<std::function<bool()>> steps;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const Answer& answer = answers[i];
    steps.push_back(Do([&] {
      ::SetDlgItemText(dlg.m_hWnd, IDC_COUNT, "12x");
      dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_COUNT));
      driver_.ExpectMessageBoxOnScreen("整数を入力してください。");
      Key(VK_RETURN);
    }));
    steps.push_back([&] {
      if (!(box = boxUp())) return false;
      answer.press(box);
      return true;
    });
    steps.push_back(Do([&, i] {
      SCOPED_TRACE(answer.name);
      EXPECT_FALSE(::IsWindow(box)) << "one press closes the box";
      EXPECT_EQ(boxUp(), nullptr) << "no box comes back";
      EXPECT_EQ(driver_.MessageBoxesShown().size(), i + 1) << "one box for one failed check";
      EXPECT_EQ(::GetActiveWindow(), dlg.m_hWnd);
      EXPECT_EQ(FocusId(), IDC_COUNT);
      for (HWND left = boxUp(); left; left = boxUp()) ::DestroyWindow(left);  // so that the next case can run
    }));
  }
  steps.push_back(Do([&] {
    ::SetDlgItemText(dlg.m_hWnd, IDC_COUNT, "7");
    ClickCentre(::GetDlgItem(dlg.m_hWnd, IDOK));
  }));
  Steps(std::move(steps));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 7);
}

TEST_F(AllDialogTest, EditLimitFromDdvCountsBytesAndNeverSplitsACharacter) {
  CAllDlg dlg;
  Steps({Do([&] {
           HWND name = ::GetDlgItem(dlg.m_hWnd, IDC_NAME);
           EXPECT_EQ(::SendMessage(name, EM_GETLIMITTEXT, 0, 0), 10);
           ::SetFocus(name);
           ::SendMessage(name, EM_SETSEL, 0, -1);
           driver_.TypeText("abcdefghi");  // nine bytes
           driver_.TypeText("波");         // two more would pass ten: refused whole
         }),
         Do([&] {
           EXPECT_EQ(Text(::GetDlgItem(dlg.m_hWnd, IDC_NAME)), "abcdefghi");
           ::EndDialog(dlg.m_hWnd, IDCANCEL);
         })});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(AllDialogTest, TabVisitsTabStopsInTemplateOrderAndArrowsStayInTheRadioGroup) {
  CAllDlg dlg;
  std::vector<int> forward, backward;
  const std::vector<int> expected = {IDC_COUNT, IDC_FACTOR,   IDC_ENABLE, IDC_DOWN, IDC_KIND, IDC_LIST,
                                     IDC_MEMO,  IDC_LISTVIEW, IDC_DATE,   IDOK,     IDCANCEL, IDC_NAME};
  std::vector<std::function<bool()>> steps;
  steps.push_back(Do([&] { EXPECT_EQ(FocusId(), IDC_NAME); }));
  for (size_t i = 0; i < expected.size(); ++i) {
    steps.push_back(Do([&] { Key(VK_TAB); }));
    steps.push_back(Do([&] { forward.push_back(FocusId()); }));
  }
  for (int i = 0; i < 3; ++i) {
    steps.push_back(Do([&] { Key(VK_TAB, true); }));
    steps.push_back(Do([&] { backward.push_back(FocusId()); }));
  }
  // Into the radio group: Tab lands on the checked one; arrows move and check.
  steps.push_back(Do([&] {
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_ENABLE));
    Key(VK_TAB);
  }));
  steps.push_back(Do([&] {
    EXPECT_EQ(FocusId(), IDC_DOWN);
    Key(VK_DOWN);
  }));
  steps.push_back(Do([&] {
    EXPECT_EQ(FocusId(), IDC_NONE);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_UP, IDC_NONE), IDC_NONE);
    Key(VK_DOWN);  // wraps inside the group, never into the combo box after it
  }));
  steps.push_back(Do([&] {
    EXPECT_EQ(FocusId(), IDC_UP);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_UP, IDC_NONE), IDC_UP);
    Key(VK_UP);
  }));
  steps.push_back(Do([&] {
    EXPECT_EQ(FocusId(), IDC_NONE);
    ::EndDialog(dlg.m_hWnd, IDCANCEL);
  }));
  Steps(steps);
  dlg.DoModal();
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, IDOK, IDC_DATE}));
}

TEST_F(AllDialogTest, EnterAndEscapeWithAndWithoutPreTranslation) {
  {
    CAllDlg dlg;  // Enter in an edit presses the default button
    Steps({Do([] { Key(VK_RETURN); })});
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  {
    CAllDlg dlg;  // Escape is Cancel
    Steps({Do([] { Key(VK_ESCAPE); })});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    CAllDlg dlg;  // the close box is Cancel too
    Steps({Do([&] { ::PostMessage(dlg.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); })});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    CAllDlg dlg;  // swallowed: nothing happens, and the memo sees no character either
    dlg.swallowEnter = true;
    Steps({Do([&] {
             dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_MEMO));
             Key(VK_RETURN);
           }),
           Do([&] { Key(VK_RETURN); }), Do([&] {
             EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
             EXPECT_EQ(Text(::GetDlgItem(dlg.m_hWnd, IDC_MEMO)), "");
             EXPECT_EQ(dlg.charsSeenByMemo, 0);
             driver_.TypeText("x");
           }),
           Do([&] {
             EXPECT_EQ(dlg.charsSeenByMemo, 1);
             Key(VK_ESCAPE);
           })});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    CAllDlg dlg;  // rewritten into Tab: the focus moves on instead of closing
    dlg.enterToTab = true;
    Steps({Do([&] { Key(VK_RETURN); }), Do([&] {
             EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
             EXPECT_EQ(FocusId(), IDC_COUNT);
             ::EndDialog(dlg.m_hWnd, IDABORT);
           })});
    EXPECT_EQ(dlg.DoModal(), IDABORT);
  }
  {
    CAllDlg dlg;  // without pre-translation, Enter in the multi-line memo is a new line
    Steps({Do([&] {
             dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_MEMO));
             driver_.TypeText("a");
           }),
           Do([&] { Key(VK_RETURN); }), Do([&] { driver_.TypeText("b"); }), Do([&] {
             EXPECT_EQ(Text(::GetDlgItem(dlg.m_hWnd, IDC_MEMO)), "a\r\nb");
             ::EndDialog(dlg.m_hWnd, IDCANCEL);
           })});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

// A dialog of a combo box (of the kind given), a field after it and OK and Cancel; its
// pre-translation may turn Enter into Tab, as forms filled from top to bottom do.
class CDroppedListDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 260;
  static constexpr int kCombo = 2601, kField = 2602;
  CDroppedListDlg(DWORD kind, bool enterToTab) : CDialog(kTemplate), enterToTab_(enterToTab) {
    res::DialogTemplate t;
    t.id = kTemplate;
    t.cx = 160;
    t.cy = 90;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.caption = "周波数";
    t.fontFace = "MS UI Gothic";
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    t.items = {{WC_COMBOBOX, "", kCombo, 7, 7, 70, 70, child | WS_VSCROLL | kind, 0, 0},
               {WC_EDIT, "", kField, 85, 7, 60, 14, child | WS_BORDER | ES_AUTOHSCROLL, 0, 0},
               {WC_BUTTON, "OK", IDOK, 40, 70, 50, 14, child | BS_DEFPUSHBUTTON, 0, 0},
               {WC_BUTTON, "キャンセル", IDCANCEL, 100, 70, 50, 14, child | BS_PUSHBUTTON, 0, 0}};
    res::RegisterDialog(t);
  }
  BOOL OnInitDialog() override {
    for (const char* rate : {"1KHz", "1.5KHz", "2KHz", "3KHz"})
      SendDlgItemMessage(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rate));
    SendDlgItemMessage(kCombo, CB_SETCURSEL, 0);
    return CDialog::OnInitDialog();
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (enterToTab_ && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) msg->wParam = VK_TAB;
    return CDialog::PreTranslateMessage(msg);
  }

 private:
  bool enterToTab_;
};

// A list dropped with Alt+Down and moved on with Down: Tab (Enter turned into Tab too) moves the
// focus on and the list closes keeping the item moved to; Enter closes it keeping the item and
// Escape closes it bringing back the item it opened on, and neither ends the dialog.
TEST_F(AllDialogTest, KeysOnADroppedListCloseItAndOnlyTabMovesTheFocusOn) {
  const struct {
    const char* name;
    int key;
    bool shift, enterToTab;
    int focus;           // the control with the focus afterwards
    const char* choice;  // what the box shows afterwards
  } cases[] = {
      {"Tab", VK_TAB, false, false, CDroppedListDlg::kField, "1.5KHz"},
      {"Shift+Tab", VK_TAB, true, false, IDCANCEL, "1.5KHz"},
      {"Enter as Tab", VK_RETURN, false, true, CDroppedListDlg::kField, "1.5KHz"},
      {"Enter", VK_RETURN, false, false, CDroppedListDlg::kCombo, "1.5KHz"},
      {"Escape", VK_ESCAPE, false, false, CDroppedListDlg::kCombo, "1KHz"},
  };
  for (const DWORD kind : {DWORD{CBS_DROPDOWNLIST}, DWORD{CBS_DROPDOWN}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind == CBS_DROPDOWN ? "drop-down, " : "drop-down list, ") + c.name);
      CDroppedListDlg dlg(kind, c.enterToTab);
      HWND combo = nullptr;
      // The dialog's own control that holds the focus (a drop-down's focus is in its edit).
      const auto focusedControl = [&] {
        HWND h = ::GetFocus();
        while (h && ::GetParent(h) != dlg.m_hWnd) h = ::GetParent(h);
        return h ? ::GetDlgCtrlID(h) : 0;
      };
      Steps({Do([&] {
               combo = ::GetDlgItem(dlg.m_hWnd, CDroppedListDlg::kCombo);
               EXPECT_EQ(focusedControl(), CDroppedListDlg::kCombo);
               uitest::QueueKey(VK_DOWN, uitest::kAlt);
             }),
             Do([&] {
               EXPECT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
               Key(VK_DOWN);
             }),
             Do([&] {
               EXPECT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
               EXPECT_EQ(Text(combo), "1.5KHz");
               Key(c.key, c.shift);
             }),
             Do([&] {
               EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << "the list is closed";
               EXPECT_EQ(uitest::UiDriver::FindByClass(WC_COMBOLBOX), nullptr);
               EXPECT_EQ(focusedControl(), c.focus);
               EXPECT_EQ(Text(combo), c.choice);
               ::EndDialog(dlg.m_hWnd, IDABORT);  // still open: neither OK nor Cancel was pressed
             })});
      EXPECT_EQ(dlg.DoModal(), IDABORT);
    }
  }
}

TEST_F(AllDialogTest, UpDownStepThatTheParentRefusesLeavesTheValue) {
  CAllDlg dlg;
  dlg.m_count = 4;
  dlg.spinLimit = 5;
  HWND spin = nullptr;
  const auto up = [&] {
    RECT r;
    ::GetClientRect(spin, &r);
    Click(spin, POINT{r.right / 2, 2});
  };
  Steps({Do([&] {
           spin = ::GetDlgItem(dlg.m_hWnd, IDC_COUNT_SPIN);
           up();
         }),
         Do([&] {
           EXPECT_EQ(Text(::GetDlgItem(dlg.m_hWnd, IDC_COUNT)), "5");
           up();  // 6 is refused
         }),
         Do([&] {
           EXPECT_EQ(Text(::GetDlgItem(dlg.m_hWnd, IDC_COUNT)), "5");
           EXPECT_EQ(dlg.m_spin.GetPos32(), 5);
           dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_COUNT));
           Key(VK_UP);  // the arrow keys of the buddy ask the parent too
         }),
         Do([&] {
           EXPECT_EQ(Text(::GetDlgItem(dlg.m_hWnd, IDC_COUNT)), "5");
           Key(VK_DOWN);
         }),
         Do([&] {
           EXPECT_EQ(Text(::GetDlgItem(dlg.m_hWnd, IDC_COUNT)), "4");
           Key(VK_RETURN);
         })});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 4);
}

TEST_F(AllDialogTest, ScreenshotReadsAsADialog) {
  CAllDlg dlg;
  const std::string path = ShotPath("all_controls");
  std::shared_ptr<gdi::Raster> picture;
  Steps({Do([&] {
           ::SendDlgItemMessage(dlg.m_hWnd, IDC_MEMO, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("一行目\r\n二行目"));
           dlg.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
         }),
         Do([&] {
           EXPECT_TRUE(screen::SaveWindowScreenshot(dlg.m_hWnd, path));
           picture = screen::ComposeWindow(dlg.m_hWnd);
           ::EndDialog(dlg.m_hWnd, IDCANCEL);
         })});
  dlg.DoModal();
  ASSERT_TRUE(picture);
  EXPECT_TRUE(std::filesystem::exists(path));
  // The progress bar is 40% green from its left edge; the OK button has the face colour.
  int green = 0;
  for (int x = 0; x < picture->Width(); ++x)
    for (int y = 0; y < picture->Height(); ++y)
      if (picture->At(x, y) == 0x06B025u) ++green;
  EXPECT_GT(green, 100);
}

}  // namespace
}  // namespace wv::dlgtest

namespace wv::dlgtest {
namespace {

// A modeless dialog ended from its own OK handler, deleting itself as the job bars do.
class CModelessDlg : public CDialog {
 public:
  explicit CModelessDlg(bool* gone) : gone_(gone) {}
  void OnOK() override {
    if (UpdateData(TRUE)) DestroyWindow();
  }
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override {
    *gone_ = true;
    delete this;
  }
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_PAGE_VALUE, value); }
  int value = 3;

 private:
  bool* gone_;
};

TEST_F(AllDialogTest, ModelessDialogRunsFromTheMainLoopAndMayDestroyItselfInItsHandler) {
  bool gone = false;
  auto* dlg = new CModelessDlg(&gone);
  wv::res::DialogTemplate t = *wv::res::FindDialog(IDD_PAGE_ONE);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT;
  t.items.push_back(
      {WC_BUTTON, "OK", IDOK, 120, 50, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0});
  ASSERT_TRUE(dlg->CreateIndirect(t));
  driver_.PumpUntilIdle();
  HWND h = dlg->m_hWnd;
  EXPECT_TRUE(::IsWindowVisible(h));
  EXPECT_EQ(FocusId(), IDC_PAGE_VALUE);
  driver_.PressKey(VK_TAB);  // the dialog keyboard works through the main loop too
  EXPECT_EQ(FocusId(), IDOK);
  driver_.PressKey(VK_RETURN);
  EXPECT_TRUE(gone);
  EXPECT_FALSE(::IsWindow(h));
}

// Frames that enclose controls go beneath them, and a frame inside another frame stays above
// the outer one whichever comes first in the template: both frames and the button show.
TEST_F(AllDialogTest, AGroupBoxInsideAnotherShowsItsFrame) {
  for (const bool outerFirst : {true, false}) {
    SCOPED_TRACE(outerFirst ? "outer first" : "inner first");
    wv::res::DialogTemplate t = *wv::res::FindDialog(IDD_PAGE_ONE);
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    t.items.clear();
    const DWORD frame = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
    const wv::res::DialogItemTemplate outer{WC_BUTTON, "<外側>", 2001, 5, 5, 170, 70, frame, 0, 0};
    const wv::res::DialogItemTemplate inner{WC_BUTTON, "<内側>", 2002, 15, 20, 80, 50, frame, 0, 0};
    if (outerFirst) t.items.push_back(outer);
    t.items.push_back(inner);
    if (!outerFirst) t.items.push_back(outer);
    t.items.push_back(
        {WC_BUTTON, "読込", 2003, 25, 40, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0});
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t));
    driver_.PumpUntilIdle();
    const auto picture = screen::ComposeWindow(dlg.m_hWnd);
    ASSERT_TRUE(picture);
    auto at = [&](int id, int x, int y) {  // a pixel of control `id`'s client area in the picture
      RECT window{};
      ::GetWindowRect(dlg.m_hWnd, &window);
      POINT p{x, y};
      ::ClientToScreen(::GetDlgItem(dlg.m_hWnd, id), &p);
      return gdi::ToColorRef(picture->At(p.x - window.left, p.y - window.top));
    };
    RECT innerRect{}, buttonRect{};
    ::GetClientRect(::GetDlgItem(dlg.m_hWnd, 2002), &innerRect);
    ::GetClientRect(::GetDlgItem(dlg.m_hWnd, 2003), &buttonRect);
    EXPECT_EQ(at(2002, 0, innerRect.bottom / 2), GetSysColor(COLOR_BTNSHADOW));  // the inner frame's left line
    EXPECT_EQ(at(2002, innerRect.right - 2, innerRect.bottom / 2), GetSysColor(COLOR_BTNSHADOW));
    // The button's dark outer line at its bottom right, not covered by the frames' faces.
    EXPECT_NE(at(2003, buttonRect.right - 1, buttonRect.bottom - 1), GetSysColor(COLOR_BTNFACE));
    if (outerFirst) {
      EXPECT_TRUE(screen::SaveWindowScreenshot(dlg.m_hWnd, ShotPath("nested_group_boxes")));
    }
    dlg.DestroyWindow();
  }
}

}  // namespace
}  // namespace wv::dlgtest
