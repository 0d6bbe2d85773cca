// The recorder started and ended as a user does: maximised with its menu, the about box, the
// minimum size, Alt+F4 and the settings it leaves for the next run, and the standard
// commands that must not touch the user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/afx/dialog_icon.h"
#include "platform/base/files.h"
#include "platform/base/msgbox.h"
#include "platform/base/registry.h"
#include "platform/gdi/raster.h"
#include "platform/screen/screen.h"
#include "platform/window/window_system.h"
#include "recorder/app/main_frame.h"
#include "recorder/app/mem_dc.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"

namespace {

using wv::uitest::UiDriver;

class RecorderStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
  }
  RecorderRun run;
};

CString MenuText(CMenu* menu, int position) {
  CString text;
  menu->GetMenuString(position, text, MF_BYPOSITION);
  return text;
}

TEST_F(RecorderStart, ComesUpMaximisedWithItsMenuAndAnEmptyWhiteScreen) {
  CFrameWnd* frame = run.Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsZoomed());
  EXPECT_EQ(frame->GetStyle() & WS_MINIMIZEBOX, 0u);
  EXPECT_NE(frame->GetStyle() & WS_MAXIMIZEBOX, 0u);
  CRect frameRect;
  frame->GetWindowRect(&frameRect);
  const RECT work = wv::win::WorkArea();
  EXPECT_LE(frameRect.left, work.left);
  EXPECT_GE(frameRect.right, work.right);

  // The menu bar of resource 128, in its order, with the items of each popup.
  CMenu* bar = frame->GetMenu();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuItemCount(), 5);
  const char* popups[] = {"ファイル(&F)", "収録", "表示", "Config", "ヘルプ(&H)"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(MenuText(bar, i), popups[i]) << i;
  EXPECT_STREQ(MenuText(bar->GetSubMenu(0), 1), "終了");
  EXPECT_STREQ(MenuText(bar->GetSubMenu(1), 0), "アナログ波形収録(AD変換)");
  EXPECT_STREQ(MenuText(bar->GetSubMenu(1), 1), "発汗波形収録(AD変換)");
  EXPECT_STREQ(MenuText(bar->GetSubMenu(1), 2), "発汗波形収録(USBシリアル)");
  EXPECT_STREQ(MenuText(bar->GetSubMenu(2), 0), "波形表示");
  EXPECT_STREQ(MenuText(bar->GetSubMenu(3), 0), "USBシリアルポート設定");
  EXPECT_STREQ(MenuText(bar->GetSubMenu(3), 1), "ADボード情報");
  EXPECT_STREQ(MenuText(bar->GetSubMenu(4), 0), "Sigmontのﾊﾞｰｼﾞｮﾝ情報");

  // The engines started once: settings, sample memory, the demo board, the folders.
  CSigmontProDoc* doc = run.Doc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->jobState.initialisedFlag, 1);
  EXPECT_EQ(doc->jobState.jobKind, wv::kJobNone);
  EXPECT_EQ(doc->jobState.jobCode, wv::job::kRedraw);
  EXPECT_EQ(doc->jobState.jobSubCode, wv::job::kStartSubCode);
  EXPECT_EQ(doc->sampleMemory.bufferBytes,
            static_cast<std::int64_t>(RecorderRun::kDefaultAvailableMemory) - (50 << 20));
  EXPECT_EQ(doc->recordEngine.boardPresent, 1);
  EXPECT_STRNE(doc->recordEngine.deviceName, wv::rec::kNoBoardName);
  EXPECT_NE(::GetFileAttributes(doc->dataFile.tempFolder.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(g_pView, run.View());
  EXPECT_EQ(g_pMemDC, &run.View()->MemDC());
  EXPECT_EQ(g_pADRecord, &doc->recordEngine);
  EXPECT_EQ(g_pAnalogRange, &doc->recordEngine.analogRange);
  EXPECT_EQ(g_pSerialSettings, &doc->threadObject.serialPort.settings);

  // The caption: the program, the memory it holds.
  CString caption;
  frame->GetWindowText(caption);
  CString memory;
  memory.Format("   (Available Size=%-6.2fMbye)", doc->sampleMemory.bufferBytes / 1024.0 / 1024.0);
  EXPECT_STREQ(caption, CString(wv::app::kCaptionBase) + memory);

  // The client area is white under the menu bar.
  const std::string shot = run.Shot("recorder_start");
  CRect client;
  run.View()->GetClientRect(&client);
  HDC dc = ::GetDC(run.View()->m_hWnd);
  EXPECT_EQ(::GetPixel(dc, client.Width() / 2, client.Height() / 2), RGB(255, 255, 255));
  EXPECT_EQ(::GetPixel(dc, 5, client.Height() - 5), RGB(255, 255, 255));
  ::ReleaseDC(run.View()->m_hWnd, dc);
}

TEST_F(RecorderStart, AboutBoxOpensFromTheHelpMenuAndClosesWithOk) {
  bool seen = false;
  run.Driver().WhenIdle([&] {
    HWND box = UiDriver::FindByCaption("バージョン情報 SigmontPro");
    if (!box) return false;
    seen = true;
    EXPECT_TRUE(::IsWindowVisible(box));
    EXPECT_NE(UiDriver::FindControl(box, IDOK), nullptr);
    run.Shot("recorder_about");
    run.Driver().ClickControl(UiDriver::FindControl(box, IDOK));
    return true;
  });
  EXPECT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {4, 0}));
  run.Driver().PumpUntilIdle();
  EXPECT_TRUE(seen);
  EXPECT_EQ(UiDriver::FindByCaption("バージョン情報 SigmontPro"), nullptr);
  EXPECT_TRUE(::IsWindow(run.FrameHwnd()));
}

