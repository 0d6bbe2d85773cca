// The display-condition dialogs in the running recorder, opened as the bars open them and driven
// with clicks and keys: scales and colours, event comments and single-axis units, with their
// effect on the graph engine, the conditions and the settings store.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/base/files.h"
#include "platform/base/registry.h"
#include "platform/commdlg/commdlg.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/display/display_dialog_ids.h"
#include "recorder/dialogs/display/record_scale_dlg.h"
#include "recorder/display/wave_graph.h"

namespace {

using wv::apptest::Item;
using wv::apptest::Text;

using wv::uitest::Do;

// Each test starts a fresh run with the settings store reset. It keeps that run's view, graph
// engine and recording conditions for the dialogs and the checks.
class DisplayDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
    view = run.View();
    graph = g_pWaveGraph;
    rc = g_pRecCondition;
    // A record of four input channels with names, units and second calibration points.
    WvWaveHeader& header = rc->LiveHeader();
    const char* names[4] = {"心電図", "筋電図", "発汗量", "呼吸"};
    const char* units[4] = {"mV", "μV", "mg/min", "V"};
    const double y2[4] = {2.5, 0.0, 7.0, -3.0};
    for (int c = 0; c < wv::kChannelCount; ++c) header.inputFlags[c] = c < 4 ? 1 : 0;
    for (int c = 0; c < 4; ++c) {
      std::strcpy(header.channels[c].name, names[c]);
      std::strcpy(header.channels[c].unit, units[c]);
      header.channels[c].y2 = y2[c];
    }
  }

  // Runs the dialog of `kind` as a bar's button does, with the steps run inside its loop.
  INT_PTR Open(wv::bars::DialogKind kind, std::vector<std::function<bool()>> steps) {
    // The steps are handed to the driver before RunDialog, because RunDialog blocks in the
    // dialog's modal loop until a step closes it. The steps run from inside that loop.
    wv::uitest::RunSteps(run.Driver(), std::move(steps));
    return wv::bars::RunDialog(kind, view);
  }
  static HWND Dialog(const char* caption) { return wv::uitest::UiDriver::FindByCaption(caption); }
  void Click(HWND dialog, int id) { run.Driver().ClickControl(Item(dialog, id)); }
  // Clicks into a field, selects its text and types over it.
  void TypeInto(HWND dialog, int id, const std::string& text) {
    // End then Shift+Home selects the whole line of a single-line edit, and Delete clears it.
    // Typing an empty string therefore leaves the field empty.
    Click(dialog, id);
    run.Driver().PressKey(VK_END);
    run.Driver().PressKey(VK_HOME, wv::uitest::kShift);
    run.Driver().PressKey(VK_DELETE);
    run.Driver().TypeText(text);
  }
  void Key(int vk, unsigned modifiers = wv::uitest::kNone) { run.Driver().PressKey(vk, modifiers); }
  // A key queued as input for the loop that runs (a popup menu's tracking takes it from there).
  static void Inject(int vk) {
    wv::win::InjectKey(vk, true);
    wv::win::InjectKey(vk, false);
  }
  // 0 when no window has the focus.
  static int FocusId() { return ::GetFocus() ? ::GetDlgCtrlID(::GetFocus()) : 0; }
  void Shot(HWND dialog, const std::string& name) {
    wv::apptest::Shot(run.Driver(), dialog, wv::uitest::ScreenshotPath(name));
  }
  // nullopt when the value is absent. Most tests read it after CloseWithAltF4 has ended the run.
  std::optional<std::string> StoredText(const char* section, const char* name) {
    return wv::Registry::Instance().GetString(wv::Hive::CurrentUser,
                                              std::string("Software\\VoDozedu\\SigmontPro\\") + section, name);
  }

  RecorderRun run;
  CSigmontProView* view = nullptr;
  CWvWaveGraphFunc* graph = nullptr;
  CWvRecConditionFunc* rc = nullptr;
};

// The edit of unit n (1..20) and of event comment n (1..20).
constexpr int Unit(int n) { return n <= 10 ? IDC_UNIT_FIRST + n - 1 : IDC_UNIT_ELEVENTH + n - 11; }
// Comment ids form one unbroken run, so Comment(13) is IDC_EVENT_COMMENT_FIRST + 12. Unit ids come
// in two runs: Unit(10) is IDC_UNIT_FIRST + 9, and Unit(11) starts over at IDC_UNIT_ELEVENTH.
constexpr int Comment(int n) { return IDC_EVENT_COMMENT_FIRST + n - 1; }

// ---- Single-axis units ----------------------------------------------------------------------

