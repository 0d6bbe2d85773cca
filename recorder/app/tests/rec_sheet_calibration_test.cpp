// The recording-condition sheet's calibration page in the running recorder: the two points of
// every channel shown and stored with their validation, the set panel over a channel range, the
// registry's temporary store, the calibration files, the lock of a protected waveform and the
// keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "recorder/app/tests/rec_sheet_fixture.h"
#include "recorder/dialogs/display/calibration_page.h"
#include "recorder/dialogs/display/calibration_page_ids.h"
#include "recorder/dialogs/display/rec_item_ids.h"
#include "recorder/dialogs/display/rec_item_sheet.h"
#include "recorder/display/wave_graph.h"

namespace {

using wv::uitest::Do;
using Cal = CRItemPPageCALDlg;

// The fixture is keyed on a control of the calibration page. Its helpers take channel numbers from
// 1 to 16 and turn them into the zero-based rows the page's ids use.
class RecSheetCalibrationPage : public wv::apptest::RecSheetPageTest<IDC_CAL_SET_VOLT> {
 protected:
  static std::string Value(int channel, Cal::Column column) { return Text(Cal::ValueId(channel - 1, column)); }
  void TypeValue(int channel, Cal::Column column, const std::string& text) {
    TypeOver(Item(Cal::ValueId(channel - 1, column)), text);
  }
  // A reference into the live header. Points written through it before Open are what the page
  // reads as it starts.
  static WvChannelRecord& Channel(int channel) { return g_pRecCondition->LiveHeader().channels[channel - 1]; }
  static void SetPoints(int channel, double x1, double y1, double x2, double y2) {
    WvChannelRecord& r = Channel(channel);
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
  }
  // The set panel filled and one of its buttons clicked.
  void SetRange(int targetId, const std::string& from, const std::string& to, int valueId, const std::string& value,
                int buttonId) {
    Click(targetId);
    TypeOver(Item(IDC_CAL_FROM), from);
    TypeOver(Item(IDC_CAL_TO), to);
    TypeOver(Item(valueId), value);
    Click(buttonId);
  }
};

TEST_F(RecSheetCalibrationPage, ShowsTheLivePointsValidatedAndStoresTypedOnesWithTheirSlope) {
  Start();
  // Index 0 here is channel 1, whose name and unit the page must show.
  g_pRecCondition->SetChannelName(0, "ECG");
  g_pRecCondition->SetChannelUnit(0, "mV");
  SetPoints(2, 0.0, 0.0, 0.0, 5.0);  // a P2 voltage of 0 is no calibration
  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    EXPECT_EQ(Text(CRItemPPageRecItemDlg::NameId(0)), "ECG");
                    EXPECT_EQ(Text(CRItemPPageRecItemDlg::UnitId(0)), "mV");
                    // These are the recording-items channel boxes under the default four channels:
                    // the fourth is ticked and the fifth is not. On this page they are shown but
                    // disabled.
                    EXPECT_EQ(::IsDlgButtonChecked(Page(), CRItemPPageRecItemDlg::InputId(3)), BST_CHECKED);
                    EXPECT_EQ(::IsDlgButtonChecked(Page(), CRItemPPageRecItemDlg::InputId(4)), BST_UNCHECKED);
                    EXPECT_FALSE(::IsWindowEnabled(Item(CRItemPPageRecItemDlg::InputId(0)))) << "shown only";
                    EXPECT_EQ(Value(2, Cal::kP2Volt), "1") << "validated on opening";
                    EXPECT_EQ(Channel(2).x2, 1.0) << "and in the live set from then on";
                    // The first opening: point 2, channels 1 to 16, 1.0 and 1.0.
                    EXPECT_EQ(::IsDlgButtonChecked(Page(), IDC_CAL_TARGET_P2), BST_CHECKED);
                    EXPECT_EQ(Text(IDC_CAL_FROM), "1");
                    EXPECT_EQ(Text(IDC_CAL_TO), "16");
                    EXPECT_EQ(Text(IDC_CAL_VOLT_VALUE), "1");
                    EXPECT_EQ(Text(IDC_CAL_SCALE_VALUE), "1");
                    // Channel 1 gets P1 at (0, -20) and P2 at (5, 100).
                    TypeValue(1, Cal::kP2Volt, "5");
                    TypeValue(1, Cal::kP2Scale, "100");
                    TypeValue(1, Cal::kP1Volt, "0");
                    TypeValue(1, Cal::kP1Scale, "-20");
                    TypeValue(3, Cal::kP1Volt, "250");  // beyond the board: limited to 100 V
                  }),
                  Do([&] {
                    Shot("rec_sheet_calibration");
                    Ok();
                  })}),
            IDOK);
  const WvChannelRecord& r = Channel(1);
  EXPECT_EQ(r.x2, 5.0);
  EXPECT_EQ(r.y2, 100.0);
  EXPECT_EQ(r.x1, 0.0);
  EXPECT_EQ(r.y1, -20.0);
  // With x1 at 0, the line passes through P1, so the offset is y1, -20.
  EXPECT_DOUBLE_EQ(r.slope, 24.0) << "(100 - -20) / 5";
  EXPECT_DOUBLE_EQ(r.offset, -20.0);
  EXPECT_EQ(Channel(3).x1, 100.0);
}

