// The waveform job with a record read through the wave bar's file popup, for the tests of the
// bars beside the wave bar: the operation bar with its edits and the channel-select bar.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/testing/test_steps.h"
#include "platform/testing/ui_driver.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/testing/wave_image.h"

class WaveSideBars : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInWaveDisplay(run));
    ASSERT_TRUE(g_pJobBar->Has(wv::bars::kWaveBar));
    waveBar = g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd;
  }

  // Writes a record of `frames` frames on two channels (inputs 1 and 4, ramps of one count a
  // sample) and opens it through ﾌｧｲﾙ > 波形読込.
  void OpenRecord(int frames) {
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    std::ofstream(*wv::ToLinuxPath("C:\\data\\rec.WAD"), std::ios::binary) << MakeWaveImage(frames).Str();
    wv::commdlg::ExpectFile(std::string("C:\\data\\rec.WAD"));
    ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadWaveItem);
  }

  // Clicks a button of the wave bar and chooses text item n of its popup with the keys; the
  // popup's window rectangle and whether item n was greyed are kept.
  void ChooseFromPopup(int button, int n) {
    const int downs = n + 1;
    run.Driver().WhenIdle([this, downs] {
      HWND menu = wv::win::OpenPopupMenuWindow();
      if (!menu) return false;
      ::GetWindowRect(menu, &popupRect);
      for (int i = 0; i < downs; ++i) Inject(VK_DOWN);
      Inject(VK_RETURN);
      Inject(VK_ESCAPE);  // closes the popup should Enter have met a greyed item
      return true;
    });
    run.Driver().ClickControl(WaveButton(button));
    run.Driver().PumpUntilIdle();
  }
  static void Inject(int vk) {
    wv::win::InjectKey(vk, true);
    wv::win::InjectKey(vk, false);
  }
  HWND WaveButton(int index) const { return ::GetDlgItem(waveBar, wv::bars::kWaveBarButtonIds[index]); }
  HWND Bar(int slot) const {
    CWnd* bar = g_pJobBar->Bar(slot);
    return bar ? bar->m_hWnd : nullptr;
  }
  void Click(HWND control) { wv::apptest::Click(run.Driver(), control); }
  static std::string Text(HWND window) { return wv::apptest::Text(window); }
  void Shot(HWND window, const std::string& name) {
    wv::apptest::Shot(run.Driver(), window, wv::uitest::ScreenshotPath(name));
  }
  void ScreenShot(const std::string& name) { wv::apptest::ScreenShot(run.Driver(), wv::uitest::ScreenshotPath(name)); }

  // The operation bar's button of operation 1 to 8, its click, the eight captions, and the
  // enabled operations (bit i - 1 for operation i).
  HWND Op(int operation) const {
    return ::GetDlgItem(Bar(wv::bars::kOperationBar), wv::bars::kOperationButtonIds[operation - 1]);
  }
  void Press(int operation) { Click(Op(operation)); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (int i = 1; i <= 8; ++i) out.push_back(Text(Op(i)));
    return out;
  }
  unsigned EnabledOps() const {
    unsigned mask = 0;
    for (int i = 1; i <= 8; ++i) mask |= ::IsWindowEnabled(Op(i)) ? 1u << (i - 1) : 0u;
    return mask;
  }
  // A click into the first channel's pane at sample `sample` of the window.
  void ClickAtSample(int sample) {
    const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
    const int x = slot.DeviceX(sample - g_pWaveGraph->windowStart);
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(0);
    run.Driver().Click(run.View()->m_hWnd, POINT{x, (pane.deviceTop + pane.deviceBottom) / 2});
    run.Driver().PumpUntilIdle();
  }

  RecorderRun run;
  HWND waveBar = nullptr;
  RECT popupRect{};
};
