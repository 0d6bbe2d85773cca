// The recording-condition sheet in the running recorder, opened from the recording bar's
// "収録条件" and driven with clicks and keys: what its recording-items page shows and what it
// stores into the live conditions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/tests/rec_sheet_fixture.h"
#include "recorder/app/tests/refused_field.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/display/rec_item_ids.h"
#include "recorder/dialogs/display/rec_item_sheet.h"

namespace {

using wv::apptest::HighlightedItem;
using wv::uitest::Do;
using wv::uitest::UiDriver;
using Page = CRItemPPageRecItemDlg;

constexpr int k20kHz = 24;  // allows 8 channels

class RecConditionSheet : public wv::apptest::RecSheetPageTest<IDC_ITEMS_MONITOR_WIDTH> {
 protected:
  static bool Checked(int k) { return ::IsDlgButtonChecked(Page(), Page::InputId(k)) == BST_CHECKED; }
  void TypeInto(int id, const std::string& text) { TypeOver(Item(id), text); }
};

// The sheet is opened twice. The first time, the live axis is set to the whole-record value, which
// is not one of the listed spans. The second time, a listed span is chosen by typing its name into
// the box.
TEST_F(RecConditionSheet, TheWholeRecordSpanSurvivesTheItemsPageAndAListedSpanReplacesIt) {
  Start();
  // This is set before Open so that the page reads it as it starts. The whole-record value lies
  // outside the 49 list entries, yet the box must still show the whole-record text.
  g_pRecCondition->Live().timeAxisIndex = wv::kWholeRecordAxis;
  EXPECT_EQ(Open({Do([&] {
              EXPECT_EQ(Text(IDC_ITEMS_MONITOR_WIDTH), "全収録時間");
              HWND width = Item(IDC_ITEMS_MONITOR_WIDTH);
              // There are 49 listed spans, at indexes 0 to 48, running from the ten-second entry
              // to the 24-hour one. The whole-record text shown above is not among them.
              ASSERT_EQ(::SendMessage(width, CB_GETCOUNT, 0, 0), 49);
              // CB_GETLBTEXT is given no length, so each buffer has to hold the longest entry read
              // into it.
              char first[32] = {}, last[32] = {};
              ::SendMessage(width, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
              ::SendMessage(width, CB_GETLBTEXT, 48, reinterpret_cast<LPARAM>(last));
              EXPECT_STREQ(first, "10秒");
              EXPECT_STREQ(last, "24時間");
              // These are the conditions Start sets up: four channels, 1 kHz and 30 s. The later
              // tests rely on them too, for example the unchanged 30 s in the refusal tests and
              // the 1KHz label in the display-job test.
              EXPECT_EQ(Text(IDC_ITEMS_CHANNEL_COUNT), "4");
              EXPECT_EQ(Text(IDC_ITEMS_RATE), "1KHz");
              EXPECT_EQ(Text(IDC_ITEMS_SECONDS), "30");
              Shot("rec_sheet_items_whole_record");
              Ok();
            })}),
            IDOK);
  EXPECT_EQ(g_pRecCondition->Live().timeAxisIndex, wv::kWholeRecordAxis) << "not turned into entry 0";
  // Choosing the axis leaves the record length alone, so it stays at the default 30 s.
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 30.0);

  // Typing a listed span's name selects it. FindTimeAxisIndexByName maps the same text to the
  // index the live set must hold after OK.
  EXPECT_EQ(Open({Do([&] { TypeInto(IDC_ITEMS_MONITOR_WIDTH, "2分"); }), Do([&] { Ok(); })}), IDOK);
  EXPECT_EQ(g_pRecCondition->Live().timeAxisIndex, FindTimeAxisIndexByName("2分"));
}

// Two clicks as a user gives them: one on the list's button, one on "1KHz" in the open list.
TEST_F(RecConditionSheet, TwoClicksOnTheRateListChooseOneKilohertz) {
  // This is a rate-table index, not a frequency. The header is written with its period and then
  // ApplyAfterChange is called, so the page opens on 100Hz rather than the default 1KHz.
  constexpr int k100Hz = 8;
  Start();
  g_pRecCondition->LiveHeader().samplingPeriodMs = wv::RatePeriodMs(k100Hz);
  g_pRecCondition->ApplyAfterChange();
  UiDriver& driver = run.Driver();
  EXPECT_EQ(Open({Do([&] {
              HWND rate = Item(IDC_ITEMS_RATE);
              ASSERT_EQ(Text(IDC_ITEMS_RATE), "100Hz");
              // The null check stops the mouse calls below from being sent to a list that never
              // opened.
              HWND list = wv::apptest::DropComboList(driver, rate);
              ASSERT_NE(list, nullptr);
              // This is the point of the 1KHz row in the dropped list. It is used both for the
              // hover and for the two halves of the click.
              const POINT oneK = wv::apptest::DroppedItemPoint(rate, list, "1KHz");
              // Before the pointer moves, the highlight sits on the current selection, 100Hz.
              EXPECT_EQ(HighlightedItem(list), ::SendMessage(rate, CB_GETCURSEL, 0, 0)) << "opens on the choice";
              driver.MoveMouse(list, oneK);
              // Passing -1 as the start index makes CB_FINDSTRINGEXACT search the whole list from
              // its first entry.
              EXPECT_EQ(HighlightedItem(list), ::SendMessage(rate, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                             reinterpret_cast<LPARAM>("1KHz")))
                  << "lit under the pointer";
              wv::apptest::ScreenShot(driver, wv::uitest::ScreenshotPath("rec_sheet_rate_list_open"));
              // The press and the release are sent separately, as a user gives them. The list must
              // have closed after the release: no WC_COMBOLBOX window remains.
              driver.ButtonDown(list, oneK);
              driver.ButtonUp(list, oneK);
              EXPECT_EQ(UiDriver::FindByClass(WC_COMBOLBOX), nullptr);
              EXPECT_EQ(Text(IDC_ITEMS_RATE), "1KHz");
              Shot("rec_sheet_rate_chosen_by_mouse");
              Ok();
            })}),
            IDOK);
  // OK stores the choice as a sampling period, compared here through RatePeriodMs of the 1 kHz
  // index.
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, wv::RatePeriodMs(k1kHz));
}