TEST_F(DisplayDialogs, UnitsAreTypedStoredAsTypedAndKeptAcrossARestart) {
  constexpr char kCaption[] = "シングル座標単位登録";
  HWND dialog = nullptr;
  // Open returns the dialog's end code once a step has closed it.
  const INT_PTR result =
      Open(wv::bars::kSingleAxisUnitDialog, {[&] { return (dialog = Dialog(kCaption)) != nullptr; }, Do([&] {
                                               Shot(dialog, "single_axis_units");
                                               // Unit(n) shows entry n-1 of the conditions' unit
                                               // list. GetUnitText below is zero-based, so Unit(5)
                                               // is entry 4 and Unit(19) is entry 18.
                                               EXPECT_EQ(Text(dialog, Unit(1)), "mg/min");
                                               EXPECT_EQ(Text(dialog, Unit(4)), "μV");
                                               EXPECT_EQ(Text(dialog, Unit(20)), "V");
                                               // The first four entries cannot be edited; entry
                                               // five is the first that can.
                                               for (int id : {Unit(1), Unit(2), Unit(3), Unit(4)})
                                                 EXPECT_FALSE(::IsWindowEnabled(Item(dialog, id)));
                                               EXPECT_TRUE(::IsWindowEnabled(Item(dialog, Unit(5))));
                                               TypeInto(dialog, Unit(5), "kPa");
                                               TypeInto(dialog, Unit(20), "");           // an entry may be left empty
                                               TypeInto(dialog, Unit(19), "mmHg/sec2");  // longer than eight characters
                                               Key(VK_ESCAPE);                           // swallowed: the dialog stays
                                             }),
                                             Do([&] {
                                               // The dialog is still open on the next step, so the
                                               // Escape above did not close it.
                                               EXPECT_TRUE(::IsWindow(dialog));
                                               Click(dialog, IDOK);
                                             })});
  EXPECT_EQ(result, IDOK);
  // The typed entries are kept as typed, the nine-character one included.
  EXPECT_EQ(rc->GetUnitText(4), "kPa");
  EXPECT_EQ(rc->GetUnitText(18), "mmHg/sec2");
  EXPECT_EQ(rc->GetUnitText(19), "");
  EXPECT_EQ(rc->GetUnitText(0), "mg/min");  // the fixed units are written back unchanged

  // The close writes the units to the store, with the fifth entry under UnitNo05. A second run
  // then reads them back from the store.
  run.CloseWithAltF4();
  EXPECT_EQ(StoredText("SingleYaxisUnitSection", "UnitNo05"), "kPa");
  // The first run is closed, so the globals now belong to this second run.
  RecorderRun second;
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(g_pRecCondition->GetUnitText(4), "kPa");
  EXPECT_EQ(g_pRecCondition->GetUnitText(18), "mmHg/sec2");
  second.CloseWithAltF4();
}

TEST_F(DisplayDialogs, DefaultUnitsComeBackOnYesAtOnceAndNoKeepsTheList) {
  constexpr char kQuestion[] = "シングル座標登録単位を初期設定しますか？";
  // A changed entry and a non-zero unit index, so that both a kept list and a reset can be seen.
  rc->Live().units[5] = "kg/h";
  rc->Live().unitIndex = 7;
  HWND dialog = nullptr;
  // The two answers are used in order: the first click on the defaults button is answered いいえ, the
  // second はい.
  run.Driver().ExpectMessageBox(kQuestion, IDNO);
  run.Driver().ExpectMessageBox(kQuestion, IDYES);
  Open(wv::bars::kSingleAxisUnitDialog, {[&] { return (dialog = Dialog("シングル座標単位登録")) != nullptr; },
                                         Do([&] { Click(dialog, IDC_UNIT_DEFAULTS); }), Do([&] {
                                           // いいえ leaves the changed entry in the conditions and in
                                           // its field.
                                           EXPECT_EQ(rc->GetUnitText(5), "kg/h");
                                           EXPECT_EQ(Text(dialog, Unit(6)), "kg/h");
                                           Click(dialog, IDC_UNIT_DEFAULTS);
                                         }),
                                         Do([&] {
                                           // In the conditions before the dialog closes, and in the fields.
                                           EXPECT_EQ(rc->GetUnitText(5), "g");
                                           // The unit index goes back to 0 with the list.
                                           EXPECT_EQ(rc->Live().unitIndex, 0);
                                           EXPECT_EQ(Text(dialog, Unit(6)), "g");
                                           Click(dialog, IDOK);
                                         })});
  // Fails if either expected question was not shown.
  run.Driver().MessageBoxes().VerifyAllShown();
  // Index 0 picks entry 0, which is mg/min.
  EXPECT_EQ(rc->GetCurrentUnitText(), "mg/min");
  EXPECT_EQ(rc->GetUnitText(5), "g");
}

// ---- Event comments ---------------------------------------------------------------------------

