// The recording-condition sheet's experiment-comment page in the running recorder: what it shows
// of the live header, what its fields, pickers and buttons store there, and its limits.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/base/systime.h"
#include "recorder/app/tests/rec_sheet_fixture.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/comment_page.h"
#include "recorder/dialogs/display/comment_page_ids.h"

namespace {

using wv::uitest::Do;

// Finds the comment page through the experiment-number field, which no other page has, and adds
// picker reading and typing, stamp building and header seeding to the shared sheet fixture.
class RecSheetCommentPage : public wv::apptest::RecSheetPageTest<IDC_COMMENT_NUMBER> {
 protected:
  static SYSTEMTIME Picked(int id) {
    // Zeroed first, so a picker that fills nothing reads as all zero fields.
    SYSTEMTIME t{};
    ::SendMessage(Item(id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    return t;
  }
  // Types a whole date or time into a picker, field by field from the first.
  void TypePicker(int id, const std::string& digits) {
    // The click gives the picker focus; the two Left presses move back towards its first field, so
    // "20240229" fills year, month and day in turn.
    Click(id);
    run.Driver().PressKey(VK_LEFT);
    run.Driver().PressKey(VK_LEFT);
    run.Driver().TypeText(digits);
  }
  static std::int32_t Stamp(int y, int mo, int d, int h, int mi, int s) {
    // A conversion that fails is a non-fatal failure and returns 0.
    std::int32_t stamp = 0;
    EXPECT_TRUE(wv::MakeLocalStamp(y, mo, d, h, mi, s, stamp));
    return stamp;
  }
  // The same header the page reads when it is shown and writes to on OK.
  static WvWaveHeader& Header() { return g_pRecCondition->LiveHeader(); }
  void SetHeader(int number, std::int32_t start, const char* experimenter, const char* comment) {
    Header().experimentNumber = number;
    // One stamp goes into all three start fields, so the date picker and the time picker both come
    // from it.
    Header().recordStart = Header().startDate = Header().startTime = start;
    g_pRecCondition->SetExperimenter(experimenter);
    g_pRecCondition->SetComment(comment);
  }
};

// A macro, so a failure reports the caller's line; the value is copied once, so Picked sends its
// message once per check.
#define EXPECT_PICKED(t, a, b, c, isTime) \
  do {                                    \
    const SYSTEMTIME p_ = (t);            \
    if (isTime) {                         \
      EXPECT_EQ(p_.wHour, a);             \
      EXPECT_EQ(p_.wMinute, b);           \
      EXPECT_EQ(p_.wSecond, c);           \
    } else {                              \
      EXPECT_EQ(p_.wYear, a);             \
      EXPECT_EQ(p_.wMonth, b);            \
      EXPECT_EQ(p_.wDay, c);              \
    }                                     \
  } while (0)

TEST_F(RecSheetCommentPage, ShowsTheHeaderAndStoresNumberStartExperimenterAndComment) {
  Start();
  // A negative number tests the page's lower bound.
  SetHeader(-3, Stamp(2023, 5, 7, 10, 30, 0), "佐藤", "前回の記録");
  // The steps run inside the sheet's loop, one per Do, and the sheet returns what Ok or Cancel
  // chose.
  EXPECT_EQ(Open({Do([&] { ShowPage(kCommentTab); }), Do([&] {
                    EXPECT_EQ(Text(IDC_COMMENT_NUMBER), "0") << "a negative number shows as 0";
                    // Showing the page already writes the 0 into the live header, before any OK.
                    EXPECT_EQ(Header().experimentNumber, 0) << "and is 0 in the header";
                    EXPECT_PICKED(Picked(IDC_COMMENT_DATE), 2023, 5, 7, false);
                    EXPECT_PICKED(Picked(IDC_COMMENT_TIME), 10, 30, 0, true);
                    EXPECT_EQ(Text(IDC_COMMENT_EXPERIMENTER), "佐藤");
                    EXPECT_EQ(Text(IDC_COMMENT_TEXT), "前回の記録");
                    TypeOver(Item(IDC_COMMENT_NUMBER), "12");
                    // A leap day, which the picker must accept.
                    TypePicker(IDC_COMMENT_DATE, "20240229");
                    TypePicker(IDC_COMMENT_TIME, "235959");
                    TypeOver(Item(IDC_COMMENT_EXPERIMENTER), "山田");
                    TypeOver(Item(IDC_COMMENT_TEXT), "安静時の心電図");
                  }),
                  Do([&] {
                    Shot("rec_sheet_comment_filled");
                    // The page keeps what was typed while another page is shown.
                    ShowPage(kItemsTab);
                    ShowPage(kCommentTab);
                    EXPECT_EQ(Text(IDC_COMMENT_EXPERIMENTER), "山田");
                    Ok();
                  })}),
            IDOK);
  // The date picker's 2024-02-29 and the time picker's 23:59:59 make one stamp, stored in all
  // three fields.
  const std::int32_t start = Stamp(2024, 2, 29, 23, 59, 59);
  EXPECT_EQ(Header().experimentNumber, 12);
  EXPECT_EQ(Header().recordStart, start);
  EXPECT_EQ(Header().startDate, start);
  EXPECT_EQ(Header().startTime, start);
  EXPECT_EQ(g_pRecCondition->GetExperimenter(), "山田");
  EXPECT_EQ(g_pRecCondition->GetComment(), "安静時の心電図");
}

// The date chosen with two clicks: the picker's button, then the day in the calendar it drops.
TEST_F(RecSheetCommentPage, TheDateIsPickedInItsCalendarWithTwoClicks) {
  Start();
  // The 9:30 start must survive picking only a day.
  SetHeader(1, Stamp(2024, 5, 10, 9, 30, 0), "佐藤", "記録");
  wv::uitest::UiDriver& driver = run.Driver();
  EXPECT_EQ(Open({Do([&] { ShowPage(kCommentTab); }), Do([&] {
                    wv::apptest::ClickDropButton(driver, Item(IDC_COMMENT_DATE));
                    HWND calendar = wv::uitest::UiDriver::FindByClass(MONTHCAL_CLASS);
                    ASSERT_NE(calendar, nullptr);
                    // The point of 20 May in the month the calendar shows.
                    const std::optional<POINT> day = wv::uitest::UiDriver::CalendarDayPoint(calendar, 5, 20);
                    ASSERT_TRUE(day);
                    driver.MoveMouse(calendar, *day);
                    wv::apptest::ScreenShot(driver, wv::uitest::ScreenshotPath("rec_sheet_comment_calendar_open"));
                    driver.ButtonDown(calendar, *day);
                    driver.ButtonUp(calendar, *day);
                    // Releasing the button on a day closes the calendar.
                    EXPECT_EQ(wv::uitest::UiDriver::FindByClass(MONTHCAL_CLASS), nullptr);
                    EXPECT_PICKED(Picked(IDC_COMMENT_DATE), 2024, 5, 20, false);
                    Shot("rec_sheet_comment_date_picked");
                    Ok();
                  })}),
            IDOK);
  // The picked day joined with the unchanged time picker's 09:30:00.
  EXPECT_EQ(Header().startDate, Stamp(2024, 5, 20, 9, 30, 0));
}

TEST_F(RecSheetCommentPage, NowIsOnlyShownUntilStoredAndAClearStoresThePageFirst) {
  Start();
  // A past start that differs from the fake clock in every field.
  const std::int32_t before = Stamp(2020, 1, 2, 3, 4, 5);
  SetHeader(7, before, "佐藤", "記録");
  SYSTEMTIME now{};
  now.wYear = 2026;
  now.wMonth = 12;
  now.wDay = 14;
  now.wHour = 9;
  now.wMinute = 8;
  now.wSecond = 7;
  // Fixes "now" for the Set-now button while the clock lives.
  wv::FakeWallClock clock(now);
  // Queued before Open; the driver answers the box when the page shows it.
  run.Driver().ExpectMessageBox(wv::bars::kSetNowQuestion, IDYES);
  EXPECT_EQ(Open({Do([&] { ShowPage(kCommentTab); }), Do([&] { Click(IDC_COMMENT_SET_NOW); }), Do([&] {
                    // The pickers show the fake clock's time at once, though nothing is stored
                    // yet.
                    EXPECT_PICKED(Picked(IDC_COMMENT_DATE), 2026, 12, 14, false);
                    EXPECT_PICKED(Picked(IDC_COMMENT_TIME), 9, 8, 7, true);
                    Cancel();
                  })}),
            IDCANCEL);
  EXPECT_EQ(Header().recordStart, before) << "Cancel stores nothing of the page";
  EXPECT_EQ(Header().startDate, before);

  // No to a clear changes nothing; Yes stores the page (its new date too) and empties the text.
  run.Driver().ExpectMessageBox(wv::bars::kClearCommentQuestion, IDNO);
  run.Driver().ExpectMessageBox(wv::bars::kClearExperimenterQuestion, IDYES);
  // The changed date goes to 2025-03-01 while the time picker keeps 03:04:05 from the earlier
  // start.
  EXPECT_EQ(Open({Do([&] { ShowPage(kCommentTab); }), Do([&] { TypePicker(IDC_COMMENT_DATE, "20250301"); }),
                  Do([&] { Click(IDC_COMMENT_CLEAR_TEXT); }), Do([&] {
                    // No to the clear leaves the comment text untouched.
                    EXPECT_EQ(Text(IDC_COMMENT_TEXT), "記録");
                    Click(IDC_COMMENT_CLEAR_EXPERIMENTER);
                  }),
                  Do([&] {
                    EXPECT_EQ(Text(IDC_COMMENT_EXPERIMENTER), "");
                    EXPECT_EQ(Text(IDC_COMMENT_TEXT), "記録");
                    Cancel();
                  })}),
            IDCANCEL);
  // Both queued boxes must have appeared, in their order.
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(g_pRecCondition->GetExperimenter(), "");
  EXPECT_EQ(g_pRecCondition->GetComment(), "記録");
  // Although the sheet was cancelled, the clear had already stored the page: the new date with the
  // old time.
  EXPECT_EQ(Header().recordStart, Stamp(2025, 3, 1, 3, 4, 5)) << "the clear stored the changed date";
}

TEST_F(RecSheetCommentPage, FieldsTakeWhatTheHeaderKeepsAndEscapeOrEnterDoNotCloseTheSheet) {
  Start();
  SetHeader(1, Stamp(2024, 6, 1, 12, 0, 0), "", "");
  // Ten bytes more than the text field takes.
  const std::string longComment(250, 'a');
  EXPECT_EQ(Open({Do([&] { ShowPage(kCommentTab); }), Do([&] {
                    // The reader keeps 10 bytes of the experimenter: the field takes no more.
                    TypeOver(Item(IDC_COMMENT_EXPERIMENTER), "山田太郎研究員");
                    // The field stops at its byte limit: five of the seven characters remain.
                    EXPECT_EQ(Text(IDC_COMMENT_EXPERIMENTER), "山田太郎研");
                    TypeOver(Item(IDC_COMMENT_TEXT), longComment);
                    // The text field takes 240 bytes of the 250 typed.
                    EXPECT_EQ(Text(IDC_COMMENT_TEXT), std::string(240, 'a'));
                    // Sent through the sheet's own loop so its dialog keyboard sees the key.
                    PressKeyInSheetLoop(VK_ESCAPE);
                  }),
                  Do([&] {
                    EXPECT_NE(Sheet(), nullptr) << "Escape does not close the sheet";
                    // Enter is pressed from the number field, so focus should move to the next
                    // control.
                    Click(IDC_COMMENT_NUMBER);
                    PressKeyInSheetLoop(VK_RETURN);
                  }),
                  Do([&] {
                    EXPECT_NE(Sheet(), nullptr) << "Enter moves on instead of closing the sheet";
                    EXPECT_EQ(::GetFocus(), Item(IDC_COMMENT_DATE)) << "as Tab does";
                    Ok();
                  })}),
            IDOK);
  EXPECT_EQ(g_pRecCondition->GetExperimenter(), "山田太郎研");
  // The setter keeps one byte fewer than the field holds.
  EXPECT_EQ(g_pRecCondition->GetComment(), std::string(239, 'a')) << "the setter keeps 239 bytes";
}

}  // namespace
