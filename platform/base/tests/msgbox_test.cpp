/*
 * Tests how message boxes get their answers and where their text goes. A script of expected boxes
 * answers boxes in the order they were expected and records each one shown. With no script, a set
 * presenter answers when WV_HEADLESS is not "1"; with no screen, the box's default button is taken
 * and the box is printed to stderr. String-table ids, exception reports and the nested wait-cursor
 * count are covered too. Several tests change process-wide state (the app title, presenter,
 * environment, language, string table and cursor hook) and undo it at their end.
 */
#include "platform/base/msgbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/base/cstring.h"
#include "platform/base/exceptions.h"
#include "platform/base/mbcs.h"
#include "platform/base/systime.h"
#include "platform/base/testing/scripted_msgbox.h"
#include "platform/base/testing/u8_text.h"

namespace {

using wv::testing::U8;

TEST(MessageBox, ScriptAnswersExpectedBoxesInOrder) {
  // The app title becomes the caption of AfxMessageBox boxes, as shown[0] checks.
  wv::SetAppTitle("SigmontPro");
  wv::testing::ExpectedMessageBoxes boxes;
  boxes.Expect("波形収録が完了しました。\n\n収録波形を保存しますか？", IDYES);
  // ExpectContaining matches any text that holds the fragment, so the second box's full text need
  // not be spelled out.
  boxes.ExpectContaining("ゼロ除算", IDOK);
  EXPECT_EQ(AfxMessageBox("波形収録が完了しました。\n\n収録波形を保存しますか？", MB_YESNO | MB_ICONQUESTION), IDYES);
  // This box passes its own caption; only the text is matched against the script.
  EXPECT_EQ(MessageBox(nullptr, "エラー: ゼロ除算エラー", "Caption", MB_OK | MB_ICONERROR), IDOK);
  const auto shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "SigmontPro");
  EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(shown[1].expected);
  // Both expectations were used, so nothing is left pending.
  EXPECT_TRUE(boxes.Pending().empty());
}

TEST(MessageBox, UnexpectedBoxesAreReportedWithTheirText) {
  std::vector<std::string> failures;
  {
    // This form reports failures through the callback instead of failing the test, so the reports
    // themselves can be checked.
    wv::ScriptedMessageBoxes boxes([&](const std::string& m) { failures.push_back(m); });
    boxes.Expect("一つ目", IDNO);
    // The text does not match, so it is reported together with the expected text still pending,
    // answered with the box's default second button, IDNO, and the expectation stays for a later
    // box.
    EXPECT_EQ(MessageBox(nullptr, "別の質問", "T", MB_YESNO | MB_DEFBUTTON2), IDNO);  // default button
    // The text matches now, but IDNO is not a button of an MB_OK box: that is the second failure,
    // and the scripted answer is still returned.
    EXPECT_EQ(MessageBox(nullptr, "一つ目", "T", MB_OK), IDNO);
    boxes.Expect("来ない", IDOK);
  }  // the destructor reports the box that never came
  // One failure each: the unexpected box, the answer that is not a button, and the expectation
  // never met.
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_NE(failures[0].find(U8(u8"別の質問")), std::string::npos);
  EXPECT_NE(failures[0].find(U8(u8"一つ目")), std::string::npos);  // what was expected instead
  EXPECT_NE(failures[1].find("not a button"), std::string::npos);
  EXPECT_NE(failures[2].find(U8(u8"来ない")), std::string::npos);
}

// One row of the default-button table: a box type with its MB_DEFBUTTONn flag, and the answer it
// must give.
struct DefaultCase {
  UINT type;
  int expected;
};

TEST(MessageBox, WithoutScreenOrScriptTheDefaultButtonIsTakenAndPrinted) {
  const DefaultCase cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
  };
  // Each row goes through DefaultButton directly without showing a box; on a failure the type is
  // printed.
  for (const DefaultCase& c : cases) EXPECT_EQ(wv::DefaultButton(c.type), c.expected) << c.type;
  ::testing::internal::CaptureStderr();
  // No script and no presenter: the second button is taken as the default, and the box is printed
  // instead of shown.
  EXPECT_EQ(MessageBox(nullptr, "保存しますか？", "SigmontPro", MB_YESNO | MB_DEFBUTTON2), IDNO);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find(U8(u8"保存しますか？")), std::string::npos) << printed;
  EXPECT_NE(printed.find("SigmontPro"), std::string::npos);
}