TEST_F(RecConditionSheet, AllChannelsAtARateForEightFallBackToTheFastestRateForSixteen) {
  Start();
  // Exactly this box is expected, answered with OK. VerifyAllShown after the sheet closes proves
  // that it appeared.
  run.Driver().ExpectMessageBox(wv::bars::kTooManyChannelsWarning, IDOK);
  // The rate is typed in its own step, so the page already holds 20KHz before Set-all is clicked
  // in the next one.
  EXPECT_EQ(Open({Do([&] { TypeInto(IDC_ITEMS_RATE, "20KHz"); }), Do([&] {
                    EXPECT_EQ(Text(IDC_ITEMS_RATE), "20KHz");
                    Click(IDC_ITEMS_SET_ALL);
                  }),
                  Do([&] {
                    for (int k = 0; k < wv::kChannelCount; ++k) EXPECT_TRUE(Checked(k)) << k;
                    EXPECT_EQ(Text(IDC_ITEMS_CHANNEL_COUNT), "16");
                    // With sixteen channels the rate falls to 10KHz, the fastest listed rate
                    // allowed for sixteen.
                    EXPECT_EQ(Text(IDC_ITEMS_RATE), "10KHz");
                    Shot("rec_sheet_items_all_channels");
                    Ok();
                  })}),
            IDOK);
  run.Driver().MessageBoxes().VerifyAllShown();
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  EXPECT_EQ(h.activeChannelCount, 16);
  // k20kHz - 2 is the table index of the 10KHz entry shown above.
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, wv::RatePeriodMs(k20kHz - 2));
}