TEST_F(RecSheetCalibrationPage, TheSetPanelWritesItsPointOverTheRangeAndIsKeptForTheNextOpening) {
  Start();
  // Every channel starts with P1 at (0.5, 2.0) and P2 at (3.0, 4.0), so rows the panel leaves
  // alone can be recognised.
  for (int c = 1; c <= 16; ++c) SetPoints(c, 0.5, 2.0, 3.0, 4.0);
  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    // Point 2's voltage of 0 for channels 1..4 is no calibration: 1.0.
                    SetRange(IDC_CAL_TARGET_P2, "1", "4", IDC_CAL_VOLT_VALUE, "0", IDC_CAL_SET_VOLT);
                    for (int c = 1; c <= 4; ++c) EXPECT_EQ(Value(c, Cal::kP2Volt), "1") << c;
                    EXPECT_EQ(Value(5, Cal::kP2Volt), "3");
                    // Point 1 may be 0.
                    SetRange(IDC_CAL_TARGET_P1, "1", "4", IDC_CAL_VOLT_VALUE, "0", IDC_CAL_SET_VOLT);
                    for (int c = 1; c <= 4; ++c) EXPECT_EQ(Value(c, Cal::kP1Volt), "0") << c;
                    EXPECT_EQ(Value(1, Cal::kP1Scale), "2") << "the voltage button leaves the scale";
                    // 16 down to 3: the to channel is raised to 16; 2e9 is limited.
                    SetRange(IDC_CAL_TARGET_P2, "16", "3", IDC_CAL_SCALE_VALUE, "2e9", IDC_CAL_SET_SCALE);
                    EXPECT_EQ(Value(16, Cal::kP2Scale), "999999999.9");
                    EXPECT_EQ(Value(15, Cal::kP2Scale), "4");
                    EXPECT_EQ(Text(IDC_CAL_TO), "16");
                    EXPECT_EQ(Text(IDC_CAL_SCALE_VALUE), "999999999.9");
                    // The panel changes the table's values but does not mark the page as modified.
                    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Sheet(), ID_APPLY_NOW))) << "not marked modified";
                    Ok();
                  })}),
            IDOK);
  EXPECT_EQ(Channel(1).x2, 1.0);
  EXPECT_EQ(Channel(4).x1, 0.0);
  EXPECT_EQ(Channel(5).x1, 0.5);
  EXPECT_EQ(Channel(16).y2, 999999999.9);
  // Channel 4 is now P1 (0, 2) and P2 (1, 4). Its slope is recomputed from the points the panel
  // wrote: 2.
  EXPECT_DOUBLE_EQ(Channel(4).slope, (4.0 - 2.0) / (1.0 - 0.0));
  const WvGraphKeptSettings& kept = g_pWaveGraph->kept;
  // A value of 1 is point 2; the reopening below finds the P2 radio checked.
  EXPECT_EQ(kept.calibTargetPoint, 1);
  EXPECT_EQ(kept.calibFromChannel, 16);
  EXPECT_EQ(kept.calibToChannel, 16);
  EXPECT_EQ(kept.calibScaleValue, 999999999.9);

  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    EXPECT_EQ(::IsDlgButtonChecked(Page(), IDC_CAL_TARGET_P2), BST_CHECKED);
                    EXPECT_EQ(Text(IDC_CAL_FROM), "16");
                    EXPECT_EQ(Text(IDC_CAL_TO), "16");
                    EXPECT_EQ(Text(IDC_CAL_VOLT_VALUE), "1") << "the 0 left from point 1 was validated for point 2";
                    EXPECT_EQ(Text(IDC_CAL_SCALE_VALUE), "999999999.9");
                    Cancel();
                  })}),
            IDCANCEL);
}

