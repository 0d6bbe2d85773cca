// The job-bar manager's slots and dispatch, the popup-menu list, the button row and the main
// menu switch, on plain windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/controls/afx_controls.h"
#include "platform/testing/ui_driver.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/main_menu.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/popup_menu_list.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"

namespace {

namespace job = wv::job;
using namespace wv::bars;

// Fixture with a real 800x600 view published as g_pViewWnd and a local job state as g_pJobState,
// so the manager's messages and results reach objects the tests can read.
class Bars : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                              nullptr, nullptr));
    g_pJobState = &state;
    g_pViewWnd = &view;
    // made counts the windows built by Make and restarts at 0 for each test.
    made = 0;
  }
  void TearDown() override {
    // Factories are unset for slots 1 up to kSlotCount-1, so a factory set in one test never
    // builds bars in the next.
    for (int slot = 1; slot < kSlotCount; ++slot) SetBarFactory(slot, nullptr);
    g_pJobState = nullptr;
    g_pViewWnd = nullptr;
    view.DestroyWindow();
  }
  // Bar factory: each call builds a visible 100x20 child window with control ID 10 + made, so
  // every bar gets its own ID.
  static CWnd* Make(CWnd* parent, int) {
    ++made;
    auto* bar = new CWnd;
    bar->Create(nullptr, "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), parent, 10 + made);
    return bar;
  }
  // UI driver whose failure messages become test failures.
  wv::uitest::UiDriver driver{true, [](const std::string& m) { ADD_FAILURE() << m; }};
  CWnd view;
  CWvJobState state;
  // Static so the capture-free factory can count.
  inline static int made = 0;
};

TEST_F(Bars, SlotsOpenOnceCloseOnlyWhatIsThereAndCodesMayComeInAnyOrder) {
  CWvJobBarFunc bars;
  for (int slot : {kWaveBar, kDispPositionBar, kChannelSelectBar, kDispBar, kOperationBar, kSinePanel})
    SetBarFactory(slot, Make);
  state.jobKind = wv::kJobWaveDisplay;
  // Closing before anything was opened does nothing.
  bars.DispatchWaveJob(job::kCloseJob, 0, &view, nullptr);
  bars.DispatchWaveJob(job::kCloseSine, 0, &view, nullptr);
  EXPECT_EQ(made, 0);
  bars.DispatchWaveJob(job::kOpenWave, 0, &view, nullptr);
  // kOpenWave builds one bar for each of the five wave-job factories; the sine panel waits for its
  // own code.
  EXPECT_EQ(made, 5);
  bars.DispatchWaveJob(job::kOpenWave, 0, &view, nullptr);  // a filled slot keeps its window
  EXPECT_EQ(made, 5);
  bars.DispatchWaveJob(job::kOpenSine, 0, &view, nullptr);
  // The handle is kept so the window's existence can still be checked once the slot has been
  // closed.
  HWND sine = bars.Bar(kSinePanel)->m_hWnd;
  // Closing the job leaves the sine panel until its own close code.
  bars.DispatchWaveJob(job::kCloseJob, 0, &view, nullptr);
  for (int slot : {kWaveBar, kDispPositionBar, kChannelSelectBar, kDispBar, kOperationBar})
    EXPECT_FALSE(bars.Has(slot)) << slot;
  EXPECT_TRUE(::IsWindow(sine));
  bars.DispatchWaveJob(job::kCloseSine, 0, &view, nullptr);
  // kCloseSine destroys the sine window and empties its slot.
  EXPECT_FALSE(::IsWindow(sine));
  EXPECT_FALSE(bars.Has(kSinePanel));
}