TEST_F(RecConditionSheet, AZeroRecordTimeIsRefusedOnOkAndTenSecondsStored) {
  Start();
  // The refusal box is answered with OK. The sheet still ends with IDOK, and the stored time is 10
  // s: neither the typed 0 nor the former 30.
  run.Driver().ExpectMessageBox(wv::bars::kRecordTimeError, IDOK);
  EXPECT_EQ(Open({Do([&] {
              TypeInto(IDC_ITEMS_SECONDS, "0");
              Ok();
            })}),
            IDOK);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 10.0);
}

TEST_F(RecConditionSheet, NoChannelTickedStoresChannelOne) {
  Start();
  // Reset-all unticks every channel, so the page counts 0. On OK the page stores channel 1 alone:
  // a count of 1 with flag 0 set.
  EXPECT_EQ(Open({Do([&] { Click(IDC_ITEMS_RESET_ALL); }), Do([&] {
                    EXPECT_EQ(Text(IDC_ITEMS_CHANNEL_COUNT), "0");
                    Ok();
                  })}),
            IDOK);
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  EXPECT_EQ(h.activeChannelCount, 1);
  EXPECT_EQ(h.inputFlags[0], 1);
}

TEST_F(RecConditionSheet, TheClearButtonsEmptyAllNamesOrUnitsUnlessTheUserSaysNo) {
  Start();
  // Names and a unit are written straight into the live header before opening. Channel 16's name
  // is among them, so the check after OK proves that every row is cleared, not only the first.
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  std::strcpy(h.channels[0].name, "心電図");
  std::strcpy(h.channels[15].name, "呼吸");
  std::strcpy(h.channels[0].unit, "mV");
  // The boxes are expected in the order of the clicks. The units question comes first and is
  // answered No, which leaves "mV" standing; the names question is answered Yes.
  run.Driver().ExpectMessageBox(wv::bars::kClearUnitsQuestion, IDNO);
  run.Driver().ExpectMessageBox(wv::bars::kClearNamesQuestion, IDYES);
  EXPECT_EQ(Open({Do([&] { Click(IDC_ITEMS_CLEAR_UNITS); }), Do([&] { Click(IDC_ITEMS_CLEAR_NAMES); }), Do([&] {
                    EXPECT_EQ(Text(Page::NameId(0)), "");
                    EXPECT_EQ(Text(Page::UnitId(0)), "mV");
                    Ok();
                  })}),
            IDOK);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_STREQ(h.channels[0].name, "");
  EXPECT_STREQ(h.channels[15].name, "");
  EXPECT_STREQ(h.channels[0].unit, "mV");
}

// The spin lambda clicks a quarter of the way into the upper or lower half of the spin's client
// area, well inside the half it means.
TEST_F(RecConditionSheet, TheSpinsWrapAndRefuseATimeBeyondTheMaximum) {
  Start();
  // Clicks the upper (up) or lower (down) half of a spin.
  const auto spin = [&](int id, bool up) {
    CRect r;
    ::GetClientRect(Item(id), &r);
    run.Driver().Click(Item(id), POINT{r.Width() / 2, up ? r.Height() / 4 : r.Height() * 3 / 4});
  };
  // 60 s is 0:01:00. The first click takes the seconds down from 0 to 59 without borrowing,
  // leaving 0:01:59. The second takes the minutes from 1 to 0. The third would wrap the minutes to
  // 59, giving 0:59:59, and is refused. That leaves 0:00:59, which is 59 s.
  g_pRecCondition->LiveHeader().recordLengthSec = 60.0;
  EXPECT_EQ(Open({Do([&] { spin(IDC_ITEMS_SECONDS_SPIN, false); }),  // 0 down wraps to 59
                  Do([&] {
                    EXPECT_EQ(Text(IDC_ITEMS_SECONDS), "59");
                    spin(IDC_ITEMS_MINUTES_SPIN, false);
                  }),
                  Do([&] {
                    EXPECT_EQ(Text(IDC_ITEMS_MINUTES), "0");
                    spin(IDC_ITEMS_MINUTES_SPIN, false);  // 0:59:59 exceeds 0:50:54 at 1 kHz x 4
                  }),
                  Do([&] {
                    EXPECT_EQ(Text(IDC_ITEMS_MINUTES), "0") << "refused";
                    Ok();
                  })}),
            IDOK);
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 59.0);
}

