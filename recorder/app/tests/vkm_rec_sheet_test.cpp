// The perspiration recording-condition sheet in the running recorder, opened from the
// perspiration job bar's "収録条件": what its recording-items and calibration pages show and
// what they store into the live conditions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/commdlg/commdlg.h"
#include "platform/dialog/afx_propsheet.h"
#include "platform/testing/test_steps.h"
#include "platform/window/window_system.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/refused_field.h"
#include "recorder/app/tests/text_fit.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/vkm_bar_ids.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/display/rec_item_sheet.h"
#include "recorder/dialogs/display/vkm_rec_item_ids.h"
#include "recorder/dialogs/display/vkm_rec_item_sheet.h"
#include "recorder/display/wave_graph.h"

namespace {

using wv::uitest::Do;
using wv::uitest::UiDriver;
using Items = CRItemPPageVKMRecItemDlg;
using Calibration = CRItemPPageVKMCALDlg;

// Each test runs the recorder from a reset settings store and opens the serial perspiration job
// with two channels, sampling choice 3 and a 90-second record length. It then opens the
// recording-condition sheet with Open or OpenFromBar, acts on it only from steps run while the
// sheet is up, and checks the live conditions once it has closed.
class VkmRecConditionSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before Start, so the run begins from the reset store and not from what an
    // earlier test saved.
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
    // Both values are set before the job is chosen; the first test expects them back on the sheet
    // as "2" channels and "10Hz ( 100ms)".
    g_pRecCondition->Live().vkmChannelCount = 2;
    g_pRecCondition->Live().vkmSamplingChoice = 3;
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 2}));
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(g_pJobState->jobKind, wv::kJobSerialPerspiration);
    // The record length is set after the job is chosen; the sheet shows 90 s as 1 minute 30
    // seconds, and the empty-field test checks that 90.0 is still stored after each refusal.
    g_pRecCondition->LiveHeader().recordLengthSec = 90.0;
  }
  // Runs the sheet through the bar's "収録条件", with the steps run inside its loop.
  void Open(std::vector<std::function<bool()>> steps) {
    // The steps are registered before the click because the click on the bar opens the sheet and
    // only returns once it has closed, so they must already be waiting to run inside its loop.
    wv::uitest::RunSteps(run.Driver(), std::move(steps));
    OpenFromBar();
  }
  void OpenFromBar() {
    CWnd* bar = g_pJobBar->Bar(wv::bars::kVkmMeasureBar);
    run.Driver().ClickControl(::GetDlgItem(bar->m_hWnd, IDC_MEASURE_CONDITIONS));
    run.Driver().PumpUntilIdle();
    // When the pump returns the sheet must have closed; a list of steps whose last step never
    // presses OK or otherwise ends the sheet fails here.
    EXPECT_EQ(Sheet(), nullptr) << "the sheet closed";
  }
  // The sheet is looked up by its caption on every call, so this returns nullptr once it has
  // closed.
  static HWND Sheet() { return UiDriver::FindByCaption("発汗収録条件"); }
  // A control that exists on only one page identifies that page: its parent is the page window.
  static HWND PageWith(int uniqueId) { return ::GetParent(UiDriver::FindControl(Sheet(), uniqueId)); }
  // Always searches the recording-items page, the one holding the channel-count list; calibration
  // controls are reached through PageWith instead, as the first test does.
  static HWND Item(int id) { return wv::apptest::Item(PageWith(IDC_VKM_ITEMS_COUNT), id); }
  static std::string Text(int id) { return wv::apptest::Text(Item(id)); }
  // Chooses list item `index` of a drop-down list as the mouse would.
  static void Choose(int id, int index) {
    // CB_SETCURSEL alone sends no notification, so CBN_SELCHANGE is sent to the page by hand and
    // the page reacts as it would to a mouse choice.
    HWND combo = Item(id);
    ::SendMessage(combo, CB_SETCURSEL, index, 0);
    ::SendMessage(::GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  // Clicks the field, then End, Shift+Home and Delete select and remove the whole line before
  // typing, all through the input queue, so the field's own limits (digits only, the name byte
  // limit) act on the typed text.
  void TypeOver(HWND field, const std::string& text) {
    run.Driver().ClickControl(field);
    run.Driver().PressKey(VK_END);
    run.Driver().PressKey(VK_HOME, wv::uitest::kShift);
    run.Driver().PressKey(VK_DELETE);
    run.Driver().TypeText(text);
  }
  void ShowPage(int index) {
    // TCM_GETITEMRECT gives the tab's rectangle in the tab control's client coordinates; clicking
    // its centre changes page the way a user would, so the page's leave handling runs.
    HWND tab = ::GetDlgItem(Sheet(), AFX_IDC_TAB_CONTROL);
    RECT r{};
    ::SendMessage(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    run.Driver().Click(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    run.Driver().PumpUntilIdle();
  }
  // Neither OK nor Apply pumps; each is the last action of a step, and the next step or
  // OpenFromBar's pump sees what it caused.
  void Ok() { run.Driver().ClickControl(UiDriver::FindControl(Sheet(), IDOK)); }
  void Apply() { run.Driver().ClickControl(UiDriver::FindControl(Sheet(), ID_APPLY_NOW)); }
  // A picture of the sheet; no caption on it is cut off.
  void Shot(const char* name) { wv::apptest::Shot(run.Driver(), Sheet(), wv::uitest::ScreenshotPath(name)); }
  // Joins the three maximum fields as h:m:s in the same form Recordable builds, so the two compare
  // as strings.
  static std::string MaxTime() {
    return Text(IDC_VKM_ITEMS_MAX_HOURS) + ":" + Text(IDC_VKM_ITEMS_MAX_MINUTES) + ":" +
           Text(IDC_VKM_ITEMS_MAX_SECONDS);
  }
  // GetRecordableTime fills hours, minutes and seconds for rate entry `clock` with `channels`
  // channels; its return value is compared with a total in seconds in the clamping test.
  static std::string Recordable(int clock, int channels) {
    int h = 0, m = 0, s = 0;
    GetRecordableTime(clock, channels, &h, &m, &s);
    return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
  }
  RecorderRun run;
};

TEST_F(VkmRecConditionSheet, ChannelsRateWidthTimeAndNamesGoIntoTheLiveSetAndTheReadoutBar) {
  Open({Do([&] {
          EXPECT_EQ(Text(IDC_VKM_ITEMS_COUNT), "2");
          EXPECT_EQ(Text(IDC_VKM_ITEMS_SAMPLING), "10Hz ( 100ms)");
          EXPECT_EQ(Text(IDC_VKM_ITEMS_MONITOR_WIDTH), "60秒");
          // The width list holds 43 entries; choosing list index 2 later is stored as axis index
          // 40, so list position and stored index differ.
          EXPECT_EQ(::SendMessage(Item(IDC_VKM_ITEMS_MONITOR_WIDTH), CB_GETCOUNT, 0, 0), 43);
          EXPECT_EQ(Text(IDC_VKM_ITEMS_MINUTES), "1");
          EXPECT_EQ(Text(IDC_VKM_ITEMS_SECONDS), "30");
          // All eight rows exist whatever the count; their checks and units are disabled, and only
          // rows below the count of two are checked.
          for (int i = 0; i < 8; ++i) {
            EXPECT_FALSE(::IsWindowEnabled(Item(Items::CheckId(i)))) << i;
            EXPECT_FALSE(::IsWindowEnabled(Item(Items::UnitId(i)))) << i;
            EXPECT_EQ(::IsDlgButtonChecked(PageWith(IDC_VKM_ITEMS_COUNT), Items::CheckId(i)) == BST_CHECKED, i < 2);
          }
          EXPECT_EQ(Text(Items::UnitId(0)), "mg/min");
          // Ten hertz with eight channels: the recordable time of rate entry 4, at most a day.
          Choose(IDC_VKM_ITEMS_COUNT, 7);
        }),
        Do([&] {
          EXPECT_EQ(MaxTime(), Recordable(4, 8));
          for (int i = 0; i < 8; ++i)
            EXPECT_EQ(::IsDlgButtonChecked(PageWith(IDC_VKM_ITEMS_COUNT), Items::CheckId(i)), BST_CHECKED) << i;
          // Going down from eight channels to three leaves rows 4 to 8 unchecked, which the
          // calibration step and the readout bar checks rely on.
          Choose(IDC_VKM_ITEMS_COUNT, 2);  // three channels
        }),
        Do([&] {
          Choose(IDC_VKM_ITEMS_SAMPLING, 1);  // 2 Hz
          Choose(IDC_VKM_ITEMS_MONITOR_WIDTH, 2);
          TypeOver(Item(Items::NameId(0)), "左手掌");
          TypeOver(Item(Items::NameId(2)), "額");
          // Two minutes with the 30 seconds already shown make 2 × 60 + 30 = 150 s, the length
          // checked after the sheet closes.
          TypeOver(Item(IDC_VKM_ITEMS_MINUTES), "2");
          Shot("vkm_sheet_items");
        }),
        Do([&] {
          ShowPage(1);
          // The calibration page is found through a control only it has; it repeats the name
          // fields under the same ids as the items page.
          HWND cal = PageWith(Calibration::P2ScaleId(7));
          EXPECT_EQ(wv::apptest::Text(::GetDlgItem(cal, Items::NameId(0))), "左手掌");
          EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(cal, Calibration::P2ScaleId(0))));
          // Point 2's voltage starts at 4.096, the same value later stored as the channel's x2.
          EXPECT_EQ(std::stod(wv::apptest::Text(::GetDlgItem(cal, Calibration::P2VoltId(0)))), 4.096);
          // Point 2 on the left and point 1 on the right, as on the analog sheet's page.
          RECT p2{}, p1{};
          ::GetWindowRect(::GetDlgItem(cal, Calibration::P2ScaleId(0)), &p2);
          ::GetWindowRect(::GetDlgItem(cal, Calibration::P1VoltId(0)), &p1);
          EXPECT_LT(p2.right, p1.left);
          EXPECT_EQ(::IsDlgButtonChecked(cal, Items::CheckId(2)), BST_CHECKED);
          // Calibration rows follow the three-channel count: row 3 checked, row 4 not.
          EXPECT_EQ(::IsDlgButtonChecked(cal, Items::CheckId(3)), BST_UNCHECKED);
          Shot("vkm_sheet_calibration");
          ShowPage(2);
          Shot("vkm_sheet_comment");
          Ok();
        })});
  const WvRecConditionSet& live = g_pRecCondition->Live();
  EXPECT_EQ(live.vkmChannelCount, 3);
  EXPECT_EQ(live.vkmSamplingChoice, 1);
  EXPECT_EQ(live.header.activeChannelCount, 3);
  // Sampling choice 1 stores a 500 ms period, i.e. 2 Hz.
  EXPECT_DOUBLE_EQ(live.header.samplingPeriodMs, 500.0);
  EXPECT_EQ(live.timeAxisIndex, 40);
  EXPECT_DOUBLE_EQ(live.header.recordLengthSec, 150.0);
  EXPECT_EQ(wv::ReadTextField(live.header.channels[0].name), "左手掌");
  EXPECT_EQ(wv::ReadTextField(live.header.channels[2].name), "額");
  // The readout bar follows the count: boxes 4..8 disabled and cleared, the set time shown.
  CWnd* readout = g_pJobBar->Bar(wv::bars::kVkmDispBar);
  // The readout bar's channel boxes are taken to have consecutive ids, so IDC_VKM_CHANNEL2 plus
  // one and plus two are the third and fourth boxes.
  constexpr int kChannel3 = IDC_VKM_CHANNEL2 + 1, kChannel4 = IDC_VKM_CHANNEL2 + 2;
  EXPECT_TRUE(::IsWindowEnabled(wv::apptest::Item(readout->m_hWnd, kChannel3)));
  EXPECT_FALSE(::IsWindowEnabled(wv::apptest::Item(readout->m_hWnd, kChannel4)));
  EXPECT_EQ(::IsDlgButtonChecked(readout->m_hWnd, kChannel4), BST_UNCHECKED);
  // The set time shows 150 s as 0 h 2 min 30 s, with hours and minutes padded to two places.
  EXPECT_EQ(wv::apptest::Text(::GetDlgItem(readout->m_hWnd, IDC_VKM_SET_TIME)), "設定:  0H: 2M:30S");
  // "ALL" selects channels 1 to 3 only.
  run.Driver().ClickControl(::GetDlgItem(readout->m_hWnd, IDC_VKM_RESET));
  EXPECT_EQ(::IsDlgButtonChecked(readout->m_hWnd, kChannel3), BST_UNCHECKED);
  run.Driver().ClickControl(::GetDlgItem(readout->m_hWnd, IDC_VKM_ALL));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g_pWaveGraph->displayOrder.liveTrace[i], i < 3 ? 1 : 0) << i;
}

