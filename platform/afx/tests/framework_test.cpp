// The class framework on the demo program: start-up, message maps and command routing,
// update of the menu, pre-translation, painting and timers, exclusive-or drawing, the
// modeless popup, screenshots and shut-down.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/afx/demo/demo_app.h"
#include "platform/gdi/png_writer.h"
#include "platform/screen/screen.h"
#include "platform/testing/ui_driver.h"

namespace {

using wv::uitest::UiDriver;

class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    Stats() = DemoStats{};
    driver = std::make_unique<UiDriver>(true, [](const std::string& m) { ADD_FAILURE() << m; });
    app = new CDemoApp;
    AfxInstallMessageFilter();
    wv::screen::Start();
    ASSERT_TRUE(app->InitInstance());
    driver->PumpUntilIdle();
    frame = static_cast<CFrameWnd*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    view = static_cast<CDemoView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->SendMessage(WM_CLOSE);
    driver->PumpUntilIdle();
    app->ExitInstance();
    delete app;
    driver.reset();
  }
  std::string TempPng(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

  std::unique_ptr<UiDriver> driver;
  CDemoApp* app = nullptr;
  CFrameWnd* frame = nullptr;
  CDemoView* view = nullptr;
};

TEST_F(Framework, StartsMaximisedWithTheViewFillingTheWorkArea) {
  EXPECT_TRUE(frame->IsZoomed());
  EXPECT_EQ(Stats().lastSizeType, static_cast<UINT>(SIZE_MAXIMIZED));
  EXPECT_EQ(frame->GetStyle() & WS_MINIMIZEBOX, 0u);
  EXPECT_EQ(Stats().initialUpdates, 1);
  EXPECT_GE(Stats().paints, 1);
  CRect viewRect;
  view->GetWindowRect(&viewRect);
  const RECT work = wv::win::WorkArea();
  EXPECT_EQ(viewRect.left, work.left);
  EXPECT_EQ(viewRect.right, work.right);
  EXPECT_EQ(viewRect.bottom, work.bottom);
  CString title;
  frame->GetWindowText(title);
  EXPECT_STREQ(title, "無題 - WvDemo");  // the untitled document's name before the frame's
  EXPECT_EQ(::GetFocus(), view->m_hWnd);
  // The new-document command reuses the one document and updates the view again.
  driver->PressKey(VK_F5);  // an accelerator first: it opens the popup
  app->OnFileNew();
  driver->PumpUntilIdle();
  EXPECT_EQ(Stats().initialUpdates, 2);
  EXPECT_FALSE(Stats().documentDeleted);
}

TEST_F(Framework, CommandsRouteFromViewToDocumentToApplication) {
  EXPECT_TRUE(driver->ChooseMenu(frame->m_hWnd, {1, 3}));  // handled by the document
  EXPECT_EQ(Stats().docCommands, 1);
  EXPECT_TRUE(driver->ChooseMenu(frame->m_hWnd, {1, 1}));  // handled by the view
  EXPECT_TRUE(view->TimerRunning());
  driver->ExpectMessageBox("WvDemo バージョン 1.0", IDOK);
  EXPECT_TRUE(driver->ChooseMenu(frame->m_hWnd, {2, 0}));  // handled by the application
  EXPECT_EQ(driver->MessageBoxesShown().size(), 1u);
}