TEST_F(Bars, AJobWithoutItsBarsAsksTheViewToAnswerAfterThePaint) {
  CWvJobBarFunc bars;
  state.jobKind = wv::kJobAnalogRecording;
  // No factory is set for this job's bars, so the view's queue is expected to hold a
  // kMsgJobUnavailable carrying the job kind.
  bars.DispatchMeasureJob(job::kOpenRecording, 0, &view, nullptr);
  MSG msg;
  ASSERT_TRUE(::PeekMessage(&msg, view.m_hWnd, job::kMsgJobUnavailable, job::kMsgJobUnavailable, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(wv::kJobAnalogRecording));
}

TEST_F(Bars, FileOperationsOutsideTheListFailWithoutAnything) {
  CWvJobBarFunc bars;
  // Each code starts with a result of 5, so -1 in the state proves the call wrote it.
  for (std::int64_t code : {26ll, -1ll, 1000ll}) {
    state.fileOperationResult = 5;
    EXPECT_EQ(bars.RunFileOperation(code, &view), -1);
    EXPECT_EQ(state.fileOperationResult, -1);
  }
}

TEST_F(Bars, MainMenuIsGreyedDisabledAndEnabledByPosition) {
  CMenu bar;
  bar.CreateMenu();
  for (int i = 0; i < 5; ++i) {
    CMenu popup;
    popup.CreatePopupMenu();
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "x");
  }
  ::SetMenu(view.m_hWnd, bar.Detach());
  CMenu* menu = view.GetMenu();
  // Mode (0,0) greys all five top-level items; (0,1) ungreys them but leaves them disabled;
  // ReenableMainMenu clears both flags.
  EnableMainMenu(&view, 0, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EnableMainMenu(&view, 0, 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(menu->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(menu->GetMenuState(i, MF_BYPOSITION) & MF_DISABLED, static_cast<UINT>(MF_DISABLED));
  }
  ReenableMainMenu(&view);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u);
}

// Job code 510 prints only when the job's top bar is there, and a request while a print job
// runs is ignored.
TEST_F(Bars, PrintNeedsTheJobsTopBarAndOnlyOneRunsAtATime) {
  // Static so the capture-free lambda can convert to the runner type; the comma expression counts
  // a print and returns IDOK.
  static int prints = 0;
  SetDialogRunner(kPrinting, [](CWnd*) -> INT_PTR { return ++prints, IDOK; });
  using Call = void (*)(CWvJobBarFunc&, CWnd*);
  struct Case {
    int kind, topBar;
    Call open, print;
  };
  // Each case pairs a job kind with its top bar slot, a way to open that bar and a way to request
  // a print.
  const Case cases[] = {
      {wv::kJobWaveDisplay, kWaveBar, [](CWvJobBarFunc& b, CWnd* v) { b.OpenWaveBar(v); },
       [](CWvJobBarFunc& b, CWnd* v) { b.DispatchWaveJob(job::kPrint, 0, v, nullptr); }},
      {wv::kJobFrequencyDisplay, kFrequencyBar,
       [](CWvJobBarFunc& b, CWnd* v) { b.DispatchFrequencyJob(job::kOpenFrequency, v, nullptr); },
       [](CWvJobBarFunc& b, CWnd* v) { b.DispatchFrequencyJob(job::kPrint, v, nullptr); }},
      {wv::kJobEcgEditing, kEcgBar, [](CWvJobBarFunc& b, CWnd* v) { b.OpenECGBar(v); },
       [](CWvJobBarFunc& b, CWnd* v) { b.DispatchECGJob(job::kPrint, 0, v, nullptr); }},
      {wv::kJobFilterDesign, kFilterDesignBar,
       [](CWvJobBarFunc& b, CWnd* v) { b.RunFilterJob(job::kOpenFilterDesign, v, nullptr); },
       [](CWvJobBarFunc& b, CWnd* v) { b.RunFilterJob(job::kPrint, v, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CWvJobBarFunc bars;
    state.jobKind = c.kind;
    prints = 0;
    c.print(bars, &view);
    // Before the factory is set the top bar is missing, so the print request runs no dialog.
    EXPECT_EQ(prints, 0);  // no top bar
    SetBarFactory(c.topBar, Make);
    c.open(bars, &view);
    ASSERT_TRUE(bars.Has(c.topBar));
    c.print(bars, &view);
    EXPECT_EQ(prints, 1);
    // busy is back to 0 once the print dialog returns.
    EXPECT_EQ(bars.busy, 0);
    // With busy set, a print request is dropped and the count stays at 1.
    bars.busy = 1;  // a print job still running
    c.print(bars, &view);
    EXPECT_EQ(prints, 1);
    bars.busy = 0;
  }
  // The print runner is cleared for later tests.
  SetDialogRunner(kPrinting, nullptr);
}

// The main window's close lets the manager close the bars of the current job; the panels that
// end only with their own codes (sine, sweep-sine, index list) stay, and so does everything in
// the jobs whose windows end with the main window.
TEST_F(Bars, ClosingTheMainWindowClosesTheBarsOfTheCurrentJob) {
  struct Case {
    int kind;
    // open lists every slot the case builds; staying lists those expected to survive
    // CloseCurrentJobBars.
    std::vector<int> open, staying;
  };
  const Case cases[] = {
      {wv::kJobWaveDisplay,
       {kWaveBar, kDispPositionBar, kChannelSelectBar, kDispBar, kOperationBar, kSinePanel, kSweepSinePanel, kIndexList,
        kFourOperationsPanel, kTimeBaseCorrectionPanel, kChannelSynthesisPanel},
       {kSinePanel, kSweepSinePanel, kIndexList}},
      {wv::kJobFrequencyDisplay, {kFrequencyBar, kDispBar, kOperationBar}, {}},
      {wv::kJobEcgEditing, {kEcgBar, kDispPositionBar, kChannelSelectBar, kDispBar, kOperationBar, kRPointSheet}, {}},
      {wv::kJobFilterDesign, {kFilterDesignBar, kFilterParameterDialog}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CWvJobBarFunc bars;
    for (int slot : c.open) SetBarFactory(slot, Make);
    state.jobKind = c.kind;
    // Each job opens its bars through its own dispatch codes; the ECG R-point sheet is opened
    // directly.
    switch (c.kind) {
      case wv::kJobWaveDisplay:
        bars.DispatchWaveJob(job::kOpenWave, 0, &view, nullptr);
        for (std::int64_t code : {job::kOpenSine, job::kOpenSweepSine, job::kOpenIndexList, job::kOpenFourOperations,
                                  job::kOpenTimeBaseCorrection, job::kOpenChannelSynthesis})
          bars.DispatchWaveJob(code, 0, &view, nullptr);
        break;
      case wv::kJobFrequencyDisplay: bars.DispatchFrequencyJob(job::kOpenFrequency, &view, nullptr); break;
      case wv::kJobEcgEditing:
        bars.DispatchECGJob(job::kOpenEcg, 0, &view, nullptr);
        bars.OpenRPointEditSheet(3, &view);
        break;
      default:
        bars.RunFilterJob(job::kOpenFilterDesign, &view, nullptr);
        bars.RunFilterJob(job::kOpenFilterParameters, &view, nullptr);
        break;
    }
    for (int slot : c.open) ASSERT_TRUE(bars.Has(slot)) << slot;
    bars.CloseCurrentJobBars();
    for (int slot : c.open) {
      // Every opened slot must be closed unless it appears in staying.
      const bool stays = std::find(c.staying.begin(), c.staying.end(), slot) != c.staying.end();
      EXPECT_EQ(bars.Has(slot), stays) << slot;
    }
    // Factories are cleared per case so that one job's factories do not open bars in the next
    // case.
    for (int slot = 1; slot < kSlotCount; ++slot) SetBarFactory(slot, nullptr);
  }
}

// SetFirst gives one item and each Add gives a separator plus an item, so 1 + 24 × 2 = 49. The
// next Add fits only its separator and reaches the cap of 50; further Adds are ignored. GetItem
// clamps its index, so -1 reads item 0 and 60 reads item 49; odd indices are separators with empty
// text.
TEST(PopupMenuList, ItemsAlternateWithSeparatorsUpToFifty) {
  CWvPopupMenuList list;
  list.SetFirst("first");
  for (int i = 0; i < 24; ++i) list.Add("item");
  EXPECT_EQ(list.count, 49);
  list.Add("last");  // only its separator fits
  EXPECT_EQ(list.count, 50);
  EXPECT_TRUE(list.GetItem(49).IsEmpty());
  list.Add("more");
  EXPECT_EQ(list.count, 50);
  EXPECT_STREQ(list.GetItem(-1), "first");
  EXPECT_STREQ(list.GetItem(60), list.GetItem(49));
  EXPECT_STREQ(list.GetItem(2), "item");
  EXPECT_TRUE(list.GetItem(1).IsEmpty());
}

TEST_F(Bars, PopupMenuShowsUnderItsButtonWithTheFirstFiveTextItemsGreyedByFlag) {
  CButton button;
  ASSERT_TRUE(button.Create("btn", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 37), &view, 1113));
  CWvPopupMenuList list;
  list.SetFirst("a");
  for (const char* t : {"b", "c", "d", "e", "f"}) list.Add(t);
  std::vector<UINT> states;
  // While the popup is modal, the idle hook reads the state of each text item at even indices,
  // under command ID 33000 plus its index, then ends the menu.
  driver.WhenIdle([&] {
    HMENU open = list.openMenu ? list.openMenu->m_hMenu : nullptr;
    if (!open) return false;
    for (int i = 0; i < list.count; i += 2) states.push_back(::GetMenuState(open, 33000 + i, MF_BYCOMMAND));
    ::EndMenu();
    return true;
  });
  // Of the six text items, only b and e are expected greyed. Afterwards no menu stays open and the
  // button is not left pushed.
  list.ShowUnderButtonGreyed(20, &button, &view, 1, 0, 1, 1);
  EXPECT_EQ(list.pendingMenu, 12);
  ASSERT_EQ(states.size(), 6u);
  const bool greyed[6] = {false, true, false, false, true, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ((states[i] & MF_GRAYED) != 0, greyed[i]) << i;
  EXPECT_EQ(list.openMenu, nullptr);
  EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
  button.DestroyWindow();
}

TEST_F(Bars, ButtonRowSharesTheBarWidth) {
  std::vector<std::unique_ptr<CButton>> buttons;
  CWnd* row[12];
  for (int i = 0; i < 12; ++i) {
    buttons.push_back(std::make_unique<CButton>());
    buttons.back()->Create("b", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 30), &view, 1113 + i);
    row[i] = buttons.back().get();
  }
  // Twelve buttons across a 256-wide bar with offset -5 are expected at a 20-pixel pitch from x =
  // 4, each 19 wide with a one-pixel gap. They sit at the top and keep their 30-pixel height; the
  // last ends at 4 + 11 × 20 + 19 = 243.
  LayoutButtonRow(CRect(0, 0, 256, 40), -5, row);
  for (int i = 0; i < 12; ++i) {
    CRect r;
    row[i]->GetWindowRect(&r);
    view.ScreenToClient(&r);
    EXPECT_EQ(r.left, 4 + i * 20) << i;
    EXPECT_EQ(r.Width(), 19);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.Height(), 30);
  }
  for (auto& button : buttons) button->DestroyWindow();
}

}  // namespace