TEST_F(VkmRecConditionSheet, AFasterChoiceClampsTheRecordTimeAndKeepsTheWidthInItsRange) {
  Open({Do([&] {
          // 744 hours is set before the rate change so that the faster-rate recordable time, the
          // limit the next step checks, is below it.
          TypeOver(Item(IDC_VKM_ITEMS_HOURS), "744");
          Choose(IDC_VKM_ITEMS_SAMPLING, 0);  // 1 Hz
        }),
        Do([&] {
          EXPECT_EQ(MaxTime(), Recordable(0, 2));
          // Total seconds from the three fields, e.g. 1:02:03 gives 3600 + 120 + 3 = 3723.
          const int shown = std::stoi(Text(IDC_VKM_ITEMS_HOURS)) * 3600 + std::stoi(Text(IDC_VKM_ITEMS_MINUTES)) * 60 +
                            std::stoi(Text(IDC_VKM_ITEMS_SECONDS));
          int h = 0, m = 0, s = 0;
          EXPECT_EQ(shown, static_cast<int>(GetRecordableTime(0, 2, &h, &m, &s))) << "lowered to the maximum";
          EXPECT_EQ(Text(IDC_VKM_ITEMS_MONITOR_WIDTH), "60秒");
          Ok();
        })});
  EXPECT_EQ(g_pRecCondition->Live().vkmSamplingChoice, 0);
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, 1000.0);
  // The width keeps its 60-second text, and its stored axis index stays at 38 or above.
  EXPECT_GE(g_pRecCondition->Live().timeAxisIndex, 38);
}