TEST_F(RecConditionSheet, SaveWritesTheItemsFileAndReadBringsThemBackOntoThePage) {
  Start();
  wv::commdlg::ResetScript();
  // Each ExpectFile answers the next file dialog. The old file is removed first, so the exists
  // check proves that the save wrote it.
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  const std::string file = "C:\\data\\items.rit";
  std::filesystem::remove(*wv::ToLinuxPath(file));
  wv::commdlg::ExpectFile(file);
  // Zero-based inputs 4 and 5 are ticked on top of the default four channels, which makes six.
  EXPECT_EQ(Open({Do([&] { Click(Page::InputId(4)); }), Do([&] { Click(Page::InputId(5)); }),
                  Do([&] { Click(IDC_ITEMS_SAVE_FILE); }), Do([&] {
                    EXPECT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(file)));
                    Click(IDC_ITEMS_RESET_ALL);
                  }),
                  Do([&] {
                    EXPECT_EQ(Text(IDC_ITEMS_CHANNEL_COUNT), "0");
                    // The second answer is queued only now, for the dialog the read button opens.
                    wv::commdlg::ExpectFile(file);
                    Click(IDC_ITEMS_LOAD_FILE);
                  }),
                  Do([&] {
                    EXPECT_EQ(Text(IDC_ITEMS_CHANNEL_COUNT), "6");
                    EXPECT_TRUE(Checked(5));
                    ::SendMessage(Sheet(), WM_COMMAND, IDCANCEL, 0);
                  })}),
            IDCANCEL);
  // The sheet was cancelled, yet the live set holds the six channels that the read brought back.
  EXPECT_EQ(g_pRecCondition->LiveHeader().activeChannelCount, 6);
}

TEST_F(RecConditionSheet, KeysMoveThroughTheRowsNormaliseTheTimeAndEscapeDoesNotClose) {
  Start();
  // Returns 0 when no window has the focus, so the comparisons below fail instead of passing a
  // null window to GetDlgCtrlID.
  const auto focusId = [] { return ::GetFocus() ? ::GetDlgCtrlID(::GetFocus()) : 0; };
  EXPECT_EQ(Open({Do([&] {
                    Click(Page::NameId(0));
                    run.Driver().PressKey(VK_DOWN);
                    EXPECT_EQ(focusId(), Page::NameId(1));
                    run.Driver().PressKey(VK_UP);
                    // The first Up returns to row 1; the second would leave the table and is
                    // ignored.
                    run.Driver().PressKey(VK_UP);
                    EXPECT_EQ(focusId(), Page::NameId(0)) << "stops at row 1";
                    Click(Page::UnitId(15));
                    // Page Down from row 16's unit goes round to row 1. Either column of that row
                    // is accepted.
                    run.Driver().PressKey(VK_NEXT);
                    EXPECT_TRUE(focusId() == Page::NameId(0) || focusId() == Page::UnitId(0)) << "round to row 1";
                    PressKeyInSheetLoop(VK_ESCAPE);
                  }),
                  Do([&] {
                    EXPECT_NE(Sheet(), nullptr) << "Escape does not close the sheet";
                    // With the default 0:00:30, typing 0 into the seconds makes a total of zero.
                    // Enter raises it to one second, and one second is what OK stores.
                    TypeInto(IDC_ITEMS_SECONDS, "0");
                    run.Driver().PressKey(VK_RETURN);
                    EXPECT_EQ(Text(IDC_ITEMS_SECONDS), "1") << "at least one second";
                    Ok();
                  })}),
            IDOK);
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 1.0);
}

