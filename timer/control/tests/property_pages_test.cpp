// The control's property pages in the frame that ShowProperty opens, driven as a user drives
// them: fields filled from the control, Apply writes the changed ones, Cancel drops the rest;
// the detail page's lists; the pages' help; screenshots in English and Japanese.
#include "platform/base/htmlhelp.h"
#include "platform/controls/commctrl.h"
#include "timer/control/resource.h"
#include "timer/control/tests/control_test_support.h"

namespace bqxtimer::testing {
namespace {

using wv::ole::BoolVariant;
using wv::ole::LongVariant;
using wv::ole::ShortVariant;
using wv::uitest::UiDriver;

// Both ids are looked up with FindDescendant across the whole frame rather than inside one page,
// so they name controls the frame itself holds.
constexpr int kApplyButton = 0x3021;
constexpr int kTabControl = 0x3020;

// The first visible descendant of `parent` with this id (page fields sit inside the page).
HWND FindDescendant(HWND parent, int id) {
  // Depth-first in window order: a match anywhere under an earlier child wins over a later
  // sibling, and nullptr comes back only when no window in the whole tree matches.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // The visibility test is on the parent, not the child, so a control sitting on a hidden page
    // is skipped while the same id on the shown page is found.
    if (GetDlgCtrlID(child) == id && IsWindowVisible(GetParent(child))) return child;
    if (HWND inner = FindDescendant(child, id)) return inner;
  }
  return nullptr;
}

std::string TextOf(HWND hwnd) {
  // GetWindowText cuts longer text to 255 characters and still ends it with a zero.
  char text[256] = {};
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

// Items come back in list order; an empty list gives an empty vector.
std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  const int count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// Each test gets its own control, created in SetUp. Normal precision is set first so that the
// detail page opens with its second mode chosen (modeChoice 1). Help requests are cleared so the
// help test sees only its own.
class PropertyPagesTest : public ControlTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Create(kProgId));
    host_.Put("MeasureMode", ShortVariant(TIM_MODE_NORMAL_PRECISION));
    wv::ClearHtmlHelpRequests();
  }
  // Turns off any timer a test enabled through the pages before the control goes.
  void TearDown() override { host_.Put("TimEnabled", BoolVariant(false)); }

  // Runs ShowProperty with `steps` inside the frame's loop; the frame is found first.
  bool ShowProperty(std::vector<std::function<bool()>> steps, const char* frameCaption) {
    // Put in front because every later step reads frame_; the steps are registered before the
    // ShowProperty call so that they run while the frame's loop waits.
    steps.insert(steps.begin(), [this, frameCaption] {
      frame_ = UiDriver::FindByCaption(frameCaption);
      return frame_ != nullptr;
    });
    Steps(std::move(steps));
    // The help-less host expects 0 here and a shown frame expects nonzero.
    return host_.CallLong("ShowProperty") != 0;
  }
  void ChooseTab(int index) {
    HWND tab = FindDescendant(frame_, kTabControl);
    RECT r{};
    SendMessage(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    // Clicks the centre of the tab's item rectangle; for left 10, right 70, top 2, bottom 22 that
    // is (40, 12).
    driver_.Click(tab, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void Retype(int id, const char* text) {
    HWND edit = FindDescendant(frame_, id);
    driver_.ClickControl(edit);
    // Selects all the text so typing replaces it: "10000" becomes "20000", not "1000020000".
    SendMessage(edit, EM_SETSEL, 0, -1);
    driver_.TypeText(text);
  }
  void Press(int id) { driver_.ClickControl(FindDescendant(frame_, id)); }

  TestContainer host_;
  HWND frame_ = nullptr;
};

TEST_F(PropertyPagesTest, GeneralPageAppliesTheIntervalAndEnablesOneTimerAndCancelDropsTheRest) {
  std::string shownInterval;
  // 99 is no button state, so a step that never ran cannot pass as BST_UNCHECKED.
  UINT shownCheck = 99;
  const bool shown = ShowProperty(
      {Do([&] {
        shownInterval = TextOf(FindDescendant(frame_, IDC_INTERVAL));
        shownCheck = static_cast<UINT>(SendMessage(FindDescendant(frame_, IDC_TIM_ENABLED), BM_GETCHECK, 0, 0));
        // Apply stays disabled until a field changes.
        EXPECT_FALSE(IsWindowEnabled(FindDescendant(frame_, kApplyButton)));
        EXPECT_EQ(TextOf(FindDescendant(frame_, IDCANCEL)), "Cancel");
        EXPECT_TRUE(driver_.ScreenshotWindow(frame_, Shot("bqxtimer_general_page_english")));
        Retype(IDC_INTERVAL, "20000");
        Press(IDC_TIM_ENABLED);
        EXPECT_TRUE(IsWindowEnabled(FindDescendant(frame_, kApplyButton)));
        Press(kApplyButton);
        EXPECT_EQ(host_.GetLong("Interval"), 20000);
        // The enabled flag read as a long is VARIANT_TRUE, -1.
        EXPECT_EQ(host_.GetLong("TimEnabled"), -1);
        // Typed but not applied: Cancel drops it.
        Retype(IDC_INTERVAL, "30000");
        Press(IDCANCEL);
      })},
      "Tessary BQX Timer Control Properties");
  EXPECT_TRUE(shown);
  EXPECT_EQ(shownInterval, "10000");
  EXPECT_EQ(shownCheck, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(host_.GetLong("Interval"), 20000);

  // The applied enable started exactly one timer: it fires, and disabling leaves none behind.
  // (The frame's loop moved the virtual clock while it waited: take what is due first.)
  AdvanceUntil([&] { return !host_.Arguments(eventidTimer).empty(); });
  // Counts must continue from the last one seen, not restart at 1.
  const LONG before = host_.Arguments(eventidTimer).back();
  host_.ClearEvents();
  // After the first tick, two more must come within 100 ms of virtual time.
  AdvanceUntil([&] { return host_.Arguments(eventidTimer).size() >= 2; }, 100);
  EXPECT_EQ(host_.Arguments(eventidTimer)[0], before + 1);
  EXPECT_EQ(host_.Arguments(eventidTimer)[1], before + 2);
  host_.Put("TimEnabled", BoolVariant(false));
  auto stop = Export<decltype(&TimStopTimer)>("TICORAW.DLL", "TimStopTimer");
  // Once disabled, stopping each id from 0 to 255 in the library must report an invalid id, so no
  // timer is left there.
  for (short id = 0; id < 256; ++id) EXPECT_EQ(stop(id), TIM_ERR_INVALID_ID) << "timer " << id << " still runs";
}

TEST_F(PropertyPagesTest, DetailPageOffersTheSystemTimerOnlyAndAppliesTheChosenModes) {
  std::vector<std::string> types, modes;
  // -2 is neither CB_ERR (-1) nor any real index, so an unread choice shows up.
  int typeChoice = -2, modeChoice = -2;
  std::string hiddenTypeAfterCancelFocus;
  // With timer type 1 the type list should select its only entry, index 0.
  host_.Put("TimerType", ShortVariant(1));
  ShowProperty({Do([&] { ChooseTab(1); }), Do([&] {
                  HWND typeList = FindDescendant(frame_, IDC_TIMER_TYPE_LIST);
                  HWND modeList = FindDescendant(frame_, IDC_MEASURE_MODE_LIST);
                  types = ListItems(typeList);
                  modes = ListItems(modeList);
                  typeChoice = static_cast<int>(SendMessage(typeList, CB_GETCURSEL, 0, 0));
                  modeChoice = static_cast<int>(SendMessage(modeList, CB_GETCURSEL, 0, 0));
                  EXPECT_TRUE(driver_.ScreenshotWindow(frame_, Shot("bqxtimer_detail_page_english")));
                  // A new measure mode, then the focus leaves the list for Apply.
                  driver_.ClickControl(modeList);
                  driver_.PressKey(VK_ESCAPE);
                  driver_.PressKey(VK_UP);
                  Press(kApplyButton);
                  EXPECT_EQ(host_.GetLong("MeasureMode"), 0);
                  EXPECT_EQ(TextOf(FindDescendant(frame_, IDC_MEASURE_MODE)), "0");
                  // From the timer-type list straight to Cancel: the hidden field keeps its text.
                  SetWindowText(FindDescendant(frame_, IDC_TIMER_TYPE), "7");
                  driver_.ClickControl(typeList);
                  driver_.PressKey(VK_ESCAPE);
                  HWND cancel = FindDescendant(frame_, IDCANCEL);
                  SetFocus(cancel);
                  driver_.PumpUntilIdle();
                  hiddenTypeAfterCancelFocus = TextOf(FindDescendant(frame_, IDC_TIMER_TYPE));
                  Press(IDCANCEL);
                })},
               "Tessary BQX Timer Control Properties");
  EXPECT_EQ(types, std::vector<std::string>{"1: System timer"});
  EXPECT_EQ(typeChoice, 0);
  EXPECT_EQ(modes, (std::vector<std::string>{"0: High precision", "1: Normal precision"}));
  EXPECT_EQ(modeChoice, 1);
  EXPECT_EQ(hiddenTypeAfterCancelFocus, "7");
  EXPECT_EQ(host_.GetLong("TimerType"), 1);
}

TEST_F(PropertyPagesTest, PagesReadWellInJapanese) {
  // 1041 selects Japanese resources; the base fixture's destructor sets the override back to 0.
  wv::SetLanguageOverride(1041);
  std::string generalCaption, detailCaption, types;
  ShowProperty({Do([&] {
                  EXPECT_TRUE(driver_.ScreenshotWindow(frame_, Shot("bqxtimer_general_page_japanese")));
                  EXPECT_EQ(TextOf(FindDescendant(frame_, IDC_TIM_ENABLED)), "タイマを有効にする");
                  ChooseTab(1);
                }),
                Do([&] {
                  EXPECT_TRUE(driver_.ScreenshotWindow(frame_, Shot("bqxtimer_detail_page_japanese")));
                  // front() needs the list to hold at least one item.
                  types = ListItems(FindDescendant(frame_, IDC_TIMER_TYPE_LIST)).front();
                  Press(IDCANCEL);
                })},
               "Tessary BQX Timer Controlのプロパティ");
  EXPECT_EQ(types, "1: システムタイマ");
}

TEST_F(PropertyPagesTest, EachPagesHelpOpensTheHelpFileAtItsContext) {
  // Pairs each page's class id with its help context: 1000 for the general page, 2000 for the
  // detail page.
  for (const auto& [clsid, context] : {std::pair{CLSID_BqxTimerPropPage, 1000u}, std::pair{CLSID_DetailPpg, 2000u}}) {
    IPropertyPage* page = nullptr;
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, reinterpret_cast<void**>(&page)),
        S_OK);
    EXPECT_EQ(page->Help(nullptr), S_OK);
    page->Release();
    // SetUp cleared the requests, and each turn of the loop adds one, so back() is always the one
    // this page just made.
    const auto requests = wv::HtmlHelpRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().file, "C:\\Windows\\System32\\BQXTIMER.CHM");
    EXPECT_EQ(requests.back().command, HH_HELP_CONTEXT);
    EXPECT_EQ(requests.back().data, context);
  }
}

TEST_F(PropertyPagesTest, ShowPropertyWithoutAHostWindowShowsNothing) {
  TestContainer windowless;
  // The host window is destroyed before the control is created, so the handle the site hands out
  // names no live window and the frame would have no owner.
  DestroyWindow(windowless.Window());
  // The site answers no window: there is no owner for the frame.
  ASSERT_TRUE(windowless.Create(kProgId));
  EXPECT_EQ(windowless.CallLong("ShowProperty"), 0);
}

}  // namespace
}  // namespace bqxtimer::testing