TEST_F(VkmRecConditionSheet, AZeroRecordTimeIsOneSecondAfterEnterRefusedOnApplyAndTenSecondsWhenStored) {
  // Expected boxes are queued before the sheet opens, since they come up inside its loop;
  // VerifyAllShown at the end fails if this one never appeared.
  run.Driver().ExpectMessageBox(wv::bars::kRecordTimeError, IDOK);
  Open({Do([&] {
          for (int id : {IDC_VKM_ITEMS_RESET_HOURS, IDC_VKM_ITEMS_RESET_MINUTES, IDC_VKM_ITEMS_RESET_SECONDS})
            run.Driver().ClickControl(Item(id));
          run.Driver().ClickControl(Item(IDC_VKM_ITEMS_SECONDS));
          // Enter goes in as a separate key press and release on the seconds field.
          wv::win::InjectKey(VK_RETURN, true);
          wv::win::InjectKey(VK_RETURN, false);
        }),
        Do([&] {
          EXPECT_EQ(Text(IDC_VKM_ITEMS_SECONDS), "1") << "Enter makes 0:00:01";
          Apply();  // one second: the warning, the sheet stays
        }),
        Do([&] {
          EXPECT_NE(Sheet(), nullptr);
          EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 1.0) << "what was entered is stored";
          TypeOver(Item(IDC_VKM_ITEMS_SECONDS), "0");
          // ShowPage clicks a tab, so the page's leave handling stores the zero length, which
          // becomes 10 s, and the field reads "10" back.
          ShowPage(1);  // leaving the page stores 0:00:00 as ten seconds
          EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 10.0);
          ShowPage(0);
          EXPECT_EQ(Text(IDC_VKM_ITEMS_SECONDS), "10");
          Ok();
        })});
  run.Driver().MessageBoxes().VerifyAllShown();
}