// The answer the presenter gives; the test changes it between boxes.
int presenterAnswer = IDNO;
// Presenter set by the test: it returns presenterAnswer whatever the box holds.
int Presenter(HWND, const char*, const char*, UINT) { return presenterAnswer; }

TEST(MessageBox, ThePresenterShowsBoxesWhenThereIsAScreen) {
  wv::SetMessageBoxPresenter(Presenter);
  // WV_HEADLESS set to "0" counts as a screen, so the presenter is asked.
  setenv("WV_HEADLESS", "0", 1);
  presenterAnswer = IDNO;
  EXPECT_EQ(MessageBox(nullptr, "q", "c", MB_YESNO), IDNO);
  presenterAnswer = 12345;  // not a button of the box: the default is taken
  ::testing::internal::CaptureStderr();
  // The invalid answer falls back to the default, and the box is printed; stderr is captured so
  // the print does not reach the test output.
  EXPECT_EQ(MessageBox(nullptr, "q", "c", MB_YESNO), IDYES);
  ::testing::internal::GetCapturedStderr();
  // Headless again: the presenter would answer IDNO but is not called, so the default IDYES comes
  // back.
  setenv("WV_HEADLESS", "1", 1);
  presenterAnswer = IDNO;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "q", "c", MB_YESNO), IDYES);  // headless: not shown
  ::testing::internal::GetCapturedStderr();
  // Clearing the presenter gives later tests the default path again.
  wv::SetMessageBoxPresenter(nullptr);
}

TEST(MessageBox, StringIdsAndExceptionsReachTheBox) {
  // An id registered with empty text shows an empty box rather than failing, as the second
  // expectation checks.
  wv::RegisterString(62401, "", 0);
  wv::RegisterString(5000, "ファイルが見つかりません。", 0);
  wv::testing::ExpectedMessageBoxes boxes;
  boxes.Expect("ファイルが見つかりません。", IDOK);
  boxes.Expect("", IDOK);
  // The unsigned overload looks the id up in the string table and shows its text.
  EXPECT_EQ(AfxMessageBox(5000u, MB_OK), IDOK);
  EXPECT_EQ(AfxMessageBox(62401u, MB_OK), IDOK);
  CMemoryException e;
  boxes.ExpectContaining("memory", IDOK);
  boxes.ExpectContaining("メモリ", IDOK);
  wv::SetLanguageOverride(1033);
  // ReportError shows the exception's message in the current language; each override is expected
  // to give one of the two texts expected above, in turn.
  EXPECT_EQ(e.ReportError(MB_OK), IDOK);
  wv::SetLanguageOverride(1041);
  EXPECT_EQ(e.ReportError(MB_OK), IDOK);
  // Language 0 and ClearStringTable undo this test's process-wide changes.
  wv::SetLanguageOverride(0);
  wv::ClearStringTable();
}

// Depths the hook received, in order.
std::vector<int> seenDepths;
void CursorHook(int depth) { seenDepths.push_back(depth); }

TEST(WaitCursor, CountsNestedObjects) {
  seenDepths.clear();
  wv::SetWaitCursorHook(CursorHook);
  EXPECT_EQ(wv::WaitCursorDepth(), 0);
  {
    CWaitCursor outer;
    {
      CWaitCursor inner;
      EXPECT_EQ(wv::WaitCursorDepth(), 2);
    }
    // Restore reapplies the cursor for the current depth without changing it, which is why depth 1
    // appears twice in the hook's record.
    outer.Restore();
    EXPECT_EQ(wv::WaitCursorDepth(), 1);
  }
  EXPECT_EQ(wv::WaitCursorDepth(), 0);
  // Outer built, inner built, inner destroyed, Restore, outer destroyed.
  EXPECT_EQ(seenDepths, (std::vector<int>{1, 2, 1, 1, 0}));
  wv::SetWaitCursorHook(nullptr);
}

}  // namespace