TEST_F(DisplayDialogs, CommentsDrawTypeAndKeysAsTheUserTypesThem) {
  constexpr char kCaption[] = "イベントコメント登録";
  // Comment index 2 is zero-based and shows in Comment(3).
  rc->SetEventComment(2, "負荷");
  HWND dialog = nullptr;
  const INT_PTR result = Open(wv::bars::kEventCommentDialog,
                              {[&] { return (dialog = Dialog(kCaption)) != nullptr; }, Do([&] {
                                 Shot(dialog, "event_comments");
                                 EXPECT_EQ(Text(dialog, Comment(3)), "負荷");
                                 // Eight kanji fill a comment; the ninth is refused by the field.
                                 TypeInto(dialog, Comment(1), "安静開始負荷終了再");
                                 EXPECT_EQ(Text(dialog, Comment(1)), "安静開始負荷終了");
                                 Key(VK_RETURN);  // stores, reloads and moves on
                                 // The conditions keep a comment as their cut gives it: a last byte of a double-byte
                                 // character at the 16th byte goes with its character.
                                 EXPECT_EQ(rc->GetEventComment(0, 0), "安静開始負荷終");
                                 // After Enter, the field is reloaded from the stored comment,
                                 // which holds seven kanji where the field held eight.
                                 EXPECT_EQ(Text(dialog, Comment(1)), "安静開始負荷終");
                                 // Arrows move between the comment fields.
                                 Click(dialog, Comment(10));
                                 // Down from the tenth comment wraps to the first, and Up goes
                                 // back. Right and Left move by ten, here between Comment(3) and
                                 // Comment(13).
                                 Key(VK_DOWN);
                                 EXPECT_EQ(FocusId(), Comment(1));
                                 Key(VK_UP);
                                 EXPECT_EQ(FocusId(), Comment(10));
                                 Click(dialog, Comment(3));
                                 Key(VK_RIGHT);
                                 EXPECT_EQ(FocusId(), Comment(13));
                                 Key(VK_LEFT);
                                 EXPECT_EQ(FocusId(), Comment(3));
                                 TypeInto(dialog, Comment(20), "ABCDEFGHIJKLMNOPQ");  // 17 characters: the 17th refused
                                 Click(dialog, IDC_EVENT_DRAW_TYPE_FIRST);            // "未表示"
                                 Key(VK_ESCAPE);                                      // swallowed
                               }),
                               Do([&] {
                                 EXPECT_TRUE(::IsWindow(dialog));
                                 Click(dialog, IDOK);
                               })});
  EXPECT_EQ(result, IDOK);
  // All sixteen single-byte characters are kept.
  EXPECT_EQ(rc->GetEventComment(19, 0), "ABCDEFGHIJKLMNOP");
  // Comment 3 was never typed into, so it keeps what was set before the dialog opened.
  EXPECT_EQ(rc->GetEventComment(2, 0), "負荷");
  // The first draw-type radio is kEventHidden, taken on OK.
  EXPECT_EQ(g_pGraphSettings->eventDrawType, wv::graph::kEventHidden);

  run.CloseWithAltF4();
  // The store holds the cut comment. value_or(99) makes a missing draw type fail instead of
  // matching 0.
  EXPECT_EQ(StoredText("EventCOMParaSection1", "EventCOMNo01"), "安静開始負荷終");
  EXPECT_EQ(StoredDword("EventCOMParaSection1", "EventDrawType").value_or(99), 0u);
}

TEST_F(DisplayDialogs, ChangingTheColourTakesItAndDropsTheUnstoredTyping) {
  // A stored comment and draw type 2, against which the dropped typing and radio are checked.
  rc->SetEventComment(0, "安静");
  g_pGraphSettings->eventDrawType = 2;
  HWND dialog = nullptr;
  // The colour dialog's answers are used in order: the first pick returns this colour, and the
  // second is cancelled.
  wv::commdlg::ExpectColor(RGB(0, 128, 255));
  wv::commdlg::ExpectColor(std::nullopt);  // the second pick is cancelled
  Open(wv::bars::kEventCommentDialog,
       {[&] { return (dialog = Dialog("イベントコメント登録")) != nullptr; }, Do([&] {
          TypeInto(dialog, Comment(1), "ABC");
          Click(dialog, IDC_EVENT_DRAW_TYPE_FIRST + 3);  // "コメント・ライン", not stored
          Click(dialog, IDC_EVENT_LINE_COLOUR);
        }),
        Do([&] {
          // The colour is taken at once. The typed ABC and the fourth radio were never stored, so
          // the fields are reloaded with 安静 and the third radio (draw type 2).
          EXPECT_EQ(g_pGraphSettings->eventLineColour, RGB(0, 128, 255));
          EXPECT_EQ(Text(dialog, Comment(1)), "安静");
          EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_EVENT_DRAW_TYPE_FIRST + 2), BST_CHECKED);
          Click(dialog, IDC_EVENT_LINE_COLOUR);
        }),
        Do([&] {
          // A cancelled pick keeps the colour of the first pick.
          EXPECT_EQ(g_pGraphSettings->eventLineColour, RGB(0, 128, 255));
          Shot(dialog, "event_comments_colour");
          Click(dialog, IDOK);
        })});
  // OK after the reload stores only what the fields show.
  EXPECT_EQ(rc->GetEventComment(0, 0), "安静");
  EXPECT_EQ(g_pGraphSettings->eventDrawType, 2);
  // The box shows the chosen colour.
}

TEST_F(DisplayDialogs, ClearingEveryEventMarkAsksAndNoKeepsThem) {
  constexpr char kQuestion[] = "イベントデータを全てキャンセルしますか？";
  WvWaveHeader& header = rc->LiveHeader();
  // Three marks, of types 1 to 3, at positions 1000, 2000 and 3000.
  header.eventMarkCount = 3;
  for (int i = 0; i < 3; ++i) header.eventMarks[i] = WvEventMark{i + 1, 1000 * (i + 1)};
  HWND dialog = nullptr;
  run.Driver().ExpectMessageBox(kQuestion, IDNO);
  run.Driver().ExpectMessageBox(kQuestion, IDYES);
  Open(wv::bars::kEventCommentDialog, {[&] { return (dialog = Dialog("イベントコメント登録")) != nullptr; },
                                       Do([&] { Click(dialog, IDC_EVENT_CLEAR_MARKS); }), Do([&] {
                                         // いいえ leaves every mark in place, the third still at
                                         // 3000.
                                         EXPECT_EQ(header.eventMarkCount, 3);
                                         EXPECT_EQ(header.eventMarks[2].position, 3000);
                                         Click(dialog, IDC_EVENT_CLEAR_MARKS);
                                       }),
                                       Do([&] { Click(dialog, IDOK); })});
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(header.eventMarkCount, 0);
  // type | position is 0 only when both are 0. It is checked over the whole array, not only over
  // the three marks that were set.
  for (const WvEventMark& mark : header.eventMarks) EXPECT_EQ(mark.type | mark.position, 0);
}