TEST_F(VkmRecConditionSheet, TheMeasureButtonsSetUnitsAndTheClearButtonEmptiesTheNames) {
  // A name put straight into the header before the sheet opens, to see whether the measure and
  // clear buttons keep it.
  std::strcpy(g_pRecCondition->LiveHeader().channels[1].name, "足底");
  // The four answers are used in the order the boxes appear: voltage Yes, clear names No, then
  // Yes, perspiration No.
  run.Driver().ExpectMessageBox(wv::bars::kVkmVoltageQuestion, IDYES);
  run.Driver().ExpectMessageBox(wv::bars::kVkmClearNamesQuestion, IDNO);
  run.Driver().ExpectMessageBox(wv::bars::kVkmClearNamesQuestion, IDYES);
  run.Driver().ExpectMessageBox(wv::bars::kVkmPerspirationQuestion, IDNO);
  Open({Do([&] { run.Driver().ClickControl(Item(IDC_VKM_ITEMS_VOLTAGE)); }), Do([&] {
          EXPECT_EQ(Text(Items::UnitId(0)), "V");
          EXPECT_EQ(Text(Items::UnitId(7)), "V");
          EXPECT_EQ(Text(Items::NameId(1)), "足底") << "names are kept";
          run.Driver().ClickControl(Item(IDC_VKM_ITEMS_CLEAR_NAMES));  // No
        }),
        Do([&] {
          EXPECT_EQ(Text(Items::NameId(1)), "足底");
          run.Driver().ClickControl(Item(IDC_VKM_ITEMS_CLEAR_NAMES));  // Yes
        }),
        Do([&] {
          EXPECT_EQ(Text(Items::NameId(1)), "");
          run.Driver().ClickControl(Item(IDC_VKM_ITEMS_PERSPIRATION));  // No: the units stay
        }),
        Do([&] {
          EXPECT_EQ(Text(Items::UnitId(0)), "V");
          Ok();
        })});
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(g_pRecCondition->Live().unitIndex, 1);
  EXPECT_EQ(wv::ReadTextField(g_pRecCondition->LiveHeader().channels[0].unit), "V");
  EXPECT_EQ(wv::ReadTextField(g_pRecCondition->LiveHeader().channels[1].name), "");
  // The voltage choice stores unit index 1 and "V", and leaves point 2 at 4.096.
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().channels[0].x2, 4.096);
}