TEST_F(RecSheetCalibrationPage, TheTemporaryStoreAndTheFilesBringBackNamesUnitsAndPoints) {
  Start();
  g_pRecCondition->SetChannelName(0, "ECG");
  g_pRecCondition->SetChannelUnit(0, "mV");
  SetPoints(1, 0.0, 0.0, 5.0, 100.0);
  // Answering Yes writes the temporary store. The Cancel that follows does not undo it.
  run.Driver().ExpectMessageBox(wv::bars::kSaveTemporaryCalibrationQuestion, IDYES);
  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    Click(IDC_CAL_SAVE_TEMPORARY);
                    Cancel();
                  })}),
            IDCANCEL);
  // Another calibration arrives (as from a waveform file); the store brings the saved one back,
  // onto this page and the recording-items page.
  g_pRecCondition->SetChannelName(0, "EMG");
  // The channel now holds P2 at (2, 50) and the name EMG. The store must replace both.
  SetPoints(1, 0.0, 0.0, 2.0, 50.0);
  // One box per click of the load button, in order: the first click is answered No, the second
  // Yes.
  run.Driver().ExpectMessageBox(wv::bars::kLoadTemporaryCalibrationQuestion, IDNO);
  run.Driver().ExpectMessageBox(wv::bars::kLoadTemporaryCalibrationQuestion, IDYES);
  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    EXPECT_EQ(Value(1, Cal::kP2Scale), "50");
                    Click(IDC_CAL_LOAD_TEMPORARY);
                    EXPECT_EQ(Value(1, Cal::kP2Scale), "50") << "No reads nothing";
                    Click(IDC_CAL_LOAD_TEMPORARY);
                    EXPECT_EQ(Value(1, Cal::kP2Scale), "100");
                    EXPECT_EQ(Value(1, Cal::kP2Volt), "5");
                    EXPECT_EQ(Text(CRItemPPageRecItemDlg::NameId(0)), "ECG");
                    EXPECT_EQ(wv::apptest::Text(
                                  ::GetDlgItem(PageWith(IDC_ITEMS_MONITOR_WIDTH), CRItemPPageRecItemDlg::NameId(0))),
                              "ECG")
                        << "the recording-items page shows the name read";
                    Ok();
                  })}),
            IDOK);
  // OK keeps what the store brought back.
  EXPECT_EQ(wv::ReadTextField(Channel(1).name), "ECG");
  EXPECT_EQ(Channel(1).y2, 100.0);

  // A calibration file holds what the page shows when it is saved.
  const std::string file = "C:\\data\\points.cal";
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::remove(*wv::ToLinuxPath(file));
  // Three file dialogs are answered in order: the save, a cancelled read, and a read of the same
  // file.
  wv::commdlg::ExpectFile(file);
  wv::commdlg::ExpectFile(std::nullopt);
  wv::commdlg::ExpectFile(file);
  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    TypeValue(2, Cal::kP1Scale, "-3");
                    Click(IDC_CAL_SAVE_FILE);
                    EXPECT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(file)));
                    TypeValue(2, Cal::kP1Scale, "9");
                    Click(IDC_CAL_LOAD_FILE);  // cancelled: nothing changes
                    EXPECT_EQ(Value(2, Cal::kP1Scale), "9");
                    Click(IDC_CAL_LOAD_FILE);
                    EXPECT_EQ(Value(2, Cal::kP1Scale), "-3");
                    // Channel 1's P2 scale of 100 was in the file too, so the read leaves it at
                    // 100.
                    EXPECT_EQ(Value(1, Cal::kP2Scale), "100");
                    Ok();
                  })}),
            IDOK);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(Channel(2).y1, -3.0);
}

