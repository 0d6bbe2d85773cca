// The message box on the screen: where it stands over its owner, and its text whole inside it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afx_app.h"
#include "platform/afx/afx_frame.h"
#include "platform/dialog/tests/dialog_fixture.h"

namespace wv::dlgtest {
namespace {

constexpr int kBoxTextId = 0xFFFF;

class MessageBoxTest : public DialogTest {
 protected:
  // Shows `text` on the screen through `ask`; `look` sees the box before a click on OK ends it.
  void ShowBox(const std::string& text, const std::function<void()>& ask, const std::function<void(HWND)>& look) {
    driver_.ExpectMessageBoxOnScreen(text);
    bool seen = false;
    driver_.WhenIdle([&] {
      HWND box = FindWindow("#32770", nullptr);
      if (!box || !IsWindowVisible(box)) return false;
      seen = true;
      look(box);
      driver_.ClickControl(GetDlgItem(box, IDOK));
      return true;
    });
    ask();
    EXPECT_TRUE(seen);
  }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static void ExpectCentredOver(HWND box, const RECT& around) {
    RECT r{};
    GetWindowRect(box, &r);
    EXPECT_NEAR(Centre(r).x, Centre(around).x, 1);
    EXPECT_NEAR(Centre(r).y, Centre(around).y, 1);
  }
  // The lowest pixel row that the box's text inks when nothing clips it, counted from the top
  // of its control; the control's height beside it.
  static std::pair<int, int> InkBottomAndHeight(HWND box) {
    HWND text = GetDlgItem(box, kBoxTextId);
    RECT client{};
    GetClientRect(text, &client);
    char body[1024] = {};
    GetWindowText(text, body, sizeof body);
    const int height = client.bottom + 40;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(text, WM_GETFONT, 0, 0)));
    RECT all{0, 0, client.right, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT at{0, 0, client.right, client.bottom};
    DrawText(dc, body, -1, &at, DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    int bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < client.right; ++x)
        if (GetPixel(dc, x, y) != RGB(255, 255, 255)) bottom = y;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return {bottom, client.bottom};
  }
};

// Texts whose last line reaches down (g, y, p, j): the control holds them whole.
TEST_F(MessageBoxTest, TheLastLineOfTheTextIsWholeWithItsDescenders) {
  const std::vector<std::string> texts = {
      "Can't find any devices.",
      "ライブラリファイルのコピーに失敗しました。\n\nコピー元：Z:\\package\\kvsa.dll\nコピー先：C:\\Program "
      "Files\\VoDozedu\\kvsa.dll",
      "jpg gyp",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ShowBox(
        text, [&] { MessageBox(nullptr, text.c_str(), "SetUp", MB_OK | MB_ICONSTOP); },
        [&](HWND box) {
          const auto [inkBottom, height] = InkBottomAndHeight(box);
          EXPECT_GE(inkBottom, 0) << "no text drawn";
          EXPECT_LT(inkBottom, height) << "the last line is cut off at the bottom of its control";
          if (&text == &texts[1]) {
            EXPECT_TRUE(driver_.ScreenshotWindow(box, ShotPath("message_box_copy_failure")));
          }
        });
  }
}

// A box stands centred over its owner's window, over the work area without one, and stays on
// the work area; a box asked from a program's bar stands over the frame the bar belongs to.
TEST_F(MessageBoxTest, StandsCentredOverItsOwner) {
  CWinApp app("MessageBoxTest");
  const RECT work = win::WorkArea();
  ShowBox(
      "所有者なし", [] { MessageBox(nullptr, "所有者なし", "Box", MB_OK); },
      [&](HWND box) { ExpectCentredOver(box, work); });

  WNDCLASS plain{};
  plain.lpfnWndProc = DefWindowProc;
  plain.lpszClassName = "MessageBoxTestWindow";
  RegisterClass(&plain);
  HWND window = CreateWindowEx(0, plain.lpszClassName, "窓", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 300, 600, 400,
                               nullptr, nullptr, nullptr, nullptr);
  ShowBox(
      "窓の上", [&] { MessageBox(window, "窓の上", "Box", MB_OK); },
      [&](HWND box) {
        ExpectCentredOver(box, RECT{200, 300, 800, 700});
      });
  // An owner that is not shown yet: the box stands over the active window, not at the corner
  // where the hidden owner lies.
  HWND hidden = CreateWindowEx(0, plain.lpszClassName, "隠れた窓", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  SetActiveWindow(window);
  ShowBox(
      "隠れた所有者", [&] { MessageBox(hidden, "隠れた所有者", "Box", MB_OK); },
      [&](HWND box) {
        ExpectCentredOver(box, RECT{200, 300, 800, 700});
      });
  DestroyWindow(hidden);
  // Near the screen's corner the box is kept on the work area.
  SetWindowPos(window, nullptr, -150, -100, 200, 150, SWP_NOZORDER);
  ShowBox(
      "隅の窓", [&] { MessageBox(window, "隅の窓", "Box", MB_OK); },
      [&](HWND box) {
        RECT r{};
        GetWindowRect(box, &r);
        EXPECT_EQ(r.left, work.left);
        EXPECT_EQ(r.top, work.top);
      });
  DestroyWindow(window);

  // The program's maximised frame and its bar across the top, the bar last active: the box
  // stands over the frame, not at the screen's top edge, whether the bar has a border or not.
  auto* frame = new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(frame->Create(nullptr, "メイン", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
  app.m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  RECT frameRect{};
  GetWindowRect(frame->m_hWnd, &frameRect);
  struct Bar {
    const char* text;
    DWORD style;
  };
  for (const Bar& b :
       {Bar{"縁なしのバーから", WS_POPUP | WS_VISIBLE}, Bar{"縁付きのバーから", WS_POPUP | WS_BORDER | WS_VISIBLE}}) {
    SCOPED_TRACE(b.text);
    HWND bar = CreateWindowEx(0, plain.lpszClassName, "", b.style, 0, 30, work.right, 24, frame->m_hWnd, nullptr,
                              nullptr, nullptr);
    SetActiveWindow(bar);
    ASSERT_EQ(GetLastActivePopup(frame->m_hWnd), bar);
    ShowBox(
        b.text, [&] { AfxMessageBox(b.text, MB_OK | MB_ICONEXCLAMATION); },
        [&](HWND box) {
          EXPECT_EQ(GetWindow(box, GW_OWNER), bar);
          ExpectCentredOver(box, frameRect);
          EXPECT_TRUE(driver_.Screenshot(ShotPath("message_box_over_the_maximised_frame")));
        });
    DestroyWindow(bar);
  }
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  driver_.PumpUntilIdle();
}

}  // namespace
}  // namespace wv::dlgtest
