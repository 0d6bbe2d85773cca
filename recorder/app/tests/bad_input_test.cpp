// The recorder with bad input: a settings store that does not parse, no board, and a machine
// that refuses the sample memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "outside/kvsa/testing/kernel_host_end.h"
#include "platform/base/registry.h"
#include "platform/base/systime.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RecorderBadInput, ADamagedSettingsStoreIsNamedLeftUntouchedAndTheDefaultsRun) {
  ResetSettingsStore();
  const std::string damaged =
      "; VoDozedu settings store. UTF-8 text; a file that does not parse is left alone.\n"
      "WVREG 1\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\VoDozedu\\SigmontPro\\SerialPortNoParaSection\n"
      "\"SerialPortNo\"=dword:00000005\n";
  { std::ofstream(SettingsStoreFile(), std::ios::binary) << damaged; }
  wv::Registry::Instance().Reload();
  RecorderRun run;
  run.Driver().ExpectMessageBoxContaining("設定の保存ファイルを読み込めません。", IDOK);
  ASSERT_TRUE(run.Start());
  const auto shown = run.Driver().MessageBoxesShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find(wv::mbcs::Utf8ToCp932(SettingsStoreFile())), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[0].text.find("line 4"), std::string::npos) << shown[0].text;
  // The built-in defaults are in force (port COM3), and the program runs.
  EXPECT_EQ(run.Doc()->threadObject.serialPort.settings.portIndex, 2);
  EXPECT_EQ(run.Doc()->jobState.initialisedFlag, 1);
  run.Doc()->threadObject.serialPort.settings.portIndex = 8;
  run.CloseWithAltF4();
  EXPECT_EQ(ReadFile(SettingsStoreFile()), damaged);
}

LONG NoDevice(SHORT, LPSTR, LPSTR) { return 10002; }
int exits = 0;
LONG CountExit(SHORT) {
  ++exits;
  return 0;
}

TEST(RecorderBadInput, WithoutABoardItStartsShowsTheEmptyScreenAndRefusesRecordingLater) {
  ResetSettingsStore();
  WvAnalogIoLibrary library = KvsaLibrary();
  library.QueryDeviceName = NoDevice;
  library.Exit = CountExit;
  exits = 0;
  SetAnalogIoLibrary(&library);
  {
    RecorderRun run;
    ASSERT_TRUE(run.Start());
    CWvADRecordFunc& engine = run.Doc()->recordEngine;
    EXPECT_EQ(engine.boardPresent, 0);
    EXPECT_STREQ(engine.deviceName, wv::rec::kNoBoardName);
    EXPECT_EQ(engine.boardId, 0);
    EXPECT_EQ(run.Doc()->jobState.initialisedFlag, 1);
    // What the recording bars send when a recording is started without a board.
    run.Driver().ExpectMessageBox("ＡＤボードが実装されていません。", IDOK);
    run.View()->SendMessage(wv::job::kMsgShowMessage, wv::job::kBoxError, wv::job::kStringNoBoard);
    run.Shot("recorder_no_board");
    run.CloseWithAltF4();
  }
  SetAnalogIoLibrary(nullptr);
  EXPECT_EQ(exits, 0);  // the board is closed only when it was opened
  EXPECT_TRUE(StoredDword("SerialPortNoParaSection", "SerialPortNo").has_value());
}

TEST(RecorderBadInput, RefusedSampleMemoryEndsTheProgramAndKeepsTheStoredSettings) {
  // The whole file is compared: no kernel host of an earlier run may write into it meanwhile.
  kvsa::testing::WaitForKernelHostToEnd();
  ResetSettingsStore();
  wv::Registry::Instance().SetDword(wv::Hive::CurrentUser, "Software\\VoDozedu\\SigmontPro\\SerialPortNoParaSection",
                                    "SerialPortNo", 7);
  ASSERT_EQ(wv::Registry::Instance().Flush(), ERROR_SUCCESS);
  const std::string stored = ReadFile(SettingsStoreFile());
  {
    RecorderRun run(60ull << 20);  // less than the 50 MB left to the system and the 20 MB minimum
    run.Driver().ExpectMessageBoxContaining("ソフトで必要なメモリ容量を確保できないため起動出来ません。", IDOK);
    run.Start();
    EXPECT_TRUE(run.Driver().QuitReceived());
    EXPECT_FALSE(run.app->m_pMainWnd && ::IsWindow(run.app->m_pMainWnd->m_hWnd));
    run.Finish();
  }
  // Nothing of the failed run went into the store.
  EXPECT_EQ(ReadFile(SettingsStoreFile()), stored);
  wv::Registry::Instance().Reload();
  EXPECT_EQ(StoredDword("SerialPortNoParaSection", "SerialPortNo"), 7u);
  EXPECT_FALSE(StoredDword("CollectSection", "InitWriteFlag").has_value());
}

}  // namespace