// A record time field left empty (it takes digits only) is refused: one box, the sheet stays
// with the focus on the field, and nothing of the page is stored or saved.
TEST_F(VkmRecConditionSheet, AnEmptyRecordTimeKeepsTheSheetOnTheFieldAndStoresNothing) {
  // A snapshot of the header bytes, channel count, axis index and the number of file dialogs
  // shown; a refusal must leave it equal, so any store, save or file dialog shows up as a change.
  const auto state = [] {
    const WvRecConditionSet& live = g_pRecCondition->Live();
    return wv::apptest::BytesOf(live.header) + std::to_string(live.vkmChannelCount) + "/" +
           std::to_string(live.timeAxisIndex) + "/" + std::to_string(wv::commdlg::FileDialogsShown().size());
  };
  const struct {
    const char* name;
    int button;
  } cases[] = {{"ok", IDOK}, {"save-file", IDC_VKM_ITEMS_SAVE_FILE}, {"clear-names", IDC_VKM_ITEMS_CLEAR_NAMES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case queues its own refusal box before the sheet is opened again.
    run.Driver().ExpectMessageBox("整数を入力してください。", IDOK);
    // RefuseWhenUp is armed before OpenFromBar opens the sheet; `seen->opened` confirms it found
    // the sheet at all.
    const auto seen = wv::apptest::RefuseWhenUp(
        run.Driver(), {"発汗収録条件", IDC_VKM_ITEMS_COUNT, IDC_VKM_ITEMS_SECONDS, c.button}, "", state, nullptr, 0,
        wv::uitest::ScreenshotPath(std::string("vkm_sheet_refused_") + c.name));
    OpenFromBar();
    run.Driver().MessageBoxes().VerifyAllShown();
    ASSERT_TRUE(seen->opened);
    wv::apptest::ExpectRefused(*seen, "");
    EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 90.0);
  }
}