// ---- Display conditions -----------------------------------------------------------------------

TEST_F(DisplayDialogs, ScalesShowTheChannelsAndAreAppliedOnExecute) {
  // Channel 0's range is -2 to 2 in steps of 0.5. Channel 9 is not input-enabled, and its grid
  // flag is set so that the grid buttons' effect on it can be seen.
  graph->graphScale.ranges[0] = WvYRangeRecord{-2.0, 2.0, 0.5, 1, 1, 1, 0, 0x6C, {}};
  graph->graphScale.gridFlags[9] = 1;
  HWND dialog = nullptr;
  const INT_PTR result =
      Open(wv::bars::kRecordScaleDialog, {[&] { return (dialog = Dialog("表示条件")) != nullptr; }, Do([&] {
                                            Shot(dialog, "display_conditions");
                                            using D = CWvRecordScaleDlg;
                                            // The input checkboxes follow inputFlags: channel 0 is
                                            // input-enabled, and channel 4 is not.
                                            EXPECT_EQ(::IsDlgButtonChecked(dialog, D::InputId(0)), BST_CHECKED);
                                            EXPECT_EQ(::IsDlgButtonChecked(dialog, D::InputId(4)), BST_UNCHECKED);
                                            EXPECT_EQ(Text(dialog, D::NameId(0)), "心電図");
                                            EXPECT_EQ(Text(dialog, D::UnitId(2)), "mg/min");
                                            // Channel 0's minimum comes from the range set above
                                            // and is printed without trailing zeros.
                                            EXPECT_EQ(Text(dialog, D::MinId(0)), "-2");
                                            // A channel that is not input-enabled shows -1, 1 and 0.5 and no name.
                                            EXPECT_EQ(Text(dialog, D::MinId(4)), "-1");
                                            EXPECT_EQ(Text(dialog, D::MaxId(4)), "1");
                                            EXPECT_EQ(Text(dialog, D::StepId(4)), "0.5");
                                            EXPECT_EQ(Text(dialog, D::NameId(4)), "");
                                            // The first palette button starts checked.
                                            EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_SCALE_PICK_FIRST), BST_CHECKED);
                                            // "全CHｾｯﾄ" sets the grid of the input channels only; "全CHﾘｾｯﾄ" clears
                                            // every one.
                                            Click(dialog, IDC_SCALE_GRID_ALL);
                                            // Channels 0 to 3 are set, channel 4 stays clear, and
                                            // channel 9 keeps the flag it had before the dialog
                                            // opened.
                                            EXPECT_EQ(::IsDlgButtonChecked(dialog, D::GridId(3)), BST_CHECKED);
                                            EXPECT_EQ(::IsDlgButtonChecked(dialog, D::GridId(4)), BST_UNCHECKED);
                                            EXPECT_EQ(::IsDlgButtonChecked(dialog, D::GridId(9)), BST_CHECKED);
                                            Click(dialog, IDC_SCALE_GRID_NONE);
                                            // 全CHﾘｾｯﾄ clears channel 9 as well.
                                            EXPECT_EQ(::IsDlgButtonChecked(dialog, D::GridId(9)), BST_UNCHECKED);
                                            // Turns channel 1's grid on again, then gives it a new
                                            // range.
                                            Click(dialog, D::GridId(1));
                                            TypeInto(dialog, D::MinId(1), "-20");
                                            TypeInto(dialog, D::MaxId(1), "30");
                                            TypeInto(dialog, D::StepId(1), "10");
                                            // The time-grid checkbox, written to
                                            // viewSettings.timeGridFlag on OK.
                                            Click(dialog, IDC_SCALE_TIME_GRID);
                                            Key(VK_ESCAPE);  // swallowed
                                          }),
                                          Do([&] {
                                            EXPECT_TRUE(::IsWindow(dialog));
                                            Click(dialog, IDOK);
                                          })});
  EXPECT_EQ(result, IDOK);
  // OK applies the fields. Channel 1 gets -20, 30 and 10 and its grid flag, channel 0's flag stays
  // cleared by 全CHﾘｾｯﾄ, and channel 4 keeps the shown maximum of 1.
  const WvYRangeRecord& r = graph->graphScale.ranges[1];
  EXPECT_EQ(r.minimum, -20.0);
  EXPECT_EQ(r.maximum, 30.0);
  EXPECT_EQ(r.step, 10.0);
  EXPECT_EQ(graph->graphScale.gridFlags[1], 1);
  EXPECT_EQ(graph->graphScale.gridFlags[0], 0);
  EXPECT_EQ(graph->viewSettings.timeGridFlag, 1);
  EXPECT_EQ(graph->graphScale.ranges[4].maximum, 1.0);
  // The saved copy of the display state holds what was applied.
  EXPECT_EQ(graph->savedRanges[1].maximum, 30.0);
  run.CloseWithAltF4();
  // The stored value is text. Only its first two characters are compared, so 30 matches however
  // the rest is formatted.
  EXPECT_EQ(StoredText("GraphScaleSection1", "CH02 Ymax Value").value_or("?").substr(0, 2), "30");
}