TEST_F(RecSheetCalibrationPage, AWaveformThatForbidsEditingLocksEverythingButThePointChoice) {
  Start();
  // A display job alone leaves the page editable; the prohibit flag is what locks it.
  g_pJobState->jobKind = wv::kJobWaveDisplay;
  g_pRecCondition->LiveHeader().waveEditProhibit = 1;
  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    // Every value field of all 16 rows, in every column, is disabled.
                    for (int c = 1; c <= 16; ++c)
                      for (int column = 0; column < Cal::kColumns; ++column)
                        EXPECT_FALSE(::IsWindowEnabled(Item(Cal::ValueId(c - 1, static_cast<Cal::Column>(column)))));
                    for (int id : {IDC_CAL_FROM, IDC_CAL_TO, IDC_CAL_VOLT_VALUE, IDC_CAL_SCALE_VALUE, IDC_CAL_SET_VOLT,
                                   IDC_CAL_SET_SCALE, IDC_CAL_LOAD_TEMPORARY, IDC_CAL_SAVE_TEMPORARY, IDC_CAL_LOAD_FILE,
                                   IDC_CAL_SAVE_FILE, CRItemPPageRecItemDlg::NameId(0)})
                      EXPECT_FALSE(::IsWindowEnabled(Item(id))) << id;
                    // Only the two point-choice radios stay enabled.
                    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_CAL_TARGET_P1)));
                    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_CAL_TARGET_P2)));
                    Shot("rec_sheet_calibration_locked");
                    Cancel();
                  })}),
            IDCANCEL);
  // The same job without the flag leaves the page editable.
  g_pRecCondition->LiveHeader().waveEditProhibit = 0;
  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    EXPECT_TRUE(::IsWindowEnabled(Item(Cal::ValueId(0, Cal::kP2Volt))));
                    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_CAL_SET_VOLT)));
                    Cancel();
                  })}),
            IDCANCEL);
}

TEST_F(RecSheetCalibrationPage, UpDownAndEnterValidateTheRowsAndEscapeDoesNotClose) {
  Start();
  const auto focusId = [] { return ::GetFocus() ? ::GetDlgCtrlID(::GetFocus()) : 0; };
  EXPECT_EQ(Open({Do([&] { ShowPage(kCalibrationTab); }), Do([&] {
                    // Row 2's P2 voltage is typed as 0, which is no calibration. Leaving the row
                    // must make it 1.
                    TypeValue(2, Cal::kP2Volt, "0");
                    run.Driver().PressKey(VK_DOWN);
                    EXPECT_EQ(focusId(), Cal::ValueId(2, Cal::kP2Volt)) << "to row 3";
                    EXPECT_EQ(Value(2, Cal::kP2Volt), "1") << "the row left is validated";
                    // Entry 1 is channel 2 in the calibration block of the live snapshot.
                    const WvCalibrationEntry& entry = g_pRecCondition->Snapshot().calibration.entries[1];
                    EXPECT_EQ(entry.x2, 1.0) << "and kept in the calibration block";
                    // From row 3, the first two Ups reach row 1 and the third is ignored.
                    run.Driver().PressKey(VK_UP);
                    run.Driver().PressKey(VK_UP);
                    run.Driver().PressKey(VK_UP);
                    EXPECT_EQ(focusId(), Cal::ValueId(0, Cal::kP2Volt)) << "stops at row 1";
                    // Row 5's P1 scale is set beyond the limit. Enter must bring it to
                    // -999999999.9.
                    TypeValue(5, Cal::kP1Scale, "-2e9");
                    PressKeyInSheetLoop(VK_RETURN);
                  }),
                  Do([&] {
                    EXPECT_EQ(Value(5, Cal::kP1Scale), "-999999999.9") << "Enter validates every row";
                    EXPECT_NE(focusId(), Cal::ValueId(4, Cal::kP1Scale)) << "and moves on as Tab";
                    PressKeyInSheetLoop(VK_ESCAPE);
                  }),
                  Do([&] {
                    EXPECT_NE(Sheet(), nullptr) << "Escape does not close the sheet";
                    // The click lands on row 16's point-2 scale, the last cell of the table.
                    run.Driver().ClickControl(Item(Cal::ValueId(15, Cal::kP2Scale)));
                    PressKeyInSheetLoop(VK_NEXT);
                  }),
                  Do([&] {
                    // Page Down from point 2's scale of row 16 goes round to the top of the table.
                    const int at = focusId();
                    EXPECT_TRUE(at == CRItemPPageRecItemDlg::NameId(0) || at == CRItemPPageRecItemDlg::UnitId(0)) << at;
                    Cancel();
                  })}),
            IDCANCEL);
}

}  // namespace
