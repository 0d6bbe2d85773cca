// A small property sheet: pages activate lazily, a page with a bad field refuses to be left,
// Apply follows SetModified, OK applies every page; modeless sheets work from the main loop.
#include "platform/dialog/afx_propsheet.h"
#include "platform/dialog/tests/dialog_fixture.h"
#include "platform/screen/screen.h"

namespace wv::dlgtest {
namespace {

class CValuePage : public CPropertyPage {
 public:
  CValuePage() : CPropertyPage(IDD_PAGE_ONE) {}
  int m_value = 5;
  int applied = 0;
  // Reads the edit into m_value and fails validation outside 1 to 10, so the text "42" brings up
  // the message box the first test expects and keeps the page from being left.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_PAGE_VALUE, m_value);
    DDV_MinMaxInt(dx, m_value, 1, 10);
  }
  BOOL OnApply() override {
    ++applied;
    return CPropertyPage::OnApply();
  }
  // Runs on every EN_CHANGE of the edit, including text set with SetDlgItemText, which is how the
  // first test finds Apply enabled after changing the field.
  void OnChange() { SetModified(); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CValuePage, CPropertyPage)
ON_EN_CHANGE(IDC_PAGE_VALUE, &CValuePage::OnChange)
END_MESSAGE_MAP()

class CCheckPage : public CPropertyPage {
 public:
  CCheckPage() : CPropertyPage(IDD_PAGE_TWO) {}
  int m_check = 0;
  int activations = 0;
  void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, IDC_PAGE_CHECK, m_check); }
  // Counts activations, so a page switch that the sheet refused must leave this at zero.
  BOOL OnSetActive() override {
    ++activations;
    return CPropertyPage::OnSetActive();
  }
};

using PropertySheetTest = DialogTest;

TEST_F(PropertySheetTest, PageWithABadFieldRefusesToBeLeftAndOkAppliesEveryPage) {
  CValuePage one;
  CCheckPage two;
  CPropertySheet sheet("設定");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  driver_.ExpectMessageBox("1 から 10 までの整数を入力してください。", IDOK);
  HWND tab = nullptr;
  // TCM_GETITEMRECT gives the tab's rectangle in the tab control's client coordinates; the click
  // goes to its centre, e.g. {10, 2, 70, 22} is clicked at (40, 12).
  const auto clickTab = [&](int index) {
    RECT r;
    ::SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    Click(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  Steps({Do([&] {
           tab = ::GetDlgItem(sheet.m_hWnd, AFX_IDC_TAB_CONTROL);
           EXPECT_EQ(sheet.GetActiveIndex(), 0);
           // A page's window is created only when it first becomes active, so the second page has
           // no handle yet.
           EXPECT_EQ(two.m_hWnd, nullptr);  // not made before it is shown
           EXPECT_EQ(FocusId(), IDC_PAGE_VALUE);
           ::SetDlgItemText(one.m_hWnd, IDC_PAGE_VALUE, "42");
         }),
         Do([&] {
           EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)));
           clickTab(1);
         }),
         Do([&] {
           // Refused: still on the first page, with the field focused.
           EXPECT_EQ(driver_.MessageBoxesShown().size(), 1u);
           EXPECT_EQ(sheet.GetActiveIndex(), 0);
           EXPECT_EQ(::SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);
           EXPECT_EQ(FocusId(), IDC_PAGE_VALUE);
           // The refused switch never created the second page.
           EXPECT_EQ(two.m_hWnd, nullptr);
           ::SetDlgItemText(one.m_hWnd, IDC_PAGE_VALUE, "8");
           clickTab(1);
         }),
         Do([&] {
           EXPECT_EQ(sheet.GetActiveIndex(), 1);
           EXPECT_TRUE(::IsWindowVisible(two.m_hWnd));
           EXPECT_FALSE(::IsWindowVisible(one.m_hWnd));
           EXPECT_EQ(FocusId(), IDC_PAGE_CHECK);
           Key(VK_SPACE);  // ticks the check box
         }),
         Do([&] {
           EXPECT_TRUE(screen::SaveWindowScreenshot(sheet.m_hWnd, ShotPath("property_sheet")));
           Key(VK_TAB, false, true);  // Ctrl+Tab back to the first page
         }),
         Do([&] {
           EXPECT_EQ(sheet.GetActiveIndex(), 0);
           Key(VK_RETURN);  // OK
         })});
  // The queued steps act on the sheet while DoModal runs its loop; after it returns, the members
  // hold what the pages saved.
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(one.m_value, 8);
  EXPECT_EQ(two.m_check, 1);
  // The first page was marked modified, so OK applies it exactly once.
  EXPECT_EQ(one.applied, 1);
  // One activation only: the switch the sheet refused never reached OnSetActive.
  EXPECT_EQ(two.activations, 1);
}

TEST_F(PropertySheetTest, CancelKeepsTheMembersAndModelessSheetRunsInTheMainLoop) {
  CValuePage one;
  CCheckPage two;
  {
    CPropertySheet sheet("設定");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    Steps({Do([&] { ::SetDlgItemText(one.m_hWnd, IDC_PAGE_VALUE, "9"); }), Do([&] { Key(VK_ESCAPE); })});
    ASSERT_EQ(sheet.DoModal(), IDCANCEL);
    // Cancel does not save the page's data, so m_value keeps its initial 5 although the field
    // showed "9".
    EXPECT_EQ(one.m_value, 5);
  }
  CValuePage three;
  CPropertySheet modeless("モードレス");
  modeless.AddPage(&three);
  // A modeless sheet gets no loop of its own; PumpUntilIdle runs the main loop until it is shown.
  ASSERT_TRUE(modeless.Create());
  driver_.PumpUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(modeless.m_hWnd));
  ::SetFocus(::GetDlgItem(three.m_hWnd, IDC_PAGE_VALUE));
  ::SendDlgItemMessage(three.m_hWnd, IDC_PAGE_VALUE, EM_SETSEL, 0, -1);
  driver_.TypeText("7");
  // Enter reaches the sheet through the main loop and presses OK, which saves the field and
  // applies the page.
  driver_.PressKey(VK_RETURN);  // through the main loop's pre-translation into the sheet
  EXPECT_EQ(three.m_value, 7);
  EXPECT_EQ(three.applied, 1);
  modeless.DestroyWindow();
}

}  // namespace
}  // namespace wv::dlgtest