TEST_F(DisplayDialogs, EnterAndArrowKeysCheckTheRows) {
  HWND dialog = nullptr;
  using D = CWvRecordScaleDlg;
  Open(wv::bars::kRecordScaleDialog, {[&] { return (dialog = Dialog("表示条件")) != nullptr; }, Do([&] {
                                        // Enter: 0..0 becomes plus and minus the second calibration value (1 when it is
                                        // not above 0).
                                        TypeInto(dialog, D::MinId(0), "0");
                                        TypeInto(dialog, D::MaxId(0), "0");
                                        TypeInto(dialog, D::MinId(1), "0");
                                        TypeInto(dialog, D::MaxId(1), "0");
                                        TypeInto(dialog, D::MinId(2), "5");
                                        TypeInto(dialog, D::MaxId(2), "3");
                                        TypeInto(dialog, D::StepId(2), "0");
                                        TypeInto(dialog, D::MinId(3), "0.1");
                                        TypeInto(dialog, D::MaxId(3), "0.2");
                                        TypeInto(dialog, D::StepId(3), "0.001");
                                        // Enter works as follows. Channel 0 (y2 2.5) goes from
                                        // 0..0 to -2.5..2.5, and channel 1 (y2 0) from 0..0 to
                                        // -1..1. Channel 2, at 5..3 with step 0, becomes -3..3
                                        // with step 6/40 = 0.15. Channel 3's step of 0.001 becomes
                                        // 0.1/40 = 0.0025.
                                        Key(VK_RETURN);
                                        EXPECT_EQ(Text(dialog, D::MinId(0)), "-2.5");
                                        EXPECT_EQ(Text(dialog, D::MaxId(0)), "2.5");
                                        EXPECT_EQ(Text(dialog, D::MinId(1)), "-1");
                                        EXPECT_EQ(Text(dialog, D::MinId(2)), "-3");
                                        EXPECT_EQ(Text(dialog, D::MaxId(2)), "3");
                                        EXPECT_EQ(Text(dialog, D::StepId(2)),
                                                  "0.150000005960464");  // a 40th of the span
                                        // Values are kept in single precision.
                                        EXPECT_EQ(Text(dialog, D::MinId(3)), "0.100000001490116");
                                        EXPECT_EQ(Text(dialog, D::StepId(3)), "0.00249999994412065");
                                        // Arrows: 0..0 becomes -1..1, 5..3 becomes 3..3, and the focus moves up or
                                        // down.
                                        TypeInto(dialog, D::MinId(5), "0");
                                        TypeInto(dialog, D::MaxId(5), "0");
                                        // Down from the maximum of row 5 moves to the maximum of
                                        // row 6.
                                        Key(VK_DOWN);
                                        EXPECT_EQ(Text(dialog, D::MinId(5)), "-1");
                                        EXPECT_EQ(Text(dialog, D::MaxId(5)), "1");
                                        EXPECT_EQ(FocusId(), D::MaxId(6));
                                        // Channel 6 at 5..3: the arrow makes both ends 3, where
                                        // Enter turned channel 2's 5..3 into -3..3.
                                        TypeInto(dialog, D::MinId(6), "5");
                                        TypeInto(dialog, D::MaxId(6), "3");
                                        Key(VK_UP);
                                        EXPECT_EQ(Text(dialog, D::MinId(6)), "3");
                                        EXPECT_EQ(Text(dialog, D::MaxId(6)), "3");
                                        EXPECT_EQ(FocusId(), D::MaxId(5));
                                        // Tab from the maximum of channel 16 goes round to the first row.
                                        Click(dialog, D::MaxId(15));
                                        Key(VK_TAB);
                                        EXPECT_EQ(FocusId(), D::MinId(0));
                                        // Page Down moves from the minimum to the maximum of the
                                        // same row.
                                        Key(VK_NEXT);
                                        EXPECT_EQ(FocusId(), D::MaxId(0));
                                        // A field that is not a number is refused and the dialog stays open.
                                        run.Driver().ExpectMessageBoxContaining("", IDOK);
                                        TypeInto(dialog, D::StepId(7), "abc");
                                        Click(dialog, IDOK);
                                      }),
                                      Do([&] {
                                        EXPECT_TRUE(::IsWindow(dialog));
                                        // The focus goes back to the field that was refused.
                                        EXPECT_EQ(FocusId(), D::StepId(7));
                                        Click(dialog, IDCANCEL);
                                      })});
  // Cancel leaves the graph engine as it was.
  EXPECT_EQ(graph->graphScale.ranges[2].minimum, -5.0);
}

