// The recorder started on a scripted board in the analog recording job, with the
// recording-condition sheet opened as the bar's "収録条件" opens it: what the sheet's page tests
// share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/test_steps.h"
#include "platform/window/window_system.h"
#include "recorder/app/tests/quiet_board.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/sheet_driving.h"
#include "recorder/app/tests/text_fit.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"

namespace wv::apptest {

class RecSheetTest : public ::testing::Test {
 protected:
  static constexpr int k1kHz = 15;
  static constexpr int kItemsTab = 0;
  static constexpr int kCalibrationTab = 1;
  static constexpr int kCommentTab = 2;

  // The recorder in the analog recording job: four channels at 1 kHz for 30 s.
  void Start(SHORT channelsOfBoard = 16) {
    startResult = 0;
    boardChannels = channelsOfBoard;
    io = QuietBoard();
    SetAnalogIoLibrary(&io);
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(g_pJobState->jobKind, wv::kJobAnalogRecording);
    WvWaveHeader& h = g_pRecCondition->LiveHeader();
    for (int c = 0; c < wv::kChannelCount; ++c) h.inputFlags[c] = c < 4 ? 1 : 0;
    h.samplingPeriodMs = wv::RatePeriodMs(k1kHz);
    h.recordLengthSec = 30.0;
    g_pRecCondition->ApplyAfterChange();
  }
  void TearDown() override {
    run.Finish();
    SetAnalogIoLibrary(nullptr);
  }
  // Runs the sheet as the bar's button does, with the steps run inside its loop.
  INT_PTR Open(std::vector<std::function<bool()>> steps) {
    wv::uitest::RunSteps(run.Driver(), std::move(steps));
    return wv::bars::RunDialog(wv::bars::kRecConditionSheet, run.View());
  }
  static HWND Sheet() { return wv::uitest::UiDriver::FindByCaption("収録条件"); }
  // The page that holds a control only it has.
  static HWND PageWith(int uniqueId) { return ::GetParent(wv::uitest::UiDriver::FindControl(Sheet(), uniqueId)); }
  void ShowPage(int index) { ClickSheetTab(run.Driver(), Sheet(), index); }
  // A key for the sheet's own loop to take at its next message, through its dialog keyboard (the
  // driver's PressKey handles the key at once, without it).
  static void PressKeyInSheetLoop(int vk) {
    wv::win::InjectKey(vk, true);
    wv::win::InjectKey(vk, false);
  }
  void Ok() { run.Driver().ClickControl(wv::uitest::UiDriver::FindControl(Sheet(), IDOK)); }
  void Cancel() { run.Driver().ClickControl(wv::uitest::UiDriver::FindControl(Sheet(), IDCANCEL)); }
  void TypeOver(HWND field, const std::string& text) { TypeOverField(run.Driver(), field, text); }
  // A picture of the sheet; no caption on it is cut off.
  void Shot(const std::string& name) { wv::apptest::Shot(run.Driver(), Sheet(), wv::uitest::ScreenshotPath(name)); }

  WvAnalogIoLibrary io{};
  RecorderRun run;
};

// A page of the sheet, found by a control only it has, and its controls by their ids. A click
// is only queued: the sheet's own loop runs what it causes.
template <int kUniqueId>
class RecSheetPageTest : public RecSheetTest {
 protected:
  static HWND Page() { return PageWith(kUniqueId); }
  static HWND Item(int id) { return wv::apptest::Item(Page(), id); }
  static std::string Text(int id) { return wv::apptest::Text(Item(id)); }
  void Click(int id) { run.Driver().ClickControl(Item(id)); }
};

}  // namespace wv::apptest