TEST_F(Framework, MenuItemsFollowTheirUpdateHandlers) {
  driver->ChooseMenu(frame->m_hWnd, {1, 0});  // let the popup be initialised once
  driver->PumpUntilIdle();
  CMenu* bar = frame->GetMenu();
  CMenu* viewMenu = bar->GetSubMenu(1);
  SendMessage(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(viewMenu->m_hMenu), 1);
  EXPECT_EQ(viewMenu->GetMenuState(ID_DEMO_TIMER_START, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(viewMenu->GetMenuState(ID_DEMO_TIMER_STOP, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // A command nobody handles is greyed; a greyed command cannot be chosen.
  EXPECT_EQ(viewMenu->GetMenuState(ID_DEMO_UNHANDLED, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_FALSE(driver->ChooseMenu(frame->m_hWnd, {1, 2}));
  driver->PressKey('T', wv::uitest::kCtrl);  // accelerator: start the timer
  EXPECT_TRUE(view->TimerRunning());
  SendMessage(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(viewMenu->m_hMenu), 1);
  EXPECT_EQ(viewMenu->GetMenuState(ID_DEMO_TIMER_START, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(viewMenu->GetMenuState(ID_DEMO_TIMER_STOP, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // The disabled command's accelerator does nothing now (its update handler says so).
  view->SendMessage(WM_COMMAND, ID_DEMO_TIMER_STOP);
  EXPECT_FALSE(view->TimerRunning());
  // Greying a whole bar popup by position keeps its items from being chosen.
  bar->EnableMenuItem(1, MF_BYPOSITION | MF_GRAYED);
  EXPECT_FALSE(driver->ChooseMenu(frame->m_hWnd, {1, 1}));
}

TEST_F(Framework, KeysInAChildArePreTranslatedByItsParentsAndTheFrame) {
  HWND child = UiDriver::FindControl(view->m_hWnd, kDemoChildId);
  ASSERT_NE(child, nullptr);
  ::SetFocus(child);
  driver->PressKey(VK_F3);
  EXPECT_EQ(Stats().viewPreTranslatedKeys, 1);
  EXPECT_EQ(Stats().lastPreTranslatedKey, VK_F3);
  // The frame's accelerators are reached from the child too.
  driver->PressKey('T', wv::uitest::kCtrl);
  EXPECT_TRUE(view->TimerRunning());
}

TEST_F(Framework, ModalLoopsKeepTheirKeysFromTheDisabledOwner) {
  // While a message box window runs its modal loop, its owner, the frame, is disabled: its keys
  // reach neither the frame's pre-translation nor its accelerators; Enter answers the box.
  bool sent = false;
  driver->WhenIdle([&] {
    HWND box = UiDriver::FindByClass("WvMessageBox");
    if (!box || sent) return false;
    sent = true;
    for (int vk : {VK_F3, VK_CONTROL, int{'T'}}) wv::win::InjectKey(vk, true);
    for (int vk : {int{'T'}, VK_CONTROL, VK_F3}) wv::win::InjectKey(vk, false);
    wv::win::InjectKey(VK_RETURN, true);
    wv::win::InjectKey(VK_RETURN, false);
    return true;
  });
  const int before = Stats().framePreTranslatedKeys;
  const int answer = wv::win::ShowMessageBoxWindow(frame->m_hWnd, "続けますか？", "WvDemo", MB_OKCANCEL);
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(sent);
  EXPECT_EQ(Stats().framePreTranslatedKeys - before, 0);
  EXPECT_FALSE(view->TimerRunning());
  EXPECT_TRUE(frame->IsWindowEnabled());
  // Back in the main loop the same accelerator works.
  driver->PressKey('T', wv::uitest::kCtrl);
  EXPECT_TRUE(view->TimerRunning());
}

TEST_F(Framework, TimerTicksArriveOnlyWhenIdleAndPaintFollows) {
  driver->PressKey('T', wv::uitest::kCtrl);
  Stats().order.clear();
  const int paintsBefore = Stats().paints;
  // Five intervals pass while nothing is pumped: one WM_TIMER only.
  driver->AdvanceClock(500, 500);
  EXPECT_EQ(Stats().timerMessages, 1);
  EXPECT_EQ(Stats().ticks, 1);
  EXPECT_EQ(Stats().paints, paintsBefore + 1);
  // In steps, every interval ticks; the posted tick comes before the paint it asks for.
  Stats().order.clear();
  driver->AdvanceClock(300, 100);
  EXPECT_EQ(Stats().ticks, 4);
  ASSERT_GE(Stats().order.size(), 3u);
  EXPECT_EQ(Stats().order[0], static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(Stats().order[1], WM_DEMO_TICK);
  EXPECT_EQ(Stats().order[2], static_cast<UINT>(WM_PAINT));
}

TEST_F(Framework, ExclusiveOrCursorDrawnTwiceRestoresTheWindow) {
  auto before = wv::screen::ComposeWindow(view->m_hWnd);
  driver->Click(view->m_hWnd, POINT{500, 300});
  EXPECT_EQ(view->CursorX(), 500);
  auto with = wv::screen::ComposeWindow(view->m_hWnd);
  CRect client;
  view->GetClientRect(&client);
  POINT origin{0, 0};
  view->ClientToScreen(&origin);
  CRect wr;
  view->GetWindowRect(&wr);
  const int px = origin.x - wr.left + 500, py = origin.y - wr.top + 5;
  EXPECT_NE(with->At(px, py), before->At(px, py));
  EXPECT_EQ(with->At(px + 1, py), before->At(px + 1, py));
  driver->Click(view->m_hWnd, POINT{500, 300});
  auto after = wv::screen::ComposeWindow(view->m_hWnd);
  for (int y = 0; y < after->Height(); y += 7) ASSERT_EQ(after->At(px, y), before->At(px, y)) << y;
  // A double click reaches the view (its class has CS_DBLCLKS).
  driver->DoubleClick(view->m_hWnd, POINT{200, 200});
  EXPECT_EQ(Stats().doubleClicks, 1);
}

TEST_F(Framework, ModelessPopupIsOwnedByTheFrameAndClosesAlone) {
  driver->PressKey(VK_F5);
  HWND popup = UiDriver::FindByCaption("ポップアップ");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(::GetWindow(popup, GW_OWNER), frame->m_hWnd);
  EXPECT_TRUE(::IsWindowVisible(popup));
  // Keys in the popup still reach the frame's accelerators through its owner.
  ::SetFocus(popup);
  driver->PressKey('T', wv::uitest::kCtrl);
  EXPECT_TRUE(view->TimerRunning());
  ::SendMessage(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
  driver->PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(popup));
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_FALSE(driver->QuitReceived());
}

// An application box while the frame alone is up and while its modeless popup was active
// last: the box is owned by the window in front, the frame is disabled while the box is up, and
// a click on the frame's close box or its system menu's 閉じる only brings the box forward,
// active and flashing; the frame stays and takes input again once the box is answered.
TEST_F(Framework, ApplicationBoxDisablesTheFrameAndAClickOnItsCloseBoxOnlyBringsTheBoxForward) {
  for (const bool withPopup : {false, true}) {
    SCOPED_TRACE(withPopup ? "popup active before the box" : "frame alone");
    HWND popup = nullptr;
    if (withPopup) {
      driver->PressKey(VK_F5);
      popup = UiDriver::FindByCaption("ポップアップ");
      ASSERT_NE(popup, nullptr);
      driver->Click(popup, POINT{10, 10});
      ASSERT_EQ(::GetActiveWindow(), popup);
    }
    const HWND expectedOwner = withPopup ? popup : frame->m_hWnd;
    const char question[] = "保存しますか？";
    driver->ExpectMessageBoxOnScreen(question);
    int stage = 0;
    driver->WhenIdle([&] {
      HWND box = nullptr;
      for (HWND h : UiDriver::TopLevelWindows())
        if (h != frame->m_hWnd && h != popup) box = h;
      if (!box) return stage == 2;
      if (stage == 0) {
        ++stage;
        EXPECT_EQ(::GetWindow(box, GW_OWNER), expectedOwner);
        EXPECT_FALSE(frame->IsWindowEnabled()) << "the frame is disabled while the box is up";
        ::SetActiveWindow(frame->m_hWnd);  // as if another program had been in front
        EXPECT_TRUE(driver->ClickCaptionPart(frame->m_hWnd, HTCLOSE));
        EXPECT_TRUE(::IsWindow(frame->m_hWnd)) << "the close box of a disabled frame does nothing";
        EXPECT_EQ(::GetActiveWindow(), box) << "the click brings the box forward";
        ::SendMessage(frame->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);  // 閉じる of its system menu
        driver->PumpUntilIdle();
        EXPECT_TRUE(::IsWindow(frame->m_hWnd));
        return false;
      }
      if (stage == 1) {
        // The caption flashes while the box waits; then the box is answered with the keyboard.
        ++stage;
        driver->AdvanceClock(100);
        driver->Screenshot(TempPng(withPopup ? "wv_afx_box_over_popup.png" : "wv_afx_box_over_frame.png"));
        driver->PressKey('N');
        return false;
      }
      ADD_FAILURE() << "the box did not take the key";
      ::PostMessage(box, WM_COMMAND, IDNO, 0);
      return true;
    });
    EXPECT_EQ(AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(stage, 2);
    driver->PumpUntilIdle();
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_TRUE(frame->IsWindowEnabled());
    EXPECT_FALSE(driver->QuitReceived());
    if (popup) {
      EXPECT_TRUE(::IsWindowEnabled(popup));
      ::SendMessage(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
      driver->PumpUntilIdle();
    }
  }
  // With no box up the close box closes the frame, which deletes the frame object.
  const HWND frameWindow = frame->m_hWnd;
  EXPECT_TRUE(driver->ClickCaptionPart(frameWindow, HTCLOSE));
  EXPECT_FALSE(::IsWindow(frameWindow));
}

TEST_F(Framework, ScreenshotShowsTheFrameAsAPersonSeesIt) {
  driver->PressKey(VK_F5);
  const std::string path = TempPng("wv_afx_demo_screen.png");
  ASSERT_TRUE(driver->Screenshot(path));
  auto shot = wv::gdi::ReadPng(path);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Width(), 1920);
  EXPECT_EQ(shot->Height(), 1080);
  // Caption colour at the top (inactive: the popup is active), the menu bar's background
  // with text in it, the white view.
  const std::uint32_t caption = wv::gdi::ToPixel(GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(shot->At(800, 10), caption);
  int menuInk = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 24; y < 42; ++y) menuInk += shot->At(x, y) != wv::gdi::ToPixel(GetSysColor(COLOR_MENUBAR));
  EXPECT_GT(menuInk, 30);
  EXPECT_EQ(shot->At(1700, 900), 0x00FFFFFFu);
  // The task bar strip at the bottom.
  EXPECT_EQ(shot->At(1900, 1075), wv::gdi::ToPixel(GetSysColor(COLOR_BTNFACE)));
  const std::string one = TempPng("wv_afx_demo_view.png");
  ASSERT_TRUE(driver->ScreenshotWindow(view->m_hWnd, one));
  auto v = wv::gdi::ReadPng(one);
  CRect vr;
  view->GetWindowRect(&vr);
  EXPECT_EQ(v->Width(), vr.Width());
}

TEST_F(Framework, ClosingTheFrameDestroysViewAndDocumentAndEndsTheLoop) {
  frame->SendMessage(WM_CLOSE);
  driver->PumpUntilIdle();
  EXPECT_TRUE(Stats().viewDeleted);
  EXPECT_TRUE(Stats().frameDeleted);
  EXPECT_TRUE(Stats().documentDeleted);
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  EXPECT_TRUE(driver->QuitReceived());
  EXPECT_EQ(driver->QuitCode(), 0);
}

TEST_F(Framework, ExitCommandClosesThroughTheMenu) {
  EXPECT_TRUE(driver->ChooseMenu(frame->m_hWnd, {0, 1}));
  EXPECT_TRUE(driver->QuitReceived());
  EXPECT_TRUE(Stats().documentDeleted);
}

}  // namespace

namespace {

TEST(DrawingClasses, PointFontsRectsRegionsAndSelection) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 40, 30));
  CBitmap* oldBitmap = dc.SelectObject(&bmp);
  ASSERT_NE(oldBitmap, nullptr);
  EXPECT_EQ(bmp.GetBitmapDimension(), CSize(40, 30));
  // A 10-point font on a 96-dpi display is 13 pixels high; on a 600-dpi page 83.
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, "ＭＳ Ｐゴシック"));
  LOGFONT lf{};
  font.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_STREQ(lf.lfFaceName, "ＭＳ Ｐゴシック");
  // Selecting returns the previous object, which selects back.
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* old = dc.SelectObject(&red);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(dc.GetCurrentPen()->m_hObject, red.m_hObject);
  dc.SelectObject(old);
  EXPECT_EQ(dc.GetCurrentPen()->m_hObject, old->m_hObject);
  dc.FillSolidRect(0, 0, 40, 30, RGB(1, 2, 3));
  EXPECT_EQ(dc.GetPixel(39, 29), RGB(1, 2, 3));
  CRgn a, b;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 20, 20);
  CRgn both;
  both.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
  dc.SelectClipRgn(&both);
  CRect box;
  EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, CRect(0, 0, 20, 20));
  CRect r(10, 10, 30, 20);
  r.OffsetRect(CPoint(5, -5));
  EXPECT_EQ(r, CRect(15, 5, 35, 15));
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ((r & CRect(0, 0, 20, 10)), CRect(15, 5, 20, 10));
  EXPECT_TRUE(r.PtInRect(CPoint(15, 5)));
  EXPECT_FALSE(r.PtInRect(CPoint(35, 5)));
  dc.SelectObject(oldBitmap);
  // Bitmaps from the resource tables are copies the program owns.
  auto picture = std::make_shared<wv::gdi::Raster>(8, 4, 0x00FF0000);
  wv::win::RegisterBitmapResource(300, picture);
  CBitmap loaded;
  ASSERT_TRUE(loaded.LoadBitmap(300));
  EXPECT_EQ(loaded.GetBitmapDimension(), CSize(8, 4));
  CBitmap* prev = dc.SelectObject(&loaded);
  dc.SetPixel(0, 0, RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(picture->At(0, 0), 0x00FF0000u);
  dc.SelectObject(prev);
  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(301));
}

}  // namespace

// An object subclassing a window destroys it when the object goes first; the window's own
// procedure still sees its destruction (a control frees its state there).
TEST(WindowObjects, ASubclassedWindowDestroyedWithItsObjectReachesItsOwnProcedure) {
  static int destroyed = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_NCDESTROY) ++destroyed;
    return ::DefWindowProc(h, msg, w, l);
  };
  wc.lpszClassName = "WvCountsItsDestruction";
  ::RegisterClass(&wc);
  HWND window = ::CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  {
    CWnd object;
    ASSERT_TRUE(object.SubclassWindow(window));
  }
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(destroyed, 1);
}

// Programs test `p->GetSafeHwnd() != NULL` with p possibly null. This file is compiled like a
// program, without the framework's -fno-delete-null-pointer-checks; the accessors keep their
// test of `this` because the framework defines them. (Sanitizer builds report any call
// through a null pointer, so the check runs only in plain builds.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(DrawingClasses, SafeHandleAccessorsAnswerNullThroughANullPointer) {
  volatile std::uintptr_t zero = 0;  // hides the null from the compiler
  EXPECT_EQ(reinterpret_cast<CWnd*>(zero)->GetSafeHwnd(), nullptr);
  EXPECT_EQ(reinterpret_cast<CDC*>(zero)->GetSafeHdc(), nullptr);
  EXPECT_EQ(reinterpret_cast<CGdiObject*>(zero)->GetSafeHandle(), nullptr);
  EXPECT_EQ(reinterpret_cast<CMenu*>(zero)->GetSafeHmenu(), nullptr);
}
#endif