TEST_F(DisplayDialogs, SetWritesTheInputChannelsOfTheRangeOnly) {
  HWND dialog = nullptr;
  using D = CWvRecordScaleDlg;
  Open(wv::bars::kRecordScaleDialog, {[&] { return (dialog = Dialog("表示条件")) != nullptr; }, Do([&] {
                                        // From 5 to 3 is a reversed range, so nothing is written
                                        // and channel 3 keeps its -5.
                                        TypeInto(dialog, IDC_SCALE_SET_FROM, "5");
                                        TypeInto(dialog, IDC_SCALE_SET_TO, "3");
                                        TypeInto(dialog, IDC_SCALE_SET_MIN, "-7");
                                        TypeInto(dialog, IDC_SCALE_SET_MAX, "7");
                                        TypeInto(dialog, IDC_SCALE_SET_STEP, "0");
                                        Click(dialog, IDC_SCALE_SET);
                                        EXPECT_EQ(Text(dialog, D::MinId(3)), "-5");  // nothing written
                                        // 0 to 20 covers every channel, but only channels 0 to 3
                                        // are input-enabled and take -7..7. The zero step becomes
                                        // 14/40 = 0.35, shown from single precision.
                                        TypeInto(dialog, IDC_SCALE_SET_FROM, "0");
                                        TypeInto(dialog, IDC_SCALE_SET_TO, "20");
                                        Click(dialog, IDC_SCALE_SET);
                                        for (int c = 0; c < 4; ++c) {
                                          EXPECT_EQ(Text(dialog, D::MinId(c)), "-7");
                                          EXPECT_EQ(Text(dialog, D::StepId(c)), "0.349999994039536");
                                        }
                                        EXPECT_EQ(Text(dialog, D::MinId(4)), "-1");  // not input-enabled
                                        Click(dialog, IDOK);
                                      })});
  EXPECT_EQ(graph->graphScale.ranges[3].maximum, 7.0);
  // The from and to values 0 and 20 are kept as 1 and 16, next to the maximum of 7.
  EXPECT_EQ(graph->kept.rangeTemplateInts[1], 1);
  EXPECT_EQ(graph->kept.rangeTemplateInts[2], 16);
  EXPECT_EQ(graph->kept.rangeTemplateMax, 7.0);
}

TEST_F(DisplayDialogs, ColoursFromThePaletteAndTheColourDialog) {
  HWND dialog = nullptr;
  using D = CWvRecordScaleDlg;
  // The palette's third stock colour, expected on channel 1 after OK.
  const COLORREF palette2 = graph->graphScale.stockColours[2];
  // The custom colour dialog answers with this colour.
  wv::commdlg::ExpectColor(RGB(10, 20, 30));
  Open(wv::bars::kRecordScaleDialog, {[&] { return (dialog = Dialog("表示条件")) != nullptr; }, Do([&] {
                                        TypeInto(dialog, D::MaxId(0), "9");  // typed, then the palette buttons are used
                                        // A second click on the checked palette button unchecks
                                        // it. With no palette button checked, a click on a
                                        // channel's colour changes nothing.
                                        Click(dialog, IDC_SCALE_PICK_FIRST);  // "ｶﾗｰ1" twice: nothing selected
                                        Click(dialog, IDC_SCALE_PICK_FIRST);
                                        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_SCALE_PICK_FIRST), BST_UNCHECKED);
                                        Click(dialog, D::ColourId(1));  // changes nothing
                                        // With the third palette button checked, a click on
                                        // channel 1's colour takes stockColours[2].
                                        Click(dialog, IDC_SCALE_PICK_FIRST + 2);
                                        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_SCALE_PICK_FIRST + 2), BST_CHECKED);
                                        Click(dialog, D::ColourId(1));
                                        EXPECT_EQ(Text(dialog, D::MaxId(0)), "9");  // the typed value stays
                                        // With the custom button, a click on channel 3's colour
                                        // opens the colour dialog.
                                        Click(dialog, IDC_SCALE_CUSTOM_COLOUR);
                                        Click(dialog, D::ColourId(3));  // the colour dialog
                                        Shot(dialog, "display_conditions_colours");
                                        Click(dialog, IDOK);
                                      })});
  // OK applies all of it. Channel 1 gets the palette colour in its slot and in viewSettings,
  // channel 3 gets the custom colour, and channel 0 keeps its default colour and takes the typed
  // maximum of 9.
  EXPECT_EQ(graph->Slot(1).penColour, palette2);
  EXPECT_EQ(graph->viewSettings.channelPenColours[1], palette2);
  EXPECT_EQ(graph->Slot(3).penColour, RGB(10, 20, 30));
  EXPECT_EQ(graph->Slot(0).penColour, GetDefaultChannelColor(0));
  EXPECT_EQ(graph->graphScale.ranges[0].maximum, 9.0);
  run.CloseWithAltF4();
  // CH02 is channel index 1, because the key names count channels from 1.
  EXPECT_EQ(StoredDword("GraphScaleSection1", "CH02 DRAW COLOR").value_or(0), palette2);
}