// A record time field left empty (it takes digits only) is refused wherever the page reads its
// fields: one box, the sheet stays with the focus on the field, and nothing of the page is
// stored, counted or saved.
TEST_F(RecConditionSheet, AnEmptyRecordTimeKeepsTheSheetOnTheFieldAndStoresNothing) {
  Start();
  // The state string joins the header's bytes, the time-axis index and the number of file dialogs
  // shown. Any field stored, or any file dialog opened by the save case, therefore shows up as a
  // change.
  const auto state = [] {
    const WvRecConditionSet& live = g_pRecCondition->Live();
    return wv::apptest::BytesOf(live.header) + std::to_string(live.timeAxisIndex) + "/" +
           std::to_string(wv::commdlg::FileDialogsShown().size());
  };
  // Each case uses either a button or a key; the one it does not use is 0.
  struct Case {
    const char* name;
    int button;
    int key;
  };
  const Case cases[] = {
      {"ok", IDOK, 0},
      {"return", 0, VK_RETURN},
      {"save-file", IDC_ITEMS_SAVE_FILE, 0},
      {"channel-box", Page::InputId(5), 0},
      {"clear-names", IDC_ITEMS_CLEAR_NAMES, 0},  // refused before its question
  };
  // Every case opens a fresh sheet through RunDialog and expects exactly one box.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.Driver().ExpectMessageBox("整数を入力してください。", IDOK);
    // The record-time field is emptied, which is the empty text passed here. Then the case's
    // button or key is used on the page named by the monitor-width control, inside the sheet with
    // this caption.
    const auto seen = wv::apptest::RefuseWhenUp(
        run.Driver(), {"収録条件", IDC_ITEMS_MONITOR_WIDTH, IDC_ITEMS_SECONDS, c.button, c.key}, "", state, nullptr, 0,
        wv::uitest::ScreenshotPath(std::string("rec_sheet_refused_") + c.name));
    // Every case ends with the sheet cancelled, including the ok and return cases.
    EXPECT_EQ(wv::bars::RunDialog(wv::bars::kRecConditionSheet, run.View()), IDCANCEL);
    run.Driver().MessageBoxes().VerifyAllShown();
    // ASSERT stops the loop if the sheet never came up, because what was seen would then be empty.
    ASSERT_TRUE(seen->opened);
    wv::apptest::ExpectRefused(*seen, "");
    // The record length keeps the default 30 s after each case.
    EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 30.0);
  }
}

// The name and unit fields take no more than the bytes a channel record keeps, and never half
// a character: what a field shows is what is stored.
TEST_F(RecConditionSheet, NameAndUnitFieldsStopAtTheBytesTheRecordKeeps) {
  Start();
  struct Case {
    const char* typed;
    const char* kept;
  };
  // The limit is 9 bytes. Twelve ASCII letters keep nine. Full-width characters take two bytes
  // each, so four of them make 8 bytes, and a fifth would end at byte 10. Five half-width
  // characters take 5 bytes, and two full-width ones bring the total to 9.
  const Case cases[] = {
      {"abcdefghijkl", "abcdefghi"},
      {"心電図ｃｈ１", "心電図ｃ"},  // a double-byte character would end at byte 10
      {"ﾁｬﾝﾈﾙ名前です", "ﾁｬﾝﾈﾙ名前"},
  };
  // The same text goes into the name and the unit of rows 1 to 3, so both columns are held to the
  // limit.
  EXPECT_EQ(Open({Do([&] {
              for (int k = 0; k < 3; ++k) {
                TypeInto(Page::NameId(k), cases[k].typed);
                TypeInto(Page::UnitId(k), cases[k].typed);
                EXPECT_EQ(Text(Page::NameId(k)), cases[k].kept);
                EXPECT_EQ(Text(Page::UnitId(k)), cases[k].kept);
              }
              Shot("rec_sheet_names_at_their_limit");
              Ok();
            })}),
            IDOK);
  // The stored records must match what the fields showed, byte for byte, as read back through
  // ReadTextField.
  for (int k = 0; k < 3; ++k) {
    const WvChannelRecord& r = g_pRecCondition->LiveHeader().channels[k];
    EXPECT_EQ(wv::ReadTextField(r.name), cases[k].kept) << k;
    EXPECT_EQ(wv::ReadTextField(r.unit), cases[k].kept) << k;
  }
}

