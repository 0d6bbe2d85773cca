// The "Config" menu's dialogs in the running recorder: the serial-port settings with the meter
// played on a pseudo-terminal, and the board information.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/serial/serial.h"
#include "platform/serial/testing/pseudo_terminal.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/serial_port_func.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/text_fit.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/display/config_dialog_ids.h"

namespace {

using wv::apptest::Text;

using wv::uitest::Do;

// Each test starts a fresh recorder run. A dialog is found by its caption and driven by steps that
// the driver runs from inside the modal loop of the menu command that opened it, so the steps are
// set up before the menu is chosen.
class ConfigDialogs : public ::testing::Test {
 protected:
  // The store is reset before Start so that nothing an earlier test stored reaches this run.
  void SetUp() override {
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
  }
  static HWND Dialog(const char* caption) { return wv::uitest::UiDriver::FindByCaption(caption); }
  // The instructions' picture control `id` shows a picture drawn to its own size.
  static void ExpectPicture(HWND dialog, int id) {
    // An ASSERT that fails in this helper returns from the helper only; the calling step goes on.
    HWND picture = ::GetDlgItem(dialog, id);
    auto bitmap = reinterpret_cast<HBITMAP>(::SendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(bitmap, nullptr) << id;
    BITMAP info{};
    ASSERT_NE(::GetObject(bitmap, sizeof info, &info), 0) << id;
    RECT client{};
    ::GetClientRect(picture, &client);
    // GetClientRect's origin is always 0,0, so right and bottom are the control's width and
    // height.
    EXPECT_EQ(info.bmWidth, client.right) << id;
    EXPECT_EQ(info.bmHeight, client.bottom) << id;
  }
  void Shot(HWND dialog, const char* name) {
    wv::apptest::Shot(run.Driver(), dialog, wv::uitest::ScreenshotPath(name));
  }
  RecorderRun run;
};

TEST_F(ConfigDialogs, SerialPortIsChosenTestedAndCheckedAgainstTheMeter) {
  wv::testing::PseudoTerminal meter;
  ASSERT_TRUE(meter.ok());
  meter.LinkAsComPort(5);
  // The adapter pattern matches no device, and COM3 loses its port file.
  wv::SetSerialAdapterPatterns({"/nonexistent/ttyUSB*"});
  std::filesystem::remove(std::filesystem::path(wv::PlatformRoot()) / "ports" / "COM3");
  g_pSerialPort->settings.portIndex = 12;  // outside the table: shown as COM4, index 3
  // Atomic because the step on the UI thread clears it while the frame thread reads it. Until then
  // a frame goes out every 20 ms.
  std::atomic<bool> sending = true;
  std::thread frames([&] {
    while (sending) {
      meter.Send(":123 456 789 ABC DEF 000 111 222");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  HWND dialog = nullptr;
  // The first step waits for the dialog. The second checks the starting state, changes the port
  // and stops the frames. The third unplugs the meter, checks again and cancels.
  wv::uitest::RunSteps(run.Driver(), {[&] { return (dialog = Dialog("Dialog")) != nullptr; }, Do([&] {
                                        EXPECT_EQ(Text(dialog, IDC_SERIAL_PORT_COMBO), "COM4");
                                        EXPECT_EQ(g_pSerialPort->settings.portIndex, 3);
                                        EXPECT_EQ(Text(dialog, IDC_SERIAL_PORT_STATUS), "(使用不可)");
                                        ExpectPicture(dialog, IDC_SERIAL_PORT_DEVICES);
                                        Shot(dialog, "serial_port_settings");
                                        // COM5: the meter's port opens.
                                        HWND combo = ::GetDlgItem(dialog, IDC_SERIAL_PORT_COMBO);
                                        ::SendMessage(combo, CB_SETCURSEL, 4, 0);
                                        ::SendMessage(dialog, WM_COMMAND,
                                                      MAKEWPARAM(IDC_SERIAL_PORT_COMBO, CBN_SELCHANGE),
                                                      reinterpret_cast<LPARAM>(combo));
                                        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification
                                        // above is sent by hand. Combo index 4 is COM5, the
                                        // meter's port, and the choice is written to the settings
                                        // at once.
                                        EXPECT_EQ(Text(dialog, IDC_SERIAL_PORT_STATUS), "(使用可)");
                                        EXPECT_EQ(g_pSerialPort->settings.portIndex, 4);
                                        // With frames still arriving, the check finds the meter
                                        // and the status stays 使用可.
                                        run.Driver().ClickControl(::GetDlgItem(dialog, IDC_SERIAL_PORT_CHECK));
                                        EXPECT_EQ(Text(dialog, IDC_SERIAL_PORT_STATUS), "(使用可)");
                                        Shot(dialog, "serial_port_checked");
                                        // Cleared here and joined in the next step, so no Send is
                                        // still running when the meter is unplugged.
                                        sending = false;
                                      }),
                                      Do([&] {
                                        frames.join();
                                        meter.Unplug();
                                        // Without the meter, the same check now reports 使用不可.
                                        run.Driver().ClickControl(::GetDlgItem(dialog, IDC_SERIAL_PORT_CHECK));
                                        EXPECT_EQ(Text(dialog, IDC_SERIAL_PORT_STATUS), "(使用不可)");
                                        run.Driver().ClickControl(::GetDlgItem(dialog, IDCANCEL));
                                      })});
  // Returns only once the dialog has closed, the steps having run inside its loop.
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {3, 0}));
  run.Driver().PumpUntilIdle();
  // If a step failed before the join, the thread still runs. A std::thread destroyed while
  // joinable ends the process through std::terminate.
  if (frames.joinable()) {
    sending = false;
    frames.join();
  }
  EXPECT_FALSE(::IsWindow(dialog));
  EXPECT_EQ(g_pSerialPort->portHandle, nullptr);  // the dialog leaves the port closed
  // Cancel does not undo the port chosen in the combo: the index was already 4 before Cancel was
  // clicked.
  EXPECT_EQ(g_pSerialPort->settings.portIndex, 4);
  // Clears the adapter patterns set at the top of the test.
  wv::SetSerialAdapterPatterns({});
}

TEST_F(ConfigDialogs, BoardInformationShowsWhatTheEngineKnows) {
  HWND dialog = nullptr;
  wv::uitest::RunSteps(run.Driver(),
                       {[&] { return (dialog = Dialog("ADボード情報(Configuration)")) != nullptr; }, Do([&] {
                          EXPECT_FALSE(Text(dialog, IDC_BOARD_NAME).empty());
                          // rfind from position 0 returns 0 only when the text starts with Max:.
                          EXPECT_EQ(Text(dialog, IDC_BOARD_CHANNELS).rfind("Max:", 0), 0u);
                          EXPECT_FALSE(Text(dialog, IDC_BOARD_RANGE).empty());
                          for (int id : {IDC_BOARD_DEVICES, IDC_BOARD_PROPERTIES, IDC_BOARD_MONITOR})
                            ExpectPicture(dialog, id);
                          Shot(dialog, "board_information");
                          run.Driver().ClickControl(::GetDlgItem(dialog, IDOK));
                        })});
  // The third menu's second item; like the port dialog, it returns after the steps' OK has closed
  // it.
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {3, 1}));
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(dialog));
}

}  // namespace
