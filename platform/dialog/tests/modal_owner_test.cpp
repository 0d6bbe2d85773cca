// A modal dialog or property sheet opened from a modeless popup of the main window (a tool bar
// of the program): the main window is disabled as well while it runs, so a click on its close
// box only brings the modal window forward; afterwards both windows take input again.
#include "platform/dialog/afx_propsheet.h"
#include "platform/dialog/tests/dialog_fixture.h"

namespace wv::dlgtest {
namespace {

int closeRequests = 0;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) ++closeRequests;  // counted, and the window closes as usual
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ModalOwnerTest : public DialogTest {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "WvModalOwnerMain";
    RegisterClass(&wc);
    main_ = CreateWindowEx(0, "WvModalOwnerMain", "メイン", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 600, nullptr,
                           nullptr, nullptr, nullptr);
    bar_ = CreateWindowEx(0, "WvModalOwnerMain", "バー", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 80, 300, 60, main_,
                          nullptr, nullptr, nullptr);
    SetActiveWindow(bar_);  // the bar's button was pressed last
    closeRequests = 0;
  }
  void TearDown() override {
    if (IsWindow(bar_)) DestroyWindow(bar_);
    if (IsWindow(main_)) DestroyWindow(main_);
  }
  HWND main_ = nullptr, bar_ = nullptr;
};

TEST_F(ModalOwnerTest, TheMainWindowIsDisabledWhileADialogOrSheetOfItsBarRuns) {
  const std::vector<std::pair<const char*, std::function<INT_PTR(CWnd*)>>> modals = {
      {"dialog", [](CWnd* parent) { return CDialog(IDD_NESTED, parent).DoModal(); }},
      {"property sheet",
       [](CWnd* parent) {
         CPropertySheet sheet("設定", parent);
         CPropertyPage page(IDD_PAGE_TWO);
         sheet.AddPage(&page);
         return sheet.DoModal();
       }},
  };
  for (const auto& [name, runModal] : modals) {
    SCOPED_TRACE(name);
    HWND modal = nullptr;
    Steps({[&] {
             for (HWND h : uitest::UiDriver::TopLevelWindows())
               if (h != main_ && h != bar_) modal = h;
             return modal != nullptr;
           },
           Do([&] {
             EXPECT_FALSE(IsWindowEnabled(main_)) << "the main window waits for the modal window";
             EXPECT_FALSE(IsWindowEnabled(bar_)) << "and so does its owner, the bar";
             SetActiveWindow(main_);
             EXPECT_TRUE(driver_.ClickCaptionPart(main_, HTCLOSE));
             EXPECT_TRUE(IsWindow(main_));
             EXPECT_EQ(closeRequests, 0) << "no WM_CLOSE reached the disabled main window";
             EXPECT_EQ(GetActiveWindow(), modal) << "the click brought the modal window forward";
             Key(VK_ESCAPE);
           })});
    EXPECT_EQ(runModal(CWnd::FromHandle(bar_)), IDCANCEL);
    EXPECT_NE(modal, nullptr);
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_TRUE(IsWindowEnabled(bar_));
  }
  // Enabled again, the close box closes the main window.
  EXPECT_TRUE(driver_.ClickCaptionPart(main_, HTCLOSE));
  EXPECT_EQ(closeRequests, 1);
  EXPECT_FALSE(IsWindow(main_));
}

}  // namespace
}  // namespace wv::dlgtest