// The rate list dropped with Alt+Down and moved on with Down: Enter, which the page turns into Tab,
// moves the focus on and the list closes keeping the item; Escape closes it bringing back the
// item it opened on, and the sheet stays.
TEST_F(RecConditionSheet, EnterMovesOnFromTheDroppedRateListKeepingTheItemAndEscapeRestoresIt) {
  // This is the table entry after 1 kHz. From 1KHz, one Down shows 1.5KHz; from 1.5KHz, one Down
  // shows 2KHz.
  constexpr int k1500Hz = k1kHz + 1;
  Start();
  using wv::uitest::kAlt, wv::uitest::QueueKey;
  HWND rate = nullptr;
  const auto dropped = [&] { return ::SendMessage(rate, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  // The focus may sit in the combo's child edit rather than in the combo itself, so both count.
  const auto focusInRate = [&] { return ::GetFocus() == rate || ::IsChild(rate, ::GetFocus()); };
  EXPECT_EQ(Open({Do([&] {
                    rate = Item(IDC_ITEMS_RATE);
                    Click(IDC_ITEMS_RATE);
                    ASSERT_TRUE(focusInRate());
                    QueueKey(VK_DOWN, kAlt);
                    QueueKey(VK_DOWN);
                  }),
                  Do([&] {
                    EXPECT_TRUE(dropped());
                    EXPECT_EQ(Text(IDC_ITEMS_RATE), "1.5KHz");
                    QueueKey(VK_RETURN);
                  }),
                  Do([&] {
                    EXPECT_FALSE(dropped()) << "the list closes as the focus moves on";
                    EXPECT_EQ(UiDriver::FindByClass(WC_COMBOLBOX), nullptr);
                    EXPECT_FALSE(focusInRate());
                    EXPECT_EQ(Text(IDC_ITEMS_RATE), "1.5KHz");
                    Shot("rec_sheet_rate_list_after_enter");
                    // The list reopens on 1.5KHz, which Enter kept, so the Down below shows 2KHz.
                    Click(IDC_ITEMS_RATE);
                    QueueKey(VK_DOWN, kAlt);
                    QueueKey(VK_DOWN);
                  }),
                  Do([&] {
                    EXPECT_TRUE(dropped());
                    EXPECT_EQ(Text(IDC_ITEMS_RATE), "2KHz");
                    QueueKey(VK_ESCAPE);
                  }),
                  Do([&] {
                    EXPECT_NE(Sheet(), nullptr) << "Escape does not close the sheet";
                    EXPECT_FALSE(dropped());
                    EXPECT_EQ(UiDriver::FindByClass(WC_COMBOLBOX), nullptr);
                    EXPECT_EQ(Text(IDC_ITEMS_RATE), "1.5KHz") << "the item the list opened on";
                    EXPECT_TRUE(focusInRate());
                    Shot("rec_sheet_rate_list_after_escape");
                    if (dropped())
                      ::SendMessage(rate, CB_SHOWDROPDOWN, FALSE, 0);  // lets OK end the sheet after a failure
                    Ok();
                  })}),
            IDOK);
  // Escape put 1.5KHz back, so 1.5KHz is what OK stores.
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, wv::RatePeriodMs(k1500Hz));
}

TEST_F(RecConditionSheet, ABoardOfEightChannelsDisablesAndClearsRowsNineToSixteen) {
  // Start is given a board that reports 8 channels.
  Start(8);
  ASSERT_EQ(g_pADRecord->maxChannels, 8);
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  // Channel 11 is ticked and named before the sheet opens, on a board that lacks it.
  h.inputFlags[10] = 1;
  std::strcpy(h.channels[10].name, "呼吸");
  EXPECT_EQ(Open({Do([&] {
              for (int k = 0; k < wv::kChannelCount; ++k) {
                // Rows 1 to 8 are enabled and rows 9 to 16 are disabled, in both the input box and
                // the name.
                EXPECT_EQ(::IsWindowEnabled(Item(Page::InputId(k))) != FALSE, k < 8) << k;
                EXPECT_EQ(::IsWindowEnabled(Item(Page::NameId(k))) != FALSE, k < 8) << k;
              }
              Shot("rec_sheet_items_eight_channel_board");
              ::SendMessage(Sheet(), WM_COMMAND, IDCANCEL, 0);
            })}),
            IDCANCEL);
  // The sheet was cancelled and the row is still cleared. The clearing happened when the page
  // opened, not on OK.
  EXPECT_EQ(h.inputFlags[10], 0);
  EXPECT_STREQ(h.channels[10].name, "");
}

TEST_F(RecConditionSheet, ADisplayJobChangesOnlyNamesAndUnits) {
  Start();
  // A display job. Only names and units stay editable; the rate is shown in a label while its list
  // is disabled.
  g_pJobState->jobKind = wv::kJobWaveDisplay;
  EXPECT_EQ(Open({Do([&] {
              for (int id : {IDC_ITEMS_RATE, IDC_ITEMS_MONITOR_WIDTH, IDC_ITEMS_SET_ALL, IDC_ITEMS_RESET_SECONDS,
                             Page::InputId(0)})
                EXPECT_FALSE(::IsWindowEnabled(Item(id))) << id;
              EXPECT_EQ(Text(IDC_ITEMS_RATE_LABEL), "1KHz");
              TypeInto(Page::NameId(0), "心電図");
              TypeInto(IDC_ITEMS_SECONDS, "5");  // read-only: nothing happens
              Shot("rec_sheet_items_display_job");
              Ok();
            })}),
            IDOK);
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  EXPECT_STREQ(h.channels[0].name, "心電図");
  // Record time and rate keep the defaults, despite the 5 typed into the seconds.
  EXPECT_DOUBLE_EQ(h.recordLengthSec, 30.0);
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, wv::RatePeriodMs(k1kHz));
}