TEST_F(RecorderStart, MinimumSizeOf1176By720HoldsWhenTheUserSizesTheWindow) {
  run.Frame()->ShowWindow(SW_RESTORE);
  run.Driver().PumpUntilIdle();
  wv::win::UserResize(run.FrameHwnd(), RECT{10, 10, 610, 410});
  run.Driver().PumpUntilIdle();
  CRect rect;
  run.Frame()->GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), wv::app::kMinTrackWidth);
  EXPECT_EQ(rect.Height(), wv::app::kMinTrackHeight);
  wv::win::UserResize(run.FrameHwnd(), RECT{0, 0, 1300, 900});
  run.Driver().PumpUntilIdle();
  run.Frame()->GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), 1300);
  EXPECT_EQ(rect.Height(), 900);
  run.Shot("recorder_restored");
}

TEST_F(RecorderStart, MovingTheWindowRefreshesTheCaptionOnlyOnceTheEnginesRun) {
  CFrameWnd* frame = run.Frame();
  CString started;
  frame->GetWindowText(started);
  frame->ShowWindow(SW_RESTORE);
  run.Driver().PumpUntilIdle();
  // Before the start-up finished nothing follows a move or a size.
  CWvJobState& js = run.Doc()->jobState;
  js.initialisedFlag = 0;
  frame->SetWindowText("x");
  run.View()->MemDC().clearFlag = 0;
  frame->MoveWindow(20, 20, 1200, 800);
  run.View()->ResizeJobBars();
  run.Driver().PumpUntilIdle();
  CString text;
  frame->GetWindowText(text);
  EXPECT_STREQ(text, "x");
  EXPECT_EQ(run.View()->MemDC().clearFlag, 0);
  // Once they run, a move in job kind 0 puts the recorder's caption back.
  js.initialisedFlag = 1;
  frame->MoveWindow(40, 40, 1200, 800);
  run.Driver().PumpUntilIdle();
  frame->GetWindowText(text);
  EXPECT_STREQ(text, started);
}

TEST_F(RecorderStart, OffscreenPictureFollowsAClientAreaLargerThanItWasMadeFor) {
  // Made while the window was small, the picture must still cover the maximised client area.
  CSigmontProView* view = run.View();
  run.Frame()->ShowWindow(SW_RESTORE);
  wv::win::UserResize(run.FrameHwnd(), RECT{0, 0, 1176, 720});
  run.Driver().PumpUntilIdle();
  view->MemDC().CreateForWindow(view);
  const CSize small = view->MemDC().BitmapSize();
  run.Frame()->ShowWindow(SW_SHOWMAXIMIZED);
  run.Driver().PumpUntilIdle();
  CRect client;
  view->GetClientRect(&client);
  ASSERT_GT(client.Width(), small.cx);
  view->Invalidate(TRUE);
  run.Driver().PumpUntilIdle();
  EXPECT_GE(view->MemDC().BitmapSize().cx, client.Width());
  EXPECT_GE(view->MemDC().BitmapSize().cy, client.Height());
  HDC dc = ::GetDC(view->m_hWnd);
  EXPECT_EQ(::GetPixel(dc, client.right - 3, client.bottom - 3), RGB(255, 255, 255));
  ::ReleaseDC(view->m_hWnd, dc);
}