TEST_F(DisplayDialogs, RegistrySlotSaveAndReadAndCancelKeepsWhatTheSaveApplied) {
  HWND dialog = nullptr;
  using D = CWvRecordScaleDlg;
  // Both questions are answered はい, in this order.
  run.Driver().ExpectMessageBox("ﾚｼﾞｽﾄﾘFile1へ保存しますか？", IDYES);
  run.Driver().ExpectMessageBox("ﾚｼﾞｽﾄﾘFile1から読込設定しますか？", IDYES);
  Open(wv::bars::kRecordScaleDialog,
       {[&] { return (dialog = Dialog("表示条件")) != nullptr; }, Do([&] {
          TypeInto(dialog, D::MaxId(2), "12");
          // The registry save first applies the fields to the graph engine, then writes them to
          // WaveScaleSection1 (CH03 is channel index 2).
          Click(dialog, IDC_SCALE_REGISTRY_SAVE);
          EXPECT_EQ(graph->graphScale.ranges[2].maximum, 12.0);
          EXPECT_EQ(StoredText("WaveScaleSection1", "CH03 YscaleMax").value_or("?").substr(0, 2), "12");
          TypeInto(dialog, D::MaxId(2), "40");
          // The read replaces the typed 40 with the saved 12.
          Click(dialog, IDC_SCALE_REGISTRY_READ);
          EXPECT_EQ(Text(dialog, D::MaxId(2)), "12");
          Click(dialog, IDCANCEL);
        })});
  run.Driver().MessageBoxes().VerifyAllShown();
  // Cancel leaves the 12 that the registry save applied before it.
  EXPECT_EQ(graph->graphScale.ranges[2].maximum, 12.0);
}

TEST_F(DisplayDialogs, SingleAxisDisplayDisablesThePerChannelFieldsAndBothGroups) {
  // The overlay display mode is set before the dialog opens.
  graph->viewSettings.displayMode = wv::graph::kOverlay;
  HWND dialog = nullptr;
  using D = CWvRecordScaleDlg;
  Open(wv::bars::kRecordScaleDialog,
       {[&] { return (dialog = Dialog("表示条件")) != nullptr; }, Do([&] {
          // The per-channel fields, the set group, and the registry and file buttons are disabled.
          // The frame, time grid, range limit and colour controls stay enabled.
          for (int id : {D::MinId(0), D::MaxId(15), D::StepId(3), D::GridId(2), D::NameId(1), IDC_SCALE_SET,
                         IDC_SCALE_SET_FROM, IDC_SCALE_REGISTRY_READ, IDC_SCALE_FILE_SAVE})
            EXPECT_FALSE(::IsWindowEnabled(Item(dialog, id))) << id;
          for (int id : {IDC_SCALE_FRAME, IDC_SCALE_TIME_GRID, IDC_SCALE_RANGE_LIMIT, IDC_SCALE_PICK_FIRST,
                         IDC_SCALE_CUSTOM_COLOUR})
            EXPECT_TRUE(::IsWindowEnabled(Item(dialog, id))) << id;
          Shot(dialog, "display_conditions_single_axis");
          Click(dialog, IDCANCEL);
        })});
}

}  // namespace

namespace {

// Each dialog opens under its bar of the view's bar stack, centred on it; without that bar it
// stays where the dialog manager put it (on the screen).
TEST_F(DisplayDialogs, EachDialogOpensUnderItsBarCentredOnIt) {
  // stackSlot is the bar under which the dialog is expected, and gap is the distance from that
  // bar's bottom to the dialog's top.
  struct Case {
    wv::bars::DialogKind kind;
    const char* caption;
    int stackSlot;
    int gap;
  };
  const Case cases[] = {{wv::bars::kRecordScaleDialog, "表示条件", 0, 0},
                        {wv::bars::kEventCommentDialog, "イベントコメント登録", 1, 10},
                        {wv::bars::kSingleAxisUnitDialog, "シングル座標単位登録", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    for (bool withBar : {true, false}) {
      // Every bar rectangle is cleared. With a bar, only the case's slot is then set: x from 102
      // to 1702, bottom at 120.
      for (RECT& bar : graph->barRects) bar = RECT{};
      if (withBar) graph->barRects[c.stackSlot] = RECT{102, 80, 1702, 120};
      RECT placed{};
      Open(c.kind, {[&] { return Dialog(c.caption) != nullptr; }, Do([&] {
                      HWND dialog = Dialog(c.caption);
                      ::GetWindowRect(dialog, &placed);
                      // Posted rather than sent, so the dialog ends once this step has returned to
                      // its loop.
                      if (::IsWindow(dialog)) ::PostMessage(dialog, WM_COMMAND, IDOK, 0);
                    })});
      // The top is 120 + gap (130 for the event comments), and the centre is (102 + 1702) / 2 =
      // 902.
      if (withBar) {
        EXPECT_EQ(placed.top, 120 + c.gap);
        EXPECT_EQ((placed.left + placed.right) / 2, 902);
      } else {
        // Without a bar, only an on-screen position is checked.
        EXPECT_GE(placed.left, 0);
        EXPECT_GE(placed.top, 0);
      }
    }
  }
}

}  // namespace

namespace {

// The wave job bar's options popup opens the event-comment and unit dialogs, without data too.
TEST_F(DisplayDialogs, TheWaveBarsOptionsPopupOpensTheCommentAndUnitDialogs) {
  wv::bars::SetBarFactory(wv::bars::kDispBar, nullptr);
  // 表示 > 波形表示 starts the wave display job, whose bar holds the options button.
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 表示 > 波形表示
  run.Driver().PumpUntilIdle();
  ASSERT_TRUE(g_pJobBar->Has(wv::bars::kWaveBar));
  HWND options = wv::apptest::Item(g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd,
                                   wv::bars::kWaveBarButtonIds[wv::bars::kOptionsButton]);
  struct Case {
    int item;
    const char* caption;
    int closeId;
  };
  for (const Case& c : {Case{0, "イベントコメント登録", IDOK}, Case{1, "シングル座標単位登録", IDOK}}) {
    SCOPED_TRACE(c.caption);
    bool opened = false;
    RECT menuAt{};
    wv::uitest::RunSteps(run.Driver(), {[&] { return wv::win::OpenPopupMenuWindow() != nullptr; }, Do([&] {
                                          ::GetWindowRect(wv::win::OpenPopupMenuWindow(), &menuAt);
                                          // The popup's tracking loop reads queued input, so the
                                          // keys are injected: item + 1 Downs move to the chosen
                                          // entry, and Return opens it.
                                          for (int i = 0; i <= c.item; ++i) Inject(VK_DOWN);
                                          Inject(VK_RETURN);
                                        }),
                                        [&] { return Dialog(c.caption) != nullptr; }, Do([&] {
                                          opened = true;
                                          Click(Dialog(c.caption), c.closeId);
                                        })});
    // The click opens the popup. The steps run inside its tracking loop and then inside the
    // dialog's loop, and PumpUntilIdle returns once the dialog has closed.
    run.Driver().ClickControl(options);
    run.Driver().PumpUntilIdle();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Dialog(c.caption), nullptr);
    // The popup opened under the button.
    RECT button{};
    ::GetWindowRect(options, &button);
    // The popup's top-left corner is the button's bottom-left corner.
    EXPECT_EQ(menuAt.left, button.left);
    EXPECT_EQ(menuAt.top, button.bottom);
  }
  // Opening the dialogs leaves the job as it was.
  EXPECT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
}

}  // namespace