TEST_F(RecConditionSheet, ChangingChannelsOverARecordingAsksAndNoRestoresThem) {
  Start();
  // A stopped recording holding data makes the page ask before channels change.
  g_pADRecord->state = wv::rec::kStateStopped;
  g_pADRecord->endCount = 2001;  // 2 s at 1 kHz
  run.Driver().ExpectMessageBox(wv::bars::kDiscardRecordingQuestion, IDNO);
  EXPECT_EQ(Open({Do([&] { Click(Page::InputId(5)); }), Do([&] { Ok(); })}), IDOK);
  run.Driver().MessageBoxes().VerifyAllShown();
  // After No, channel 6 stays off even though the sheet ended with IDOK.
  EXPECT_EQ(g_pRecCondition->LiveHeader().inputFlags[5], 0);
  EXPECT_EQ(g_pADRecord->endCount, 2001) << "the recording is kept";

  run.Driver().ExpectMessageBox(wv::bars::kDiscardRecordingQuestion, IDYES);
  EXPECT_EQ(Open({Do([&] { Click(Page::InputId(5)); }), Do([&] { Ok(); })}), IDOK);
  run.Driver().MessageBoxes().VerifyAllShown();
  // After Yes, the change is stored and the recording is dropped.
  EXPECT_EQ(g_pRecCondition->LiveHeader().inputFlags[5], 1);
  EXPECT_EQ(g_pADRecord->endCount, 0) << "the recording is discarded";
}