TEST_F(RecorderStart, SaveOpenAndNewTouchNoFileAndNoData) {
  // A recording the user keeps beside the program.
  const std::string recording = *wv::ToLinuxPath("C:\\data.WAD");
  std::filesystem::create_directories(std::filesystem::path(recording).parent_path());
  { std::ofstream(recording, std::ios::binary) << "recorded samples"; }
  auto listing = [] {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(*wv::ToLinuxPath("C:\\")))
      files.push_back(e.path().string());
    return files;
  };
  const auto before = listing();
  CSigmontProDoc* doc = run.Doc();
  const CWvJobState state = doc->jobState;
  run.Driver().PressKey('S', wv::uitest::kCtrl);  // unrouted: no dialog, no file
  run.Driver().PressKey('O', wv::uitest::kCtrl);  // reads nothing
  run.Driver().PressKey('N', wv::uitest::kCtrl);  // the same document, the engines unchanged
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(listing(), before);
  std::ifstream in(recording, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "recorded samples");
  EXPECT_EQ(run.Doc(), doc);
  EXPECT_EQ(doc->jobState.jobKind, state.jobKind);
  EXPECT_EQ(doc->jobState.initialisedFlag, 1);
  EXPECT_TRUE(run.Driver().MessageBoxesShown().empty());
}

TEST(RecorderSettings, AltF4EndsItWithTheSettingsWrittenAndASecondRunReadsThemBack) {
  ResetSettingsStore();
  {
    RecorderRun first;
    ASSERT_TRUE(first.Start());
    // Settings a user changed during the run.
    first.Doc()->threadObject.serialPort.settings.portIndex = 6;
    first.Doc()->conditions.Live().timeAxisIndex = 40;
    first.CloseWithAltF4();
  }
  EXPECT_EQ(g_pDocument, nullptr);
  EXPECT_EQ(g_pView, nullptr);
  EXPECT_TRUE(std::filesystem::exists(SettingsStoreFile()));
  EXPECT_EQ(StoredDword("SerialPortNoParaSection", "SerialPortNo"), 6u);
  // A new process reads the store file afresh.
  wv::Registry::Instance().Reload();
  RecorderRun second;
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(second.Doc()->threadObject.serialPort.settings.portIndex, 6);
  second.CloseWithAltF4();
}

// The caption's left end shows the program's icon 128, not the plain white window of a program
// without one: somewhere there the caption holds the icon's own small picture, pixel for pixel.
TEST_F(RecorderStart, TheCaptionShowsTheProgramsIcon) {
  const auto icon = reinterpret_cast<HICON>(run.Frame()->SendMessage(WM_GETICON, ICON_SMALL, 0));
  EXPECT_EQ(icon, ::LoadIcon(nullptr, MAKEINTRESOURCE(128)));
  const auto picture = wv::screen::ComposeWindow(run.FrameHwnd());
  ASSERT_TRUE(picture);
  constexpr int kSide = 16;
  // Icon 128 drawn small on either caption colour, as the caption draws it.
  const auto drawn = [](COLORREF background) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bits = ::CreateCompatibleBitmap(screen, kSide, kSide);
    HGDIOBJ old = ::SelectObject(dc, bits);
    HBRUSH brush = ::CreateSolidBrush(background);
    const RECT all{0, 0, kSide, kSide};
    ::FillRect(dc, &all, brush);
    ::DrawIconEx(dc, 0, 0, ::LoadIcon(nullptr, MAKEINTRESOURCE(128)), kSide, kSide, 0, nullptr, DI_NORMAL);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) pixels.push_back(wv::gdi::ToPixel(::GetPixel(dc, x, y) & 0xFFFFFF));
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
    ::DeleteObject(bits);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixels;
  };
  const auto showsAt = [&](const std::vector<std::uint32_t>& want, int left, int top) {
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (picture->At(left + x, top + y) != want[y * kSide + x]) return false;
    return true;
  };
  bool shown = false;
  for (COLORREF background : {GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION)}) {
    const auto want = drawn(background);
    for (int top = 0; top + kSide <= GetSystemMetrics(SM_CYCAPTION) + 4 && !shown; ++top)
      for (int left = 0; left < 12 && !shown; ++left) shown = showsAt(want, left, top);
  }
  EXPECT_TRUE(shown) << "icon 128 at the caption's left end";
  run.Shot("caption_icon");
}

// Opening the recording job clears the whole sample memory, which takes seconds on a busy
// machine: the wait cursor shows for that while, and the arrow comes back after.
TEST_F(RecorderStart, OpeningTheRecordingJobShowsTheWaitCursorWhileTheMemoryIsCleared) {
  static int deepest = 0;
  deepest = 0;
  wv::SetWaitCursorHook([](int depth) { deepest = std::max(deepest, depth); });
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
  run.Driver().PumpUntilIdle();
  wv::SetWaitCursorHook(nullptr);
  EXPECT_EQ(g_pJobState->jobKind, wv::kJobAnalogRecording);
  EXPECT_GE(deepest, 1);
  EXPECT_EQ(wv::WaitCursorDepth(), 0);
}

}  // namespace