// A name field takes no more than the bytes a channel record keeps, and never half a character.
TEST_F(VkmRecConditionSheet, ANameFieldStopsAtTheBytesTheRecordKeeps) {
  Open({Do([&] {
    // In CP932 足底ﾁｬﾝﾈﾙ is 2 × 2 + 5 × 1 = 9 bytes and "1" would make 10; 左手掌の is 8 bytes and the
    // two-byte 中 would end at byte 10, so each field stops at 9 bytes.
    TypeOver(Item(Items::NameId(0)), "足底ﾁｬﾝﾈﾙ12");
    TypeOver(Item(Items::NameId(1)), "左手掌の中央");
    EXPECT_EQ(Text(Items::NameId(0)), "足底ﾁｬﾝﾈﾙ");
    EXPECT_EQ(Text(Items::NameId(1)), "左手掌の");  // the fifth character would end at byte 10
    Ok();
  })});
  EXPECT_EQ(wv::ReadTextField(g_pRecCondition->LiveHeader().channels[0].name), "足底ﾁｬﾝﾈﾙ");
  EXPECT_EQ(wv::ReadTextField(g_pRecCondition->LiveHeader().channels[1].name), "左手掌の");
}

TEST_F(VkmRecConditionSheet, ArrowsMoveAlongAColumnStoppingAtRowsOneAndEightAndEscapeDoesNotClose) {
  // 0 when nothing has the focus, so a lost focus fails the checks instead of calling GetDlgCtrlID
  // on null.
  const auto focusId = [] { return ::GetFocus() ? ::GetDlgCtrlID(::GetFocus()) : 0; };
  Open({Do([&] {
          run.Driver().ClickControl(Item(Items::NameId(0)));
          run.Driver().PressKey(VK_DOWN);
          EXPECT_EQ(focusId(), Items::NameId(1));
          run.Driver().PressKey(VK_UP);
          run.Driver().PressKey(VK_UP);
          EXPECT_EQ(focusId(), Items::NameId(0)) << "stops at row 1";
          // Row 7 is entered by a click, so the two Down presses test the stop at row 8 and not a
          // wrap from row 1.
          run.Driver().ClickControl(Item(Items::NameId(6)));
          run.Driver().PressKey(VK_DOWN);
          run.Driver().PressKey(VK_DOWN);
          EXPECT_EQ(focusId(), Items::NameId(7)) << "stops at row 8";
          // Escape goes in as a press and a release; the next step then checks that the sheet is
          // still up.
          wv::win::InjectKey(VK_ESCAPE, true);
          wv::win::InjectKey(VK_ESCAPE, false);
        }),
        Do([&] {
          EXPECT_NE(Sheet(), nullptr) << "Escape does not close the sheet";
          Ok();
        })});
}

}  // namespace
