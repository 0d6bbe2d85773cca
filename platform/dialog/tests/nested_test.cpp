// Three modal dialogs nested inside each other's handlers: each loop keeps handling posted
// messages and timers, and a progress bar repaints while its owner works without pumping.
#include "platform/dialog/tests/dialog_fixture.h"

namespace wv::dlgtest {
namespace {

struct Record {
  bool posted = false;
  bool timer = false;
  std::vector<bool> barShowsPosition;  // one per step of the long job
  INT_PTR childResult = 0;
};

class CNestedDlg : public CDialog {
 public:
  CNestedDlg(int depth, std::vector<Record>& records) : CDialog(IDD_NESTED), depth_(depth), records_(records) {}
  CProgressCtrl m_progress;

  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_PROGRESS, m_progress); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_progress.SetRange32(0, 100);
    PostMessage(WM_APP);
    SetTimer(1, 20);
    return TRUE;
  }
  LRESULT OnApp(WPARAM, LPARAM) {
    records_[depth_].posted = true;
    return 0;
  }
  LRESULT OnTimerMessage(WPARAM id, LPARAM) {
    if (id == 1) {
      KillTimer(1);
      records_[depth_].timer = true;
    }
    return 0;
  }
  void OnNext() {
    if (depth_ < 2) {
      CNestedDlg child(depth_ + 1, records_);
      records_[depth_].childResult = child.DoModal();
      return;
    }
    // A long job that never pumps: the bar must still show each position at once.
    auto picture = win::WindowRaster(m_progress.m_hWnd);
    for (int pos : {25, 50, 75, 100}) {
      m_progress.SetPos(pos);
      const int w = picture->Width(), y = picture->Height() / 2;
      const int edge = 2 + (w - 4) * pos / 100;
      const bool filled = picture->At(edge - 4, y) == 0x06B025u;
      const bool emptyAfter = pos == 100 || picture->At(std::min(w - 3, edge + 4), y) != 0x06B025u;
      records_[depth_].barShowsPosition.push_back(filled && emptyAfter);
    }
  }
  DECLARE_MESSAGE_MAP()

 private:
  int depth_;
  std::vector<Record>& records_;
};

BEGIN_MESSAGE_MAP(CNestedDlg, CDialog)
ON_MESSAGE(WM_APP, &CNestedDlg::OnApp)
ON_MESSAGE(WM_TIMER, &CNestedDlg::OnTimerMessage)
ON_BN_CLICKED(IDC_NEXT, &CNestedDlg::OnNext)
END_MESSAGE_MAP()

class NestedDialogTest : public DialogTest {
 protected:
  NestedDialogTest() : DialogTest(false) {}  // real time: the timers fall due by themselves
};

TEST_F(NestedDialogTest, ThreeLevelsEachKeepHandlingPostedMessagesAndTimers) {
  std::vector<Record> records(3);
  const auto top = [] { return GetActiveWindow(); };
  const auto ready = [&](int depth) {
    return [&records, depth] { return records[depth].posted && records[depth].timer; };
  };
  const auto next = [&] { ClickCentre(::GetDlgItem(top(), IDC_NEXT)); };
  HWND first = nullptr, second = nullptr;
  Steps({ready(0), Do([&] {
           first = top();
           next();
         }),
         ready(1), Do([&] {
           second = top();
           EXPECT_NE(second, first);
           EXPECT_FALSE(::IsWindowEnabled(first));  // the owner waits
           next();
         }),
         ready(2), Do([&] {
           EXPECT_NE(top(), second);
           next();  // the long job of the innermost dialog
         }),
         Do([&] { Key(VK_ESCAPE); }),  // innermost: Cancel
         Do([&] {
           EXPECT_EQ(top(), second);
           // middle: OK. The focus came back to "次へ", which Enter would press; Tab moves on to OK.
           Key(VK_TAB);
           Key(VK_RETURN);
         }),
         Do([&] {
           EXPECT_EQ(top(), first);
           EXPECT_TRUE(::IsWindowEnabled(first));
           Key(VK_ESCAPE);
         })});
  CNestedDlg outer(0, records);
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_EQ(records[1].childResult, IDCANCEL);
  EXPECT_EQ(records[0].childResult, IDOK);
  EXPECT_EQ(records[2].barShowsPosition, (std::vector<bool>{true, true, true, true}));
}

}  // namespace
}  // namespace wv::dlgtest
