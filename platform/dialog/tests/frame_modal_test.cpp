// A program's frame with its bars (caption-less modeless dialogs it owns) and a modeless panel:
// while a modal window of the frame or of one of its windows runs, the bars and the panel take
// no clicks and come back afterwards as they were; the frame's caption stays active while one
// of its bars is the active window, as the bars are part of what the user sees as the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_app.h"
#include "platform/afx/afx_frame.h"
#include "platform/dialog/afx_propsheet.h"
#include "platform/dialog/tests/dialog_fixture.h"

namespace wv::dlgtest {
namespace {

constexpr int kBarButton = 1101;

// A modeless dialog over the frame that counts the clicks on its one button.
class CCountingBar : public CDialog {
 public:
  int clicks = 0;
  BOOL Open(CWnd* frame, const char* caption, int x, int y) {
    res::DialogTemplate t;
    t.style = WS_POPUP | DS_SETFONT | (caption ? WS_CAPTION | WS_SYSMENU : 0);
    t.caption = caption ? caption : "";
    t.fontFace = "MS UI Gothic";
    t.cx = 120;
    t.cy = 20;
    t.items.push_back({WC_BUTTON, "保存", kBarButton, 4, 3, 60, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0});
    if (!CreateIndirect(t, frame)) return FALSE;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kBarButton && HIWORD(wParam) == BN_CLICKED) ++clicks;
    return CDialog::OnCommand(wParam, lParam);
  }
};

class FrameModalTest : public DialogTest {
 protected:
  void SetUp() override {
    frame_ = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(frame_->Create(nullptr, "メイン", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    app_.m_pMainWnd = frame_;
    ASSERT_TRUE(bar_.Open(frame_, nullptr, 10, 40));
    ASSERT_TRUE(lockedBar_.Open(frame_, nullptr, 300, 40));
    ASSERT_TRUE(panel_.Open(frame_, "パネル", 600, 40));
    lockedBar_.EnableWindow(FALSE);  // the program keeps this one disabled for now
    frame_->SetActiveWindow();
    driver_.PumpUntilIdle();
  }
  void TearDown() override {
    for (CDialog* d :
         {static_cast<CDialog*>(&bar_), static_cast<CDialog*>(&lockedBar_), static_cast<CDialog*>(&panel_)})
      d->DestroyWindow();
    app_.m_pMainWnd = nullptr;  // so that its end does not end the test's loop
    if (::IsWindow(frame_->GetSafeHwnd())) frame_->DestroyWindow();
    driver_.PumpUntilIdle();
  }
  // The top-level window in front that is none of the program's own.
  HWND ModalWindow() const {
    for (HWND h : uitest::UiDriver::TopLevelWindows())
      if (h != frame_->m_hWnd && h != bar_.m_hWnd && h != lockedBar_.m_hWnd && h != panel_.m_hWnd) return h;
    return nullptr;
  }
  // Whether the frame's caption is drawn active (FlashWindow answers the state before it).
  bool CaptionDrawnActive() const { return ::FlashWindow(frame_->m_hWnd, FALSE) != FALSE; }

  CWinApp app_{"FrameModalTest"};
  CFrameWnd* frame_ = nullptr;
  CCountingBar bar_, lockedBar_, panel_;
};

// Each kind of modal window, and a box over a dialog: while it is up a click on the bar's and the
// panel's buttons does nothing, and afterwards the bar and the panel take clicks again while the
// bar the program had disabled stays disabled.
TEST_F(FrameModalTest, BarsAndPanelsTakeNoClicksWhileAModalWindowRunsAndComeBackAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void()> run;  // runs the modal window; its steps close it
  };
  // When the modal window is up: clicks on the bar's and the panel's buttons, then `key`, which
  // closes it; one that is still up afterwards fails the test and is closed with `closeId`.
  const auto answerWhenUp = [this](int key, int closeId) {
    auto modal = std::make_shared<HWND>(nullptr);
    Steps({[this, modal] { return (*modal = ModalWindow()) != nullptr; }, Do([this] {
             EXPECT_FALSE(bar_.IsWindowEnabled());
             EXPECT_FALSE(panel_.IsWindowEnabled());
             EXPECT_FALSE(lockedBar_.IsWindowEnabled());
             ClickCentre(bar_.GetDlgItem(kBarButton)->m_hWnd);
             ClickCentre(panel_.GetDlgItem(kBarButton)->m_hWnd);
           }),
           Do([key] { Key(key); }), Do([modal, closeId] {
             if (!::IsWindow(*modal)) return;
             ADD_FAILURE() << "the key did not reach the modal window";
             ::PostMessage(*modal, WM_COMMAND, static_cast<WPARAM>(closeId), 0);
           })});
  };
  const std::vector<Case> cases = {
      {"application box",
       [&] {
         driver_.ExpectMessageBoxOnScreen("保存しますか？");
         answerWhenUp(VK_RETURN, IDYES);
         EXPECT_EQ(AfxMessageBox("保存しますか？", MB_YESNO | MB_ICONQUESTION), IDYES);
       }},
      {"dialog of the frame",
       [&] {
         answerWhenUp(VK_ESCAPE, IDCANCEL);
         EXPECT_EQ(CDialog(IDD_NESTED, frame_).DoModal(), IDCANCEL);
       }},
      {"dialog of a bar",
       [&] {
         answerWhenUp(VK_ESCAPE, IDCANCEL);
         EXPECT_EQ(CDialog(IDD_NESTED, &bar_).DoModal(), IDCANCEL);
       }},
      {"property sheet",
       [&] {
         answerWhenUp(VK_ESCAPE, IDCANCEL);
         CPropertySheet sheet("設定", frame_);
         CPropertyPage page(IDD_PAGE_TWO);
         sheet.AddPage(&page);
         EXPECT_EQ(sheet.DoModal(), IDCANCEL);
       }},
      {"box over a dialog",
       [&] {
         // The box ends first; the dialog under it still keeps the bars waiting.
         Steps({[this] { return ModalWindow() != nullptr; }, Do([this] {
                  driver_.ExpectMessageBoxOnScreen("続けますか？");
                  driver_.WhenIdle([this] {
                    HWND box = ::GetLastActivePopup(frame_->m_hWnd);
                    if (!box || ::GetWindow(box, GW_OWNER) == frame_->m_hWnd) return false;
                    EXPECT_FALSE(bar_.IsWindowEnabled());
                    ClickCentre(bar_.GetDlgItem(kBarButton)->m_hWnd);
                    Key(VK_RETURN);
                    return true;
                  });
                  EXPECT_EQ(AfxMessageBox("続けますか？", MB_OKCANCEL), IDOK);
                  EXPECT_FALSE(bar_.IsWindowEnabled()) << "the dialog still runs";
                  ClickCentre(bar_.GetDlgItem(kBarButton)->m_hWnd);
                }),
                Do([] { Key(VK_ESCAPE); })});
         EXPECT_EQ(CDialog(IDD_NESTED, frame_).DoModal(), IDCANCEL);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar_.clicks = panel_.clicks = 0;
    c.run();
    driver_.PumpUntilIdle();
    driver_.MessageBoxes().VerifyAllShown();
    EXPECT_EQ(bar_.clicks, 0) << "the bar took a click while the modal window was up";
    EXPECT_EQ(panel_.clicks, 0) << "the panel took a click while the modal window was up";
    EXPECT_TRUE(frame_->IsWindowEnabled());
    EXPECT_TRUE(bar_.IsWindowEnabled());
    EXPECT_TRUE(panel_.IsWindowEnabled());
    EXPECT_FALSE(lockedBar_.IsWindowEnabled()) << "a bar disabled before stays disabled";
    driver_.ClickControl(bar_.GetDlgItem(kBarButton)->m_hWnd);
    driver_.ClickControl(panel_.GetDlgItem(kBarButton)->m_hWnd);
    EXPECT_EQ(bar_.clicks, 1);
    EXPECT_EQ(panel_.clicks, 1);
  }
}

// The frame's caption follows what the user sees as the active window: the frame with its bars,
// not a window with a caption of its own in front of it.
TEST_F(FrameModalTest, TheCaptionStaysActiveWhileABarOfTheFrameIsActive) {
  struct Step {
    const char* what;
    std::function<void()> act;
    bool captionActive;
  };
  HWND other = ::CreateWindowEx(0, kAfxWndClass, "ほかのウィンドウ", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 1100, 300, 300,
                                200, nullptr, nullptr, nullptr, nullptr);
  const std::vector<Step> steps = {
      {"the frame",
       [&] {
         driver_.Click(frame_->m_hWnd, POINT{500, 400});
       },
       true},
      {"a click on a bar", [&] { driver_.ClickControl(bar_.GetDlgItem(kBarButton)->m_hWnd); }, true},
      {"the panel, which has a caption", [&] { driver_.ClickControl(panel_.GetDlgItem(kBarButton)->m_hWnd); }, false},
      {"the bar again", [&] { driver_.ClickControl(bar_.GetDlgItem(kBarButton)->m_hWnd); }, true},
      {"a window of its own",
       [&] {
         driver_.Click(other, POINT{100, 100});
       },
       false},
      {"the bar once more", [&] { driver_.ClickControl(bar_.GetDlgItem(kBarButton)->m_hWnd); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    driver_.PumpUntilIdle();
    EXPECT_EQ(CaptionDrawnActive(), s.captionActive);
  }
  ::DestroyWindow(other);
  // A box asked from the active bar: the frame waits and its caption is inactive; afterwards
  // the bar is active again and the caption with it.
  ASSERT_EQ(::GetActiveWindow(), bar_.m_hWnd);
  driver_.ExpectMessageBoxOnScreen("保存しますか？");
  bool seen = false;
  driver_.WhenIdle([&] {
    if (!ModalWindow()) return false;
    seen = true;
    EXPECT_FALSE(CaptionDrawnActive());
    Key(VK_RETURN);
    return true;
  });
  EXPECT_EQ(AfxMessageBox("保存しますか？", MB_YESNO), IDYES);
  driver_.PumpUntilIdle();
  EXPECT_TRUE(seen);
  EXPECT_EQ(::GetActiveWindow(), bar_.m_hWnd);
  EXPECT_TRUE(CaptionDrawnActive());
}

}  // namespace
}  // namespace wv::dlgtest