namespace {

// "<ﾌｧｲﾙ>" "保存" applies the dialog and writes a graph-scale file; "読込" brings it back into
// the graph engine and the fields; a cancelled read changes nothing.
TEST_F(DisplayDialogs, GraphScaleFileSaveAndRead) {
  HWND dialog = nullptr;
  using D = CWvRecordScaleDlg;
  wv::commdlg::ResetScript();
  // Removed so that the save has to write the file anew.
  std::filesystem::remove(*wv::ToLinuxPath("C:\\scales.GSC"));
  // The file dialogs answer in order: the save with this path, the first read cancelled, and the
  // second read with this path.
  wv::commdlg::ExpectFile(std::string("C:\\scales.GSC"));
  wv::commdlg::ExpectFile(std::nullopt);
  wv::commdlg::ExpectFile(std::string("C:\\scales.GSC"));
  Open(wv::bars::kRecordScaleDialog, {[&] { return (dialog = Dialog("表示条件")) != nullptr; }, Do([&] {
                                        TypeInto(dialog, D::MaxId(1), "8");
                                        // The save applies the typed 8 to the graph engine before
                                        // writing.
                                        Click(dialog, IDC_SCALE_FILE_SAVE);
                                        EXPECT_EQ(graph->graphScale.ranges[1].maximum, 8.0);
                                        TypeInto(dialog, D::MaxId(1), "3");
                                        Click(dialog, IDC_SCALE_FILE_READ);  // cancelled
                                        EXPECT_EQ(Text(dialog, D::MaxId(1)), "3");
                                        // Changed in the engine only, so the 8 after the read must
                                        // come from the file.
                                        graph->graphScale.ranges[1].maximum = 4.0;
                                        Click(dialog, IDC_SCALE_FILE_READ);
                                        EXPECT_EQ(graph->graphScale.ranges[1].maximum, 8.0);
                                        EXPECT_EQ(Text(dialog, D::MaxId(1)), "8");
                                        Click(dialog, IDCANCEL);
                                      })});
  // Three file dialogs: one save and two reads.
  EXPECT_EQ(wv::commdlg::FileDialogsShown().size(), 3u);
}

}  // namespace

namespace {

// "コメント<保存>" stores the typed comments and writes them; "コメント<読込>" reads them back.
TEST_F(DisplayDialogs, EventCommentFileSaveAndRead) {
  HWND dialog = nullptr;
  wv::commdlg::ResetScript();
  // Removed so that the save has to write the file.
  std::filesystem::remove(*wv::ToLinuxPath("C:\\comments.txt"));
  wv::commdlg::ExpectFile(std::string("C:\\comments.txt"));
  wv::commdlg::ExpectFile(std::string("C:\\comments.txt"));
  Open(wv::bars::kEventCommentDialog, {[&] { return (dialog = Dialog("イベントコメント登録")) != nullptr; }, Do([&] {
                                         TypeInto(dialog, Comment(1), "安静");
                                         TypeInto(dialog, Comment(20), "End");
                                         // The save stores the typed comments in the conditions
                                         // first.
                                         Click(dialog, IDC_EVENT_SAVE);
                                         EXPECT_EQ(rc->GetEventComment(19, 0), "End");
                                         // The conditions are changed behind the dialog, so what
                                         // the read shows must come from the file.
                                         rc->SetEventComment(0, "");
                                         rc->SetEventComment(19, "x");
                                         Click(dialog, IDC_EVENT_READ);
                                         EXPECT_EQ(Text(dialog, Comment(1)), "安静");
                                         EXPECT_EQ(Text(dialog, Comment(20)), "End");
                                         Click(dialog, IDOK);
                                       })});
  // OK keeps the comments that the read brought back.
  EXPECT_EQ(rc->GetEventComment(0, 0), "安静");
  EXPECT_EQ(rc->GetEventComment(19, 0), "End");
}

}  // namespace