// The maximum record time shown is the one kept: at 100 kHz the memory of this run holds four
// channels for 30 s (0:00:30 shown), and a longer time typed into any part is refused wherever
// the page takes it, with the focus on the part at which the time passes the maximum; nothing
// is stored. The maximum itself is taken.
TEST_F(RecConditionSheet, ARecordTimeTypedBeyondTheMaximumIsRefusedOnTheFieldAndTheMaximumTaken) {
  Start();
  // This is a rate-table index. At this rate the maximum is 0:00:30, and 20 s lies within it, so
  // the state before each case is valid.
  constexpr int k100kHz = 30;
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  h.samplingPeriodMs = wv::RatePeriodMs(k100kHz);
  h.recordLengthSec = 20.0;
  g_pRecCondition->ApplyAfterChange();
  // Header bytes and the file-dialog count. A stored field or an opened save dialog shows up as a
  // change.
  const auto state = [] {
    return wv::apptest::BytesOf(g_pRecCondition->LiveHeader()) + "/" +
           std::to_string(wv::commdlg::FileDialogsShown().size());
  };
  struct Case {
    const char* name;
    int field;
    const char* typed;
    int button;
    int key;
  };
  const Case cases[] = {
      {"minutes-ok", IDC_ITEMS_MINUTES, "15", IDOK, 0},  // 0:15:20
      {"hours-ok", IDC_ITEMS_HOURS, "1", IDOK, 0},       // 1:00:20
      {"seconds-return", IDC_ITEMS_SECONDS, "31", 0, VK_RETURN},
      {"seconds-save-file", IDC_ITEMS_SECONDS, "45", IDC_ITEMS_SAVE_FILE, 0},  // before its file dialog
  };
  // This is the box text for a maximum of 0:00:30, and every case expects the same one.
  const std::string refusal = wv::bars::RecordTimeBeyondMaximumText(0, 0, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.Driver().ExpectMessageBox(refusal, IDOK);
    const auto seen = wv::apptest::RefuseWhenUp(
        run.Driver(), {"収録条件", IDC_ITEMS_MONITOR_WIDTH, c.field, c.button, c.key}, c.typed, state, nullptr, 0,
        wv::uitest::ScreenshotPath(std::string("rec_sheet_beyond_maximum_") + c.name));
    EXPECT_EQ(wv::bars::RunDialog(wv::bars::kRecConditionSheet, run.View()), IDCANCEL);
    run.Driver().MessageBoxes().VerifyAllShown();
    // ASSERT stops the loop if the sheet never came up.
    ASSERT_TRUE(seen->opened);
    wv::apptest::ExpectRefused(*seen, c.typed);
    // The record length keeps its 20 s after every case.
    EXPECT_DOUBLE_EQ(h.recordLengthSec, 20.0);
  }
  // The refusal as the user sees it, then the maximum typed.
  EXPECT_EQ(Open({Do([&] {
                    // The maximum's fields show no leading zeros.
                    EXPECT_EQ(Text(IDC_ITEMS_MAX_HOURS) + ":" + Text(IDC_ITEMS_MAX_MINUTES) + ":" +
                                  Text(IDC_ITEMS_MAX_SECONDS),
                              "0:0:30");
                    TypeInto(IDC_ITEMS_MINUTES, "15");
                    // The box is expected to stay on screen, so the next step can shoot and
                    // confirm it.
                    run.Driver().ExpectMessageBoxOnScreen(refusal);
                    InjectClick(UiDriver::FindControl(Sheet(), IDOK));  // the sheet's loop takes it
                  }),
                  [&] {
                    return wv::apptest::ShootAndConfirmMessageBox(
                        run.Driver(), wv::uitest::ScreenshotPath("rec_sheet_beyond_maximum_box"));
                  },
                  Do([&] {
                    // The focus returns to the minutes, where 0:15:20 first passed the maximum.
                    EXPECT_EQ(::GetFocus(), Item(IDC_ITEMS_MINUTES));
                    Shot("rec_sheet_beyond_maximum_after_box");
                    TypeInto(IDC_ITEMS_MINUTES, "0");
                    TypeInto(IDC_ITEMS_SECONDS, "30");
                    // 0:00:30 equals the maximum and is taken.
                    Ok();
                  })}),
            IDOK);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_DOUBLE_EQ(h.recordLengthSec, 30.0);
}

}  // namespace
